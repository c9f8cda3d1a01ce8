// Top-level windows under a window manager: window flags from the styles, fixed sizes,
// the full-screen state, close requests and activation while a modal dialog runs.
#include "platform/window_frame.h"

#include "platform/window.h"
#include "platform/window_frame_internal.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace
{

// Top-level windows in the full-screen state, with the place and size the program gave
// them.
struct FullScreenWindow {
    HWND window; // its handle: a destroyed window's record may be freed and its address reused
    QPoint place;
    QSize size;
};
std::vector<FullScreenWindow> gFullScreen;

FullScreenWindow* FullScreenOf(const Window* w)
{
    for (FullScreenWindow& f : gFullScreen) {
        if (f.window == w->handle) {
            return &f;
        }
    }
    return nullptr;
}

bool HasFixedSize(const Window* w)
{
    return !(w->style & WS_THICKFRAME);
}

void ApplySize(Window* w, QSize size)
{
    if (HasFixedSize(w)) {
        w->widget->setFixedSize(size);
    } else {
        w->widget->resize(size);
    }
}

} // namespace

Qt::WindowFlags FrameFlagsOf(DWORD style, DWORD exStyle, bool owned)
{
    // Only a dialog's native window names the window it is transient for.
    Qt::WindowFlags flags = owned ? Qt::Dialog : Qt::Window;
    if (!(style & WS_CAPTION)) {
        flags |= Qt::FramelessWindowHint;
    } else {
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
        if (style & WS_SYSMENU) {
            flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        }
        if (style & WS_MINIMIZEBOX) {
            flags |= Qt::WindowMinimizeButtonHint;
        }
        if (style & WS_MAXIMIZEBOX) {
            flags |= Qt::WindowMaximizeButtonHint;
        }
    }
    if (exStyle & WS_EX_TOPMOST) {
        flags |= Qt::WindowStaysOnTopHint;
    }
    return flags;
}

void MoveTopLevel(Window* w, int x, int y)
{
    if (FullScreenWindow* f = FullScreenOf(w)) {
        f->place = QPoint(x, y);
        return;
    }
    w->widget->move(x, y);
}

void ResizeTopLevel(Window* w, int width, int height)
{
    QSize size(std::max(width, 1), std::max(height, 1));
    if (FullScreenWindow* f = FullScreenOf(w)) {
        f->size = size;
        return;
    }
    ApplySize(w, size);
}

// The modal dialog running above `w` (owned by it, directly or through other dialogs), or
// null.
static Window* ModalDialogAbove(const Window* w)
{
    Window* dialog = InnermostModalDialog();
    if (dialog == nullptr || dialog == w) {
        return nullptr;
    }
    for (Window* o = dialog->owner; o != nullptr; o = o->owner) {
        if (o == w) {
            return dialog;
        }
    }
    return nullptr;
}

Window* CloseRequestTarget(Window* w)
{
    if (w->enabled) {
        return w;
    }
    // Still the active one, it got the request for the keyboard's Alt+F4 before the window
    // manager moved the keyboard on to the dialog: the request is the dialog's.
    if (GetActiveWindow() == HandleOf(w)) {
        return ModalDialogAbove(w);
    }
    return nullptr;
}

void MakeTransientForOwner(Window* w)
{
    if (w->parent != nullptr || w->owner == nullptr || w->widget == nullptr ||
        w->owner->widget == nullptr) {
        return;
    }
    QWindow* own = w->widget->windowHandle();
    QWindow* owner = w->owner->widget->windowHandle();
    if (own == nullptr || owner == nullptr) {
        w->widget->winId();
        w->owner->widget->winId();
        own = w->widget->windowHandle();
        owner = w->owner->widget->windowHandle();
    }
    if (own != nullptr && own->transientParent() != owner) {
        own->setTransientParent(owner);
    }
}

void PassActivationToModal(Window* w)
{
    if (w->parent != nullptr || w->enabled) {
        return;
    }
    Window* dialog = ModalDialogAbove(w);
    if (dialog != nullptr && dialog->widget != nullptr && dialog->widget->isVisible()) {
        ActivateTopLevel(dialog);
    }
}

BOOL SetWindowFullScreen(HWND hwnd, BOOL on)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->parent != nullptr || w->widget == nullptr || w->kind == KIND_DESKTOP) {
        return FALSE;
    }
    QWidget* widget = w->widget;
    FullScreenWindow* f = FullScreenOf(w);
    if (on && f == nullptr) {
        gFullScreen.push_back(FullScreenWindow{w->handle, widget->pos(), widget->size()});
        // The window manager sizes a full-screen window itself.
        widget->setMinimumSize(0, 0);
        widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        widget->setWindowState(widget->windowState() | Qt::WindowFullScreen);
    } else if (!on && f != nullptr) {
        QPoint place = f->place;
        QSize size = f->size;
        gFullScreen.erase(gFullScreen.begin() + (f - gFullScreen.data()));
        widget->setWindowState(widget->windowState() & ~Qt::WindowFullScreen);
        ApplySize(w, size);
        widget->move(place);
    }
    return TRUE;
}
