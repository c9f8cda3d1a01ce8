// Showing and placing windows: geometry and the client area, visibility, stacking,
// screen coordinates and the active window.
#include "platform/window.h"

#include "platform/gdi_internal.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window_frame_internal.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>

// Carries out Win32-style placing, showing and stacking on the Qt widgets behind the window
// records. Moves and size changes run through SetGeometry, which sets the widget's geometry and
// ends in RelayoutClient; that step fits the scroll bar, backing image and invalid region to the
// new client area. The record's clientSize is what a new size is compared with before WM_SIZE goes
// out, and its shown flag holds the visibility asked for, apart from the widget's own state.
// SetWindowPos works through SetGeometry and ShowWindow, so it causes the same messages as they
// do.
const HWND HWND_TOP = nullptr;
const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);

// Width and height include the window's own frame and scroll bar; the client area is what remains.
// Creation passes notify as false, because WM_SIZE must not arrive before WM_CREATE.
void SetGeometry(Window* w, int x, int y, int cx, int cy, bool notify)
{
    if (w->kind == KIND_COMBOBOX) {
        // A drop-down list's height includes the list; the box itself is one line.
        cy = w->widget->sizeHint().height();
    }
    if (w->parent != nullptr) {
        w->widget->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0));
    } else {
        // The default marker works per pair: if either x or y holds it, the position stays as it
        // is, and likewise for the size.
        if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) {
            MoveTopLevel(w, x, y);
        }
        if (cx != CW_USEDEFAULT && cy != CW_USEDEFAULT) {
            ResizeTopLevel(w, cx, cy);
        }
    }
    RelayoutClient(w, notify);
}

QPoint ClientOrigin(const Window* w)
{
    return QPoint(w->frame, w->frame);
}

QSize ClientSize(const Window* w)
{
    if (w->widget == nullptr) {
        return QSize(0, 0);
    }
    int width = w->widget->width() - 2 * w->frame;
    int height = w->widget->height() - 2 * w->frame;
    // A bar whose parent is not on screen yet is not visible to Qt but is not hidden either, so
    // isHidden is the test that still reserves its strip. A frame of 3 on a 200 by 100 widget
    // leaves 194 by 94, less the bar's width.
    if (w->vbar != nullptr && !w->vbar->isHidden()) {
        width -= kScrollBarWidth;
    }
    return QSize(std::max(width, 0), std::max(height, 0));
}

void RelayoutClient(Window* w, bool notify)
{
    if (w->widget == nullptr) {
        return;
    }
    QSize size = ClientSize(w);
    if (w->vbar != nullptr) {
        w->vbar->setGeometry(w->frame + size.width(), w->frame, kScrollBarWidth, size.height());
    }
    // Growing from 100x80 to 120x80 keeps the old pixels and makes the 20 by 80 strip at the right
    // the grown region, the part that is erased and invalidated. When the window only shrinks,
    // grown is empty. The image is at least 1x1 because a QImage without area is null and can't be
    // painted on.
    if (w->kind == KIND_HOST && w->surface.size() != size) {
        QImage old = w->surface;
        QImage resized(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        // White where neither the old image nor a class brush says otherwise.
        resized.fill(Qt::white);
        QRegion grown = QRegion(0, 0, size.width(), size.height());
        // The painter must end with this block, before the image is handed over as the new
        // surface.
        if (!old.isNull()) {
            QPainter p(&resized);
            p.drawImage(0, 0, old);
            grown -= QRegion(0, 0, old.width(), old.height());
        }
        // A device context may be open on the old pixels.
        PlatformReplaceSurface(&w->surface, resized);
        EraseSurface(w, grown);
        // Drops invalid parts that now lie outside the client area.
        w->invalid &= QRegion(0, 0, size.width(), size.height());
        InvalidateRegion(w, grown, true);
    }
    if (notify && size != w->clientSize) {
        // Stored before sending, since a WM_SIZE handler may resize the window and come back here;
        // the nested call must compare with the current size.
        w->clientSize = size;
        SendMessage(HandleOf(w), WM_SIZE, SIZE_RESTORED,
                    MAKELPARAM((WORD)size.width(), (WORD)size.height()));
    }
}

void ActivateTopLevel(Window* w)
{
    QWidget* widget = w->widget;
    if (widget == nullptr) {
        return;
    }
    widget->show();
    // A focus widget remembered from earlier is kept; the window takes the focus itself only when
    // there is none.
    if (widget->focusWidget() == nullptr) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    widget->activateWindow();
    QApplication::setActiveWindow(widget);
}

// ---- showing and placing -----------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return FALSE;
    }
    BOOL wasShown = w->shown ? TRUE : FALSE;
    if (command == SW_HIDE) {
        // WM_SHOWWINDOW goes out only when the flag changes, so hiding a hidden window sends
        // nothing. The result is the state before the call, not success.
        if (w->shown) {
            w->shown = false;
            MoveFocusOutOf(w);
            w->widget->hide();
            SendMessage(HandleOf(w), WM_SHOWWINDOW, FALSE, 0);
        }
        return wasShown;
    }
    if (!w->shown) {
        w->shown = true;
        SendMessage(HandleOf(w), WM_SHOWWINDOW, TRUE, 0);
        if (w->kind == KIND_HOST) {
            InvalidateRect(HandleOf(w), nullptr, TRUE);
        }
    }
    // Activation doesn't depend on the flag having changed: SW_SHOW on a top-level window already
    // shown still brings it to the front. Children are only shown.
    bool activate = command != SW_SHOWNA && command != SW_SHOWNOACTIVATE;
    if (w->parent == nullptr && activate) {
        ActivateTopLevel(w);
    } else {
        w->widget->show();
    }
    return wasShown;
}

BOOL IsWindowVisible(HWND hwnd)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return FALSE;
    }
    // Follows parents but not owners, so a child of a hidden window counts as hidden even if its
    // own flag is set.
    for (Window* p = w; p != nullptr; p = p->parent) {
        if (!p->shown) {
            return FALSE;
        }
    }
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return FALSE;
    }
    SetGeometry(w, x, y, width, height);
    if (repaint && w->kind == KIND_HOST) {
        InvalidateRect(HandleOf(w), nullptr, TRUE);
    }
    return TRUE;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return FALSE;
    }
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            // The topmost state is for windows without a parent; for a child these two values
            // change nothing. The style bit is updated along with the Qt flag, so GetWindowLongPtr
            // reports the same state.
            if (w->parent == nullptr) {
                bool on = insertAfter == HWND_TOPMOST;
                if (on) {
                    w->exStyle |= WS_EX_TOPMOST;
                } else {
                    w->exStyle &= ~WS_EX_TOPMOST;
                }
                // Changing a window flag hides the widget; it comes back as it was.
                bool visible = w->widget->isVisible();
                // Has to be read before the flag changes, as hiding the widget can cost it the
                // activation.
                bool active = QApplication::activeWindow() == w->widget;
                w->widget->setWindowFlag(Qt::WindowStaysOnTopHint, on);
                if (active) {
                    ActivateTopLevel(w);
                } else if (visible) {
                    w->widget->show();
                }
            }
        } else if (insertAfter == HWND_TOP) {
            w->widget->raise();
        } else if (insertAfter == HWND_BOTTOM) {
            w->widget->lower();
        } else if (Window* after = LiveWindow(insertAfter)) {
            // Qt stacks only siblings relative to one another, hence the test for the same parent.
            // The window goes directly beneath the given one.
            if (after->widget != nullptr && after->parent == w->parent) {
                w->widget->stackUnder(after->widget);
            }
        }
    }
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
        QRect g = w->widget->geometry();
        // For a top-level window geometry() starts inside the window manager's frame, while pos()
        // includes it. A call that only resizes must pass pos() back, the position GetWindowRect
        // reports too, or the window could creep by the frame's thickness.
        QPoint pos = w->parent != nullptr ? g.topLeft() : w->widget->pos();
        int nx = (flags & SWP_NOMOVE) ? pos.x() : x;
        int ny = (flags & SWP_NOMOVE) ? pos.y() : y;
        int ncx = (flags & SWP_NOSIZE) ? g.width() : width;
        int ncy = (flags & SWP_NOSIZE) ? g.height() : height;
        SetGeometry(w, nx, ny, ncx, ncy);
    }
    // Showing wins if both flags are set.
    if (flags & SWP_SHOWWINDOW) {
        ShowWindow(HandleOf(w), (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    } else if (flags & SWP_HIDEWINDOW) {
        ShowWindow(HandleOf(w), SW_HIDE);
    }
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    // The desktop has no widget, so it is handled before the widget test. Right and bottom are
    // exclusive and computed from the size, because QRect::right() is one less: left 10 and width
    // 100 must give 110, not 109.
    QRect r;
    if (w->kind == KIND_DESKTOP) {
        r = QGuiApplication::primaryScreen()->geometry();
    } else if (w->widget == nullptr) {
        return FALSE;
    } else if (w->parent == nullptr) {
        r = QRect(w->widget->pos(), w->widget->size());
    } else {
        r = QRect(w->widget->mapToGlobal(QPoint(0, 0)), w->widget->size());
    }
    *rect = RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    QSize s = w->kind == KIND_DESKTOP ? QGuiApplication::primaryScreen()->geometry().size()
                                      : ClientSize(w);
    *rect = RECT{0, 0, s.width(), s.height()};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point)
{
    Window* w = LiveWindow(hwnd);
    // The desktop's client coordinates are screen coordinates already, so its point stays
    // unchanged and the call succeeds.
    if (w == nullptr || point == nullptr || w->widget == nullptr) {
        return w != nullptr && w->kind == KIND_DESKTOP;
    }
    QPoint p = w->widget->mapToGlobal(ClientOrigin(w) + QPoint(point->x, point->y));
    point->x = p.x();
    point->y = p.y();
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || point == nullptr || w->widget == nullptr) {
        return w != nullptr && w->kind == KIND_DESKTOP;
    }
    // The reverse of ClientToScreen: with a frame of 3, widget pixel (3, 3) is client point (0,
    // 0).
    QPoint p = w->widget->mapFromGlobal(QPoint(point->x, point->y)) - ClientOrigin(w);
    point->x = p.x();
    point->y = p.y();
    return TRUE;
}

HWND GetActiveWindow()
{
    QWidget* active = QApplication::activeWindow();
    // The active widget may be a toolkit window without a record, such as a message box; the
    // result is null then.
    Window* w = active != nullptr ? WindowOfWidget(active) : nullptr;
    return w != nullptr ? HandleOf(TopLevelOf(w)) : nullptr;
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND hwnd)
{
    // A child's handle activates the top-level window that contains it.
    Window* w = TopLevelOf(LiveWindow(hwnd));
    if (w == nullptr || w->widget == nullptr) {
        return FALSE;
    }
    ActivateTopLevel(w);
    return TRUE;
}
