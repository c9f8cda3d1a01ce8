// Creating and destroying windows: the new record, its widget and place, the create
// messages, and the destruction of a window with its children and owned windows.
#include "platform/window.h"

#include "platform/controls.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window_frame_internal.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QWindow>

#include <vector>

namespace
{

int FrameOf(const Window* w)
{
    if (w->kind != KIND_HOST || w->parent == nullptr) {
        return 0;
    }
    int frame = 0;
    if (w->style & WS_DLGFRAME) {
        frame = 3;
    } else if (w->style & WS_BORDER) {
        frame = 1;
    }
    if (w->exStyle & WS_EX_CLIENTEDGE) {
        frame += 2;
    }
    return frame;
}

// Sends WM_DESTROY to a window and then to its children (they still exist meanwhile).
void SendDestroyTree(Window* w)
{
    SendMessage(HandleOf(w), WM_DESTROY, 0, 0);
    std::vector<Window*> children = w->children;
    for (Window* c : children) {
        if (c->alive) {
            SendDestroyTree(c);
        }
    }
}

// ---- creation steps ----------------------------------------------------------------

// The record of a new window: class, styles, text, and its parent or owner.
Window* NewWindowRecord(WindowClass* cls, DWORD exStyle, const char* windowName, DWORD style,
                        Window* parent, HMENU menu, HINSTANCE instance)
{
    Window* w = new Window();
    w->alive = true;
    NumberNewWindow(w);
    w->cls = cls;
    w->kind = cls->kind;
    w->proc = cls->proc;
    w->style = style;
    w->exStyle = exStyle;
    w->instance = instance;
    w->text = windowName != nullptr ? windowName : "";
    w->enabled = true;
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = (int)(intptr_t)menu;
    } else {
        w->owner = parent != nullptr ? TopLevelOf(parent) : nullptr;
    }
    w->frame = FrameOf(w);
    return w;
}

// The widget behind a new window: a host for registered classes, the control's own widget
// for control classes, inside the parent's widget for a child.
void MakeWindowWidget(Window* w)
{
    QWidget* parentWidget = w->parent != nullptr ? w->parent->widget : nullptr;
    if (w->kind == KIND_HOST) {
        Hosted<QWidget>* h = new Hosted<QWidget>(parentWidget);
        h->win = HandleOf(w);
        h->setAttribute(Qt::WA_OpaquePaintEvent);
        h->setFocusPolicy(Qt::NoFocus);
        h->setMouseTracking(false);
        w->widget = h;
        w->deliver = &Hosted<QWidget>::Deliver;
    } else {
        w->widget = CreateControlWidget(w, parentWidget);
    }
    MarkWidgetOfWindow(w);
}

// What a top-level window's widget needs of the toolkit: its frame flags, title, and its
// place above its owner.
void WireTopLevel(Window* w)
{
    w->widget->setWindowFlags(FrameFlagsOf(w->style, w->exStyle, w->owner != nullptr));
    w->widget->setWindowTitle(QString::fromUtf8(w->text.c_str()));
    w->widget->setAttribute(Qt::WA_DeleteOnClose, false);
    // An owned window stays above its owner. It is no toolkit child of the owner, since
    // disabling the owner during a modal dialog must not disable the dialog too.
    if (w->owner != nullptr && w->owner->widget != nullptr) {
        w->widget->winId();
        w->owner->widget->winId();
        if (w->widget->windowHandle() != nullptr) {
            w->widget->windowHandle()->setTransientParent(w->owner->widget->windowHandle());
        }
    }
}

// Joins the window to the window list and its parent's children, adds its own scroll bar
// and gives it its place, size and a first invalid client area.
void PlaceNewWindow(Window* w, int x, int y, int width, int height)
{
    ListNewWindow(w);
    if (w->style & WS_VSCROLL) {
        AttachOwnScrollBar(w);
    }
    SetGeometry(w, x, y, width, height, false);
    w->clientSize = ClientSize(w);
    if (w->kind == KIND_HOST) {
        InvalidateRect(HandleOf(w), nullptr, TRUE);
    }
}

// WM_CREATE, then WM_SIZE, then the disabled and visible states the styles ask for.
// False when WM_CREATE refused the window (it is destroyed then) or destroyed it.
bool SendCreateMessages(Window* w, const CREATESTRUCT& cs)
{
    if (SendMessage(HandleOf(w), WM_CREATE, 0, (LPARAM)&cs) == -1) {
        DestroyWindow(HandleOf(w));
        return false;
    }
    if (!w->alive) {
        return false;
    }
    SendMessage(HandleOf(w), WM_SIZE, SIZE_RESTORED,
                MAKELPARAM((WORD)w->clientSize.width(), (WORD)w->clientSize.height()));
    if (w->style & WS_DISABLED) {
        EnableWindow(HandleOf(w), FALSE);
    }
    if (w->style & WS_VISIBLE) {
        ShowWindow(HandleOf(w), SW_SHOW);
    } else if (w->widget != nullptr && w->parent != nullptr) {
        // Hidden on purpose: otherwise the toolkit shows the child with its parent.
        w->widget->hide();
    }
    return true;
}

} // namespace

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parentHwnd, HMENU menu,
                    HINSTANCE instance, void* param)
{
    if (qApp == nullptr || className == nullptr) {
        return nullptr;
    }
    WindowKind kind = ControlKindOfClass(className);
    WindowClass* cls = kind == KIND_HOST ? FindClass(className) : ControlClass(kind, className);
    if (cls == nullptr) {
        return nullptr;
    }
    Window* parent = LiveWindow(parentHwnd);
    if (parent != nullptr && parent->kind == KIND_DESKTOP) {
        parent = nullptr;
    }
    if ((style & WS_CHILD) && (parent == nullptr || parent->widget == nullptr)) {
        return nullptr;
    }
    Window* w = NewWindowRecord(cls, exStyle, windowName, style, parent, menu, instance);
    MakeWindowWidget(w);
    if (w->parent == nullptr) {
        WireTopLevel(w);
    }
    PlaceNewWindow(w, x, y, width, height);
    CREATESTRUCT cs = {param, instance, menu,        parentHwnd, height,    width,
                       y,     x,        (LONG)style, windowName, className, exStyle};
    return SendCreateMessages(w, cs) ? HandleOf(w) : nullptr;
}

HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y,
                  int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu,
                          instance, param);
}

BOOL DestroyWindow(HWND hwnd)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->kind == KIND_DESKTOP) {
        return FALSE;
    }
    if (w->destroying) {
        return TRUE;
    }
    w->destroying = true;
    // Owned top-level windows go first, as their owner's end would leave them stranded.
    std::vector<Window*> owned;
    for (Window* o : AllWindows()) {
        if (o->owner == w && o->parent == nullptr) {
            owned.push_back(o);
        }
    }
    for (Window* o : owned) {
        DestroyWindow(HandleOf(o));
    }
    if (w->widget != nullptr) {
        MoveFocusOutOf(w);
        w->widget->hide();
    }
    SendDestroyTree(w);
    QWidget* widget = w->widget;
    FreeWindowTree(w);
    if (widget != nullptr) {
        // Deleted later: the widget may be inside one of its own event handlers now.
        widget->setParent(nullptr);
        widget->hide();
        widget->deleteLater();
    }
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return LiveWindow(hwnd) != nullptr ? TRUE : FALSE;
}
