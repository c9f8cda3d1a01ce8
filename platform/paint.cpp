// Painting over retained client images: invalid areas, BeginPaint/EndPaint with erasing,
// window device contexts and scrolling of the image.
#include "platform/paint.h"

#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/page_text.h"
#include "platform/message.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QPainter>

namespace
{

// Tracks which parts of each window's client image are out of date and lets the window procedure
// repaint them. Invalidation gathers a region and wakes the message loop; BeginPaint erases, takes
// over the region and hands out a device context, and EndPaint releases it and restores pixels
// outside the region where needed. Scrolling moves the image together with its pending region. The
// invalid region, the erase flag and the copy kept during a paint live in the window, so
// BeginPaint and EndPaint have to come in pairs.
QRect ClientQRect(const Window* w)
{
    return QRect(QPoint(0, 0), w->surface.size());
}

QRect ToQRect(const RECT& r)
{
    // RECT excludes its right and bottom edges, while QRect::right() is the last column inside.
    // Left 10 and right 30 give width 20 and right() 29, hence the + 1 on the way back in
    // ScrollWindow.
    return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Client pixels of a window in its widget's pixels.
QRegion InWidget(const Window* w, const QRegion& client)
{
    return client.translated(ClientOrigin(w));
}

} // namespace

void EraseSurface(Window* w, const QRegion& region)
{
    if (region.isEmpty() || w->surface.isNull()) {
        return;
    }
    QColor colour;
    // Without a usable brush the pixels and their text stay; BeginPaint reports this case through
    // fErase.
    if (w->cls == nullptr || w->cls->brush == nullptr ||
        !PlatformBrushColor(w->cls->brush, &colour)) {
        return;
    }
    // Qt allows one active painter per image, so those of open device contexts have to stop before
    // this one begins.
    PlatformStopSurfacePainters(&w->surface);
    // Rectangle by rectangle: an unclipped fill is a plain fill of memory.
    QPainter p(&w->surface);
    for (const QRect& r : region & w->surface.rect()) {
        p.fillRect(r, colour);
        // The fill hides the text as well, so its runs go with the pixels.
        PageTextCovered(&w->surface, r);
    }
}

void InvalidateRegion(Window* w, const QRegion& region, bool erase)
{
    if (!w->alive || w->kind != KIND_HOST) {
        return;
    }
    QRegion r = region & ClientQRect(w);
    if (r.isEmpty()) {
        return;
    }
    w->invalid |= r;
    if (erase) {
        // One flag serves the whole region: a single request with erase also erases parts that
        // were invalidated without it.
        w->erasePending = true;
    }
    // WM_PAINT is not queued here. The window just becomes one that NextWindowToPaint can find, so
    // a waiting loop has to be woken to look.
    WakeMessageLoop();
}

Window* NextWindowToPaint()
{
    for (Window* w : AllWindows()) {
        // A hidden window keeps its invalid area and is found once it is visible.
        if (w->alive && w->kind == KIND_HOST && !w->invalid.isEmpty() &&
            IsWindowVisible(HandleOf(w))) {
            return w;
        }
    }
    return nullptr;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase)
{
    if (hwnd == nullptr) {
        for (Window* w : AllWindows()) {
            InvalidateRegion(w, ClientQRect(w), erase != FALSE);
        }
        return TRUE;
    }
    Window* w = LiveWindow(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (w->kind != KIND_HOST) {
        // Windows of other kinds have no invalid area here; the toolkit redraws their widget
        // whole, and `rect` and `erase` are ignored.
        if (w->widget != nullptr) {
            w->widget->update();
        }
        return TRUE;
    }
    InvalidateRegion(w, rect != nullptr ? QRegion(ToQRect(*rect)) : QRegion(ClientQRect(w)),
                     erase != FALSE);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (rect == nullptr) {
        w->invalid = QRegion();
    } else {
        w->invalid -= ToQRect(*rect);
    }
    if (w->invalid.isEmpty()) {
        // A flag left over from an emptied area would erase the next one, even if that was
        // invalidated without erase.
        w->erasePending = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr) {
        return FALSE;
    }
    if (w->kind == KIND_HOST && !w->invalid.isEmpty() && IsWindowVisible(HandleOf(w))) {
        // Goes straight to the window procedure, past messages already queued. The area stays
        // invalid until the procedure calls BeginPaint or ValidateRect.
        MSG m = {HandleOf(w), WM_PAINT, 0, 0};
        DispatchMessage(&m);
    }
    return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->invalid.isEmpty()) {
        if (rect != nullptr) {
            *rect = RECT{0, 0, 0, 0};
        }
        return FALSE;
    }
    QRect b = w->invalid.boundingRect();
    if (rect != nullptr) {
        *rect = RECT{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    }
    return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps)
{
    Window* w = LiveWindow(hwnd);
    if (ps == nullptr) {
        return nullptr;
    }
    *ps = PAINTSTRUCT{nullptr, FALSE, RECT{0, 0, 0, 0}};
    if (w == nullptr || w->kind != KIND_HOST || w->widget == nullptr) {
        return nullptr;
    }
    QRect bound = w->invalid.boundingRect();
    // Bounds the whole region and can cover valid pixels. Invalid squares of 10 at 0, 0 and 50, 50
    // give 0, 0, 60, 60.
    ps->rcPaint =
        RECT{bound.left(), bound.top(), bound.left() + bound.width(), bound.top() + bound.height()};
    if (w->erasePending) {
        QColor colour;
        bool hasBrush = w->cls->brush != nullptr && PlatformBrushColor(w->cls->brush, &colour);
        EraseSurface(w, w->invalid);
        ps->fErase = hasBrush ? FALSE : TRUE;
    }
    // Painting changes only the invalid area, and only that area is shown again. One
    // rectangle is a clip of the device context; of a region of several, the rest of the
    // image is kept aside (shared until the first drawing detaches it) and put back by
    // EndPaint.
    QRegion area = QRegion(ClientQRect(w));
    const bool partial = w->invalid != area;
    // An empty region is partial but not clipped: with nothing invalid, the whole image is kept
    // aside and EndPaint puts back whatever was drawn.
    const bool clipped = partial && w->invalid.rectCount() == 1;
    if (partial) {
        area = w->invalid;
    }
    if (partial && !clipped) {
        w->paintArea = w->invalid;
        w->paintBefore = w->surface;
    }
    // Cleared before the procedure draws, so that an invalidation made while painting counts for
    // the next WM_PAINT. The uses of the old region above have to come first.
    w->invalid = QRegion();
    w->erasePending = false;
    ps->hdc = PlatformCreateSurfaceDC(&w->surface, w->widget, InWidget(w, area), ClientOrigin(w));
    if (clipped) {
        PlatformSetSurfaceClip(ps->hdc, &ps->rcPaint);
    }
    return ps->hdc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps)
{
    if (ps == nullptr || ps->hdc == nullptr) {
        return FALSE;
    }
    // The device context is finished first, so that its drawing is in the image before the rest is
    // restored.
    PlatformReleaseSurfaceDC(ps->hdc);
    Window* w = LiveWindow(hwnd);
    if (w != nullptr && !w->paintBefore.isNull()) {
        // Equal addresses mean nothing was drawn since BeginPaint, as the two images still share
        // their pixels. After a change of size the old copy no longer fits and is just dropped.
        if (w->paintBefore.size() == w->surface.size() &&
            w->paintBefore.constBits() != w->surface.constBits()) {
            PlatformStopSurfacePainters(&w->surface);
            QPainter p(&w->surface);
            // Clips to everything except the painted area. With the two squares above, a stroke
            // through 30, 30 is undone while those inside the squares stay.
            p.setClipRegion(QRegion(ClientQRect(w)) - w->paintArea);
            p.drawImage(0, 0, w->paintBefore);
        }
        w->paintBefore = QImage();
        w->paintArea = QRegion();
    }
    return TRUE;
}

HDC GetDC(HWND hwnd)
{
    if (hwnd == nullptr) {
        return CreateScreenDC();
    }
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->kind != KIND_HOST || w->widget == nullptr) {
        return nullptr;
    }
    // Covers the whole client area and leaves the invalid region alone, so a pending WM_PAINT
    // still comes.
    return PlatformCreateSurfaceDC(&w->surface, w->widget, InWidget(w, ClientQRect(w)),
                                   ClientOrigin(w));
}

int ReleaseDC(HWND hwnd, HDC dc)
{
    if (dc == nullptr) {
        return 0;
    }
    // The window argument alone decides how the context is released, so it has to be null exactly
    // when it was null for GetDC.
    if (hwnd == nullptr) {
        DeleteDC(dc);
    } else {
        PlatformReleaseSurfaceDC(dc);
    }
    return 1;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->kind != KIND_HOST || w->surface.isNull()) {
        return FALSE;
    }
    QRect area = scroll != nullptr ? ToQRect(*scroll) & ClientQRect(w) : ClientQRect(w);
    QRect clipArea = clip != nullptr ? ToQRect(*clip) & ClientQRect(w) : area;
    const RECT areaRect = {area.left(), area.top(), area.right() + 1, area.bottom() + 1};
    const RECT clipRect = {clipArea.left(), clipArea.top(), clipArea.right() + 1,
                           clipArea.bottom() + 1};
    PlatformScrollSurface(&w->surface, dx, dy, &areaRect, &clipRect);
    QRegion inside = w->invalid & area;
    // Pending parts move with the pixels they describe. For a 100-row area and dy -20, invalid
    // rows 50 to 59 become 30 to 39; parts pushed outside the area are dropped.
    w->invalid = (w->invalid - area) | (inside.translated(dx, dy) & area);
    QRegion uncovered = (QRegion(area) - QRegion(area.translated(dx, dy))) & clipArea;
    // In the same example rows 80 to 99 are uncovered. They are added after the move above, which
    // would otherwise shift them too.
    InvalidateRegion(w, uncovered, true);
    if (w->widget != nullptr) {
        // The widget moves the pixels it shows as the image moved them, and shows again
        // only what did not come along; the frame and the scroll bar stay as they are.
        if (clipArea == area) {
            w->widget->scroll(dx, dy, area.translated(ClientOrigin(w)));
        } else {
            w->widget->update(InWidget(w, clipArea));
        }
    }
    return TRUE;
}
