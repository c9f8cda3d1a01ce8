// Device contexts: window surfaces, memory and screen device contexts, selection of
// objects, text attributes, mapping modes and device capabilities.
#include "platform/accessible_internal.h"
#include "platform/gdi_internal.h"
#include "platform/gdi_records.h"
#include "platform/page_text.h"

#include <QGuiApplication>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QWidget>

#include <cmath>
#include <cstring>

namespace
{

// Window surface DCs that are open, and windows whose drawing was released but may not
// have been shown yet, so all of it can be shown before a wait.
struct ShownLater {
    // Becomes null by itself when the widget is destroyed, so an entry may outlive its window; the
    // flush skips such entries.
    QPointer<QWidget> widget;
    QRegion area; // empty: the whole widget
};
// `open` holds borrowed records: each is added when its surface DC is made and must leave before
// the record is deleted. `pending` keeps one joined entry per widget until the next flush.
struct SurfaceState {
    QVector<DcRecord*> open;
    QVector<ShownLater> pending;
};
SurfaceState gSurfaces;

QScreen* Screen()
{
    return QGuiApplication::primaryScreen();
}

// Without a screen the depth counts as 32, which keeps the palette branches (8 bits or fewer)
// switched off.
int ScreenDepth()
{
    QScreen* screen = Screen();
    return screen != nullptr ? screen->depth() : 32;
}

// Derives the logical-to-device factors from the mode and extents, so it must run after either
// changes. Window 1000 × 1000 with viewport 600 × -400 gives 0.6 and -0.4; the smaller size wins,
// so scaleX is 0.4 and scaleY is -0.4. Outside MM_ISOTROPIC both are 1.
void UpdateScales(DcRecord* dc)
{
    if (dc->mapMode != MM_ISOTROPIC || dc->windowExt.cx == 0 || dc->windowExt.cy == 0) {
        dc->scaleX = 1.0;
        dc->scaleY = 1.0;
        return;
    }
    double sx = (double)dc->viewportExt.cx / dc->windowExt.cx;
    double sy = (double)dc->viewportExt.cy / dc->windowExt.cy;
    // Isotropic: the smaller scale serves both axes, each keeping its direction.
    double scale = std::fabs(sx) < std::fabs(sy) ? std::fabs(sx) : std::fabs(sy);
    dc->scaleX = sx < 0 ? -scale : scale;
    dc->scaleY = sy < 0 ? -scale : scale;
}

// Replaces the selection in `slot` by `object` and returns the previous object's handle
// (taken before the release, which frees an object whose deletion waited for it).
HGDIOBJ Reselect(GdiRecord** slot, GdiRecord* object)
{
    GdiRecord* previous = *slot;
    HGDIOBJ previousHandle = previous != nullptr ? previous->handle : nullptr;
    // Counted before the old selection is released, so selecting the object already in the slot
    // never takes its count down to zero in between.
    object->selections += 1;
    *slot = object;
    ReleaseSelection(previous);
    return previousHandle;
}

// Puts a bitmap into a memory device context and makes its image the drawing target. Null means
// refused, with the old selection still in place.
HGDIOBJ SelectBitmap(DcRecord* dc, GdiRecord* bitmap)
{
    if (dc->kind != DC_MEMORY) {
        return nullptr;
    }
    // Must come before the next test, which would otherwise refuse a bitmap because it is already
    // selected into this very device context.
    if (bitmap == dc->bitmap) {
        return bitmap->handle;
    }
    // A bitmap has one device context at a time; the stock placeholder is exempt because all fresh
    // memory device contexts share it.
    if (bitmap->selectedInto != nullptr && !bitmap->stock) {
        return nullptr;
    }
    // The painter has to end while its image still exists: the reselection below may free the old
    // bitmap if its deletion was waiting.
    EndPainter(dc);
    dc->target = nullptr;
    HGDIOBJ previous = Reselect(&dc->bitmap, bitmap);
    // The placeholder leaves the target null, and that makes CanDraw refuse drawing until a real
    // bitmap is selected.
    if (!bitmap->stock) {
        bitmap->selectedInto = dc;
        dc->target = &bitmap->image;
    }
    return previous;
}

int ScreenCaps(int index)
{
    QScreen* screen = Screen();
    switch (index) {
        case TECHNOLOGY: return DT_RASDISPLAY;
        case HORZRES: return screen != nullptr ? screen->geometry().width() : 0;
        case VERTRES: return screen != nullptr ? screen->geometry().height() : 0;
        case BITSPIXEL: return ScreenDepth();
        // A depth of 8 gives 1 << 8 = 256 colours; a depth of 24 gives -1.
        case NUMCOLORS: return ScreenDepth() <= 8 ? (1 << ScreenDepth()) : -1;
        case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | (ScreenDepth() <= 8 ? RC_PALETTE : 0);
        case LOGPIXELSX:
        case LOGPIXELSY:
            return screen != nullptr ? (int)std::lround(screen->logicalDotsPerInch()) : 96;
        default: return 0;
    }
}

// Reads the printer on each call, so the answers follow its current page and resolution settings.
// The colour answers are fixed at 24 bits, whatever the device.
int PrinterCaps(const DcRecord* dc, int index)
{
    QPrinter* printer = dc->printer;
    switch (index) {
        case TECHNOLOGY: return DT_RASPRINTER;
        case HORZRES: return printer->width();
        case VERTRES: return printer->height();
        case BITSPIXEL: return 24;
        case NUMCOLORS: return -1;
        case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
        case LOGPIXELSX: return printer->logicalDpiX();
        case LOGPIXELSY: return printer->logicalDpiY();
        default: return 0;
    }
}

} // namespace

// Gives null when the handle names no live device context; callers test for that before touching
// the record.
DcRecord* DeviceContextOf(HDC handle)
{
    return (DcRecord*)GdiHandleRecord((uintptr_t)handle, HANDLE_DC);
}

// Makes a record with its handle and default attributes. The stock objects go through Reselect so
// that their selections are counted and FreeDeviceContext can release them evenly. No bitmap is
// selected here: a memory device context gets its placeholder from CreateCompatibleDC.
DcRecord* NewDeviceContext(int kind, int technology)
{
    DcRecord* dc = new DcRecord();
    dc->handle = (HDC)NewGdiHandle(HANDLE_DC, dc);
    dc->kind = kind;
    dc->technology = technology;
    dc->textColour = RGB(0, 0, 0);
    dc->bkColour = RGB(255, 255, 255);
    dc->bkMode = OPAQUE;
    dc->align = TA_LEFT | TA_TOP;
    dc->mapMode = MM_TEXT;
    dc->windowExt = {1, 1};
    dc->viewportExt = {1, 1};
    dc->scaleX = 1.0;
    dc->scaleY = 1.0;
    Reselect(&dc->font, GdiObjectOf(GetStockObject(SYSTEM_FONT), GDI_FONT));
    Reselect(&dc->pen, GdiObjectOf(GetStockObject(BLACK_PEN), GDI_PEN));
    Reselect(&dc->brush, GdiObjectOf(GetStockObject(WHITE_BRUSH), GDI_BRUSH));
    Reselect(&dc->palette, GdiObjectOf(GetStockObject(DEFAULT_PALETTE), GDI_PALETTE));
    return dc;
}

// Starts painting on `device` and sets up the painter again from the record, since a QPainter
// keeps no state from one begin to the next.
bool BeginPainter(DcRecord* dc, QPaintDevice* device)
{
    if (!dc->painter.begin(device)) {
        dc->painting = false;
        return false;
    }
    dc->painting = true;
    // Raster pixels must be exactly what GDI geometry says; text keeps its smoothing.
    dc->painter.setRenderHint(QPainter::Antialiasing, false);
    dc->painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    dc->painter.setRenderHint(QPainter::TextAntialiasing, true);
    // A PDF keeps bitmaps as drawn (deflated), not as JPEG with its fringes.
    dc->painter.setRenderHint(QPainter::LosslessImageRendering, true);
    // The clip may have been set while no painter was running, or the last painter may have ended
    // with it; either way it is applied anew.
    if (dc->hasClip) {
        dc->painter.setClipRect(dc->clip);
    }
    // The new painter has neither the font nor the colour last used, so the remembered ones are
    // dropped. CLR_INVALID cannot equal a text colour, because SetTextColor keeps only the low 24
    // bits.
    dc->painterFont = nullptr;
    dc->painterTextColour = CLR_INVALID;
    return true;
}

// Does nothing when no painter is running. The device context stays usable: CanDraw starts a
// surface or memory painter again at the next drawing.
void EndPainter(DcRecord* dc)
{
    if (dc->painting) {
        dc->painter.end();
        dc->painting = false;
    }
}

// The painter ends first because releasing the bitmap may free the image under it. The handle is
// given up before the record is deleted, so it cannot lead to freed memory.
void FreeDeviceContext(DcRecord* dc)
{
    EndPainter(dc);
    ReleaseSelection(dc->font);
    ReleaseSelection(dc->pen);
    ReleaseSelection(dc->brush);
    ReleaseSelection(dc->bitmap);
    ReleaseSelection(dc->palette);
    ReleaseGdiHandle((uintptr_t)dc->handle);
    delete dc;
}

// Tells whether drawing may go ahead, and starts the painter on first use for targets other than
// printers. A printer's painter is never started here: it must already be running, on an open page
// of a job that was not aborted.
bool CanDraw(DcRecord* dc)
{
    if (dc->kind == DC_PRINTER) {
        return dc->painting && dc->docState == DOC_PAGE && !dc->aborted;
    }
    // A dead window's surface has no pixels left to draw on.
    if (dc->target == nullptr || dc->target->isNull()) {
        return false;
    }
    return dc->painting || BeginPainter(dc, dc->target);
}

// Notes `area`, in device pixels, as drawn. The areas join into one bounding rectangle: 10 × 10
// squares at (0, 0) and (90, 90) become 100 × 100, so more may be repainted than was drawn.
void MarkDrawn(DcRecord* dc, const QRect& area)
{
    dc->dirty = true;
    dc->drawn |= area;
    if (dc->bitmap != nullptr && dc->bitmap->indexed && !dc->bitmap->stock) {
        dc->bitmap->stale = true;
    }
}

// Rounds halves upwards on both sides of zero: at scale 0.5, 5 becomes 3 and -5 becomes -2.
// Truncation would make the steps around zero uneven.
int ToDeviceX(const DcRecord* dc, int x)
{
    if (dc->mapMode == MM_TEXT) {
        return x;
    }
    return (int)std::floor(x * dc->scaleX + 0.5);
}

// Rounds as ToDeviceX does. A negative scaleY turns the axis over: at -0.4, y = 10 lands on -4.
int ToDeviceY(const DcRecord* dc, int y)
{
    if (dc->mapMode == MM_TEXT) {
        return y;
    }
    return (int)std::floor(y * dc->scaleY + 0.5);
}

// ---- Window surfaces -----------------------------------------------------------------

HDC PlatformCreateSurfaceDC(QImage* surface, QWidget* shown, const QRegion& shownArea,
                            const QPoint& offset)
{
    if (surface == nullptr || surface->isNull()) {
        return nullptr;
    }
    DcRecord* dc = NewDeviceContext(DC_SURFACE, DT_RASDISPLAY);
    // The image is borrowed and is not deleted with the device context, so the QImage object must
    // stay in place until the release. PlatformReplaceSurface changes its pixels without moving
    // it.
    dc->target = surface;
    dc->shown = shown;
    dc->shownArea = shownArea;
    dc->shownOffset = offset;
    gSurfaces.open.append(dc);
    return dc->handle;
}

namespace
{

// The part of the widget that shows what `dc` drew (empty: the whole widget), and
// whether there is any. Drawing is forgotten once it is asked for.
bool TakeDrawnPart(DcRecord* dc, QRegion* part)
{
    const QRect drawn = dc->drawn;
    dc->drawn = QRect();
    // Marked as drawn but without a usable rectangle: the extent is unknown, so the whole shown
    // area is taken.
    if (drawn.isEmpty()) {
        *part = dc->shownArea;
        return true;
    }
    // From surface to widget coordinates: with an offset of (20, 0), a drawn rectangle at (0, 0)
    // is shown at (20, 0).
    const QRect inWidget = drawn.translated(dc->shownOffset);
    *part = dc->shownArea.isEmpty() ? QRegion(inWidget) : dc->shownArea & inWidget;
    // False when the drawing fell outside the shown area. Without this result the caller would
    // read the empty region as the whole widget.
    return !part->isEmpty();
}

// Keeps the drawing of `dc` to be shown (`area` of its widget) by the next flush,
// joined per widget.
void KeepShownLater(const DcRecord* dc, const QRegion& area)
{
    for (ShownLater& later : gSurfaces.pending) {
        if (later.widget == dc->shown) {
            // An empty region stands for the whole widget, so it must win over any other; a plain
            // union would shrink it to the smaller area.
            later.area = later.area.isEmpty() || area.isEmpty() ? QRegion() : later.area | area;
            return;
        }
    }
    gSurfaces.pending.append(ShownLater{dc->shown, area});
}

} // namespace

void PlatformReleaseSurfaceDC(HDC handle)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr || dc->kind != DC_SURFACE) {
        return;
    }
    // Taken off the list before the record is deleted below, because the flush and
    // PlatformStopSurfacePainters walk this list.
    gSurfaces.open.removeAll(dc);
    EndPainter(dc);
    if (dc->shown != nullptr) {
        AccessiblePageDrawn(dc->shown);
    }
    QRegion part;
    // Drawing that a flush has already collected is no longer dirty, so it is not queued a second
    // time here.
    if (dc->dirty && dc->shown != nullptr && TakeDrawnPart(dc, &part)) {
        if (part.isEmpty()) {
            // update() only schedules a paint for the event loop. The entry kept below lets a
            // flush show the same area at once, before a wait.
            dc->shown->update();
        } else {
            dc->shown->update(part);
        }
        KeepShownLater(dc, part);
    }
    FreeDeviceContext(dc);
}

// Shows all outstanding drawing now: first collects what open device contexts drew since the last
// flush, then repaints each widget once, together with the parts left by released ones.
void PlatformFlushSurfaceDCs()
{
    for (DcRecord* dc : gSurfaces.open) {
        QRegion part;
        if (dc->dirty && dc->shown != nullptr) {
            // Cleared so that only later drawing, which MarkDrawn flags again, is shown by the
            // next flush or the release.
            dc->dirty = false;
            if (TakeDrawnPart(dc, &part)) {
                KeepShownLater(dc, part);
            }
        }
    }
    QVector<ShownLater> shown;
    // repaint() runs paint handlers at once, and these may release surface DCs and so add to the
    // pending list. Walking a swapped-out copy keeps the loop valid and leaves new entries for the
    // next flush.
    shown.swap(gSurfaces.pending);
    for (const ShownLater& later : shown) {
        if (later.widget.isNull()) {
            continue;
        }
        if (later.area.isEmpty()) {
            later.widget->repaint();
        } else {
            later.widget->repaint(later.area);
        }
    }
}

void PlatformSetSurfaceClip(HDC handle, const RECT* clip)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr || dc->kind != DC_SURFACE) {
        return;
    }
    // Kept in the record even when no painter runs, since BeginPainter applies it later. A null
    // `clip` lifts the limit.
    dc->hasClip = clip != nullptr;
    if (clip != nullptr) {
        dc->clip = QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    }
    // A running painter would otherwise keep the old clip until it is next started.
    if (dc->painting) {
        dc->painter.setClipRect(dc->clip, dc->hasClip ? Qt::ReplaceClip : Qt::NoClip);
    }
}

// Several open device contexts may draw on one surface, so all are checked. They stay open and
// begin painting again when next used.
void PlatformStopSurfacePainters(QImage* surface)
{
    for (DcRecord* dc : gSurfaces.open) {
        if (dc->target == surface && dc->painting) {
            EndPainter(dc);
        }
    }
}

void PlatformReplaceSurface(QImage* surface, const QImage& replacement)
{
    if (surface == nullptr) {
        return;
    }
    // The painters start again at their next drawing, on the new pixels.
    PlatformStopSurfacePainters(surface);
    // A null image means that the surface is gone, so its recorded page text goes too. Device
    // contexts still pointing at it stay valid, but CanDraw refuses them.
    if (replacement.isNull()) {
        PageTextForget(surface);
    }
    *surface = replacement;
}

void PlatformScrollSurface(QImage* surface, int dx, int dy, const RECT* area, const RECT* clip)
{
    if (surface == nullptr || surface->isNull()) {
        return;
    }
    // Painters keep a pointer to the pixels: stop them while the pixels move, so a
    // copy-on-write cannot leave one drawing into a stale buffer.
    PlatformStopSurfacePainters(surface);
    // `bounds` is where pixels are taken from and `limit` where they may land. Both are cut to the
    // surface, which keeps the copy below inside the buffer.
    QRect bounds = surface->rect();
    if (area != nullptr) {
        bounds &= QRect(area->left, area->top, area->right - area->left, area->bottom - area->top);
    }
    // Without a clip, pixels stay within the scrolled area; a clip replaces that limit and may let
    // them land outside it.
    QRect limit = bounds;
    if (clip != nullptr) {
        limit = surface->rect() &
                QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
    }
    // For rows 0 to 99 and dy = -10, the moved rows -10 to 89 are cut to 0 to 89, read from 10 to
    // 99. Rows 90 to 99 keep their old pixels.
    const QRect to = bounds.translated(dx, dy) & limit;
    // Told before the early return, so the page text is updated even when no pixels are left to
    // copy.
    PageTextScrolled(surface, dx, dy, bounds, limit);
    if (to.isEmpty()) {
        return;
    }
    // In place, row by row in the order that reads every row before it is overwritten.
    const int pixel = surface->depth() / 8;
    const size_t bytes = (size_t)to.width() * pixel;
    uchar* bits = surface->bits();
    const qsizetype stride = surface->bytesPerLine();
    for (int i = 0; i < to.height(); ++i) {
        // With dy = 10 the copy runs from the bottom up: row 20 has already gone to row 30 when
        // row 10 overwrites it.
        const int row = dy > 0 ? to.bottom() - i : to.top() + i;
        uchar* into = bits + row * stride + to.left() * pixel;
        const uchar* from = bits + (row - dy) * stride + (to.left() - dx) * pixel;
        // In a purely sideways scroll, source and destination overlap within one row, which memcpy
        // does not allow.
        std::memmove(into, from, bytes);
    }
}

// ---- Memory and screen device contexts -----------------------------------------------

HDC CreateCompatibleDC(HDC model)
{
    DcRecord* parent = DeviceContextOf(model);
    // Only a null model stands for the screen; a handle that is no longer valid is refused, not
    // taken as null.
    if (model != nullptr && parent == nullptr) {
        return nullptr;
    }
    int technology = parent != nullptr ? parent->technology : DT_RASDISPLAY;
    DcRecord* dc = NewDeviceContext(DC_MEMORY, technology);
    static GdiRecord* placeholder = nullptr;
    if (placeholder == nullptr) {
        // The 1 × 1 bitmap every memory device context starts with; nothing draws on it.
        placeholder =
            GdiObjectOf(PlatformBitmapFromImage(QImage(1, 1, QImage::Format_RGB32)), GDI_BITMAP);
        // The stock mark lets SelectBitmap share this one bitmap among device contexts and keeps
        // it from becoming a drawing target.
        placeholder->stock = true;
    }
    Reselect(&dc->bitmap, placeholder);
    return dc->handle;
}

HDC CreateScreenDC()
{
    // Has no target image, so CanDraw refuses drawing on it while capabilities and fonts still
    // work.
    return NewDeviceContext(DC_SCREEN, DT_RASDISPLAY)->handle;
}

BOOL DeleteDC(HDC handle)
{
    DcRecord* dc = DeviceContextOf(handle);
    // Surface DCs are refused because they are also on the open list; PlatformReleaseSurfaceDC
    // takes them off and shows their drawing.
    if (dc == nullptr || dc->kind == DC_SURFACE) {
        return FALSE;
    }
    // Must come before the record is freed, as the printer is reached through it.
    if (dc->kind == DC_PRINTER) {
        ReleasePrinter(dc);
    }
    FreeDeviceContext(dc);
    return TRUE;
}

HGDIOBJ SelectObject(HDC handle, HGDIOBJ objectHandle)
{
    DcRecord* dc = DeviceContextOf(handle);
    GdiRecord* object = GdiObjectOf(objectHandle, 0);
    // An object waiting for deletion goes when its last selection ends, so it may not gain a new
    // one.
    if (dc == nullptr || object == nullptr || object->deletePending) {
        return nullptr;
    }
    switch (object->kind) {
        case GDI_FONT: return Reselect(&dc->font, object);
        case GDI_PEN: return Reselect(&dc->pen, object);
        case GDI_BRUSH: return Reselect(&dc->brush, object);
        case GDI_BITMAP: return SelectBitmap(dc, object);
        // Palettes end up here: they are selected with SelectPalette only.
        default: return nullptr;
    }
}

HPALETTE SelectPalette(HDC handle, HPALETTE paletteHandle, BOOL)
{
    DcRecord* dc = DeviceContextOf(handle);
    GdiRecord* palette = GdiObjectOf(paletteHandle, GDI_PALETTE);
    if (dc == nullptr || palette == nullptr || palette->deletePending) {
        return nullptr;
    }
    return Reselect(&dc->palette, palette);
}

UINT RealizePalette(HDC handle)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr || ScreenDepth() > 8 || dc->kind == DC_PRINTER) {
        return 0;
    }
    // With 8 bits or fewer, every entry counts as mapped. The palette is never null, since a
    // default is selected at creation and SelectPalette only exchanges it.
    return (UINT)dc->palette->entries.size();
}

// ---- Attributes ----------------------------------------------------------------------

COLORREF SetTextColor(HDC handle, COLORREF colour)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    COLORREF previous = dc->textColour;
    // Dropping the top byte keeps CLR_INVALID out of the record, so a returned previous colour
    // cannot be mistaken for a failure.
    dc->textColour = colour & 0xFFFFFF;
    return previous;
}

COLORREF GetTextColor(HDC handle)
{
    DcRecord* dc = DeviceContextOf(handle);
    return dc != nullptr ? dc->textColour : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF colour)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr) {
        return CLR_INVALID;
    }
    COLORREF previous = dc->bkColour;
    dc->bkColour = colour & 0xFFFFFF;
    return previous;
}

int SetBkMode(HDC handle, int mode)
{
    DcRecord* dc = DeviceContextOf(handle);
    // Neither valid mode is 0, so a result of 0 means refusal without doubt.
    if (dc == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
        return 0;
    }
    int previous = dc->bkMode;
    dc->bkMode = mode;
    return previous;
}

int GetBkMode(HDC handle)
{
    DcRecord* dc = DeviceContextOf(handle);
    return dc != nullptr ? dc->bkMode : 0;
}

UINT SetTextAlign(HDC handle, UINT align)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr) {
        // Not a clear sign of failure: TA_LEFT with TA_TOP is 0 as well.
        return 0;
    }
    UINT previous = dc->align;
    dc->align = align;
    return previous;
}

BOOL SetTextJustification(HDC handle, int breakExtra, int breakCount)
{
    (void)breakCount;
    return DeviceContextOf(handle) != nullptr && breakExtra == 0 ? TRUE : FALSE;
}

// ---- Mapping -------------------------------------------------------------------------

int SetMapMode(HDC handle, int mode)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr || (mode != MM_TEXT && mode != MM_ISOTROPIC)) {
        return 0;
    }
    int previous = dc->mapMode;
    dc->mapMode = mode;
    // The extents outlive a change of mode, so a return to MM_ISOTROPIC brings back the scales
    // they gave before.
    UpdateScales(dc);
    return previous;
}

BOOL SetWindowExtEx(HDC handle, int x, int y, SIZE* previous)
{
    DcRecord* dc = DeviceContextOf(handle);
    // The window extents are divisors in UpdateScales, so zero is refused and the old values stay.
    if (dc == nullptr || x == 0 || y == 0) {
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = dc->windowExt;
    }
    // In MM_TEXT the call succeeds but stores nothing, so callers must set the mode before the
    // extents.
    if (dc->mapMode == MM_ISOTROPIC) {
        dc->windowExt = {x, y};
        UpdateScales(dc);
    }
    return TRUE;
}

BOOL SetViewportExtEx(HDC handle, int x, int y, SIZE* previous)
{
    DcRecord* dc = DeviceContextOf(handle);
    // A zero viewport extent would make the scale zero, and DPtoLP divides by it.
    if (dc == nullptr || x == 0 || y == 0) {
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = dc->viewportExt;
    }
    if (dc->mapMode == MM_ISOTROPIC) {
        dc->viewportExt = {x, y};
        UpdateScales(dc);
    }
    return TRUE;
}

BOOL DPtoLP(HDC handle, POINT* points, int count)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr || (points == nullptr && count > 0)) {
        return FALSE;
    }
    // Divides by the scale and rounds halves upwards: at scale 2, device 5 gives 2.5 and so 3,
    // while -5 gives -2. In MM_TEXT both scales are 1 and the points stay the same.
    for (int i = 0; i < count; ++i) {
        double x = points[i].x / dc->scaleX;
        double y = points[i].y / dc->scaleY;
        points[i] = {(LONG)std::floor(x + 0.5), (LONG)std::floor(y + 0.5)};
    }
    return TRUE;
}

// ---- Capabilities --------------------------------------------------------------------

int GetDeviceCaps(HDC handle, int index)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr) {
        return 0;
    }
    if (dc->kind == DC_PRINTER) {
        return PrinterCaps(dc, index);
    }
    // Taken from the record because a memory device context inherits it from its model: one made
    // for a printer reports DT_RASPRINTER, while its other capabilities are those of the screen.
    if (index == TECHNOLOGY) {
        return dc->technology;
    }
    return ScreenCaps(index);
}
