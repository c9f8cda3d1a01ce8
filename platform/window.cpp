// Window classes and windows: records behind the handles, creation and destruction,
// geometry, text, focus, enabling and the per-window and per-class values.
#include "platform/window.h"

#include "platform/controls.h"
#include "platform/gdi_internal.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window_frame_internal.h"
#include "platform/text_internal.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>
#include <cstring>
#include <strings.h>

// Keeps a record for each window and drives the Qt widget behind it. CreateWindowEx resolves the
// class, builds record and widget, lists the window and only then sends its first messages;
// DestroyWindow sends the last messages while the records are still alive, frees them, and leaves
// the widget to be deleted later. The shared state is in gWin, and LiveWindow is the gate from a
// handle to a record. Size changes meet in RelayoutClient, which rebuilds the client image and
// reports WM_SIZE. Text requests travel as messages, so a window's own procedure can answer before
// DefWindowProc does.
const HWND HWND_TOP = nullptr;
// These values name no record. SetWindowPos compares against them before it looks the handle up,
// and HWND_TOP being null means that a null insertAfter raises the window.
const HWND HWND_BOTTOM = reinterpret_cast<HWND>(1);
const HWND HWND_TOPMOST = reinterpret_cast<HWND>(-1);
const HWND HWND_NOTOPMOST = reinterpret_cast<HWND>(-2);
const char* const IDC_ARROW = "arrow";

struct Cursor {
    int unused;
};
// Carries nothing but the id it was loaded with; LoadIcon keeps one record per id, so equal ids
// give equal handles.
struct Icon {
    UINT id;
};

namespace
{

// Name of the widget property that holds the Window pointer. MakeWindowWidget sets it,
// WindowOfWidget reads it and FreeTree removes it, so all three must use the same key.
const char* const kWindowProperty = "layer.window";

// State shared by the whole layer. Class records are never removed, so a window may keep its cls
// pointer for life. The desktop has its own record outside the windows list, and counts as live
// only once desktopReady is set.
struct WindowState {
    std::vector<WindowClass*> classes;
    std::vector<WindowClass*> controlClasses;
    std::vector<Window*> windows; // live windows in creation order
    // Last serial handed out; it is raised before use, so the first window gets 1.
    long nextSerial;
    Window desktop;
    bool desktopReady;
};
WindowState gWin = {};

Cursor gArrow = {0};

// Names match without regard to case, so "Page" and "PAGE" are one class. Only registered classes
// are searched; control classes are kept in a separate list.
WindowClass* FindClass(const char* name)
{
    if (name == nullptr) {
        return nullptr;
    }
    for (WindowClass* c : gWin.classes) {
        if (strcasecmp(c->name.c_str(), name) == 0) {
            return c;
        }
    }
    return nullptr;
}

// The shared class record of a control kind, made on first use.
WindowClass* ControlClass(WindowKind kind, const char* name)
{
    // The match is by kind, not by name: the record keeps the name it was first made with, and a
    // class value changed through one control is shared by every control of that kind.
    for (WindowClass* c : gWin.controlClasses) {
        if (c->kind == kind) {
            return c;
        }
    }
    WindowClass* c =
        new WindowClass{name, ControlProcOfKind(kind), nullptr, 0, nullptr, nullptr, nullptr, kind};
    gWin.controlClasses.push_back(c);
    return c;
}

// Width in pixels of the border drawn inside a child host's own widget. Top-level windows and
// controls get 0. WS_DLGFRAME wins over WS_BORDER, and a client edge adds to either: WS_BORDER
// with WS_EX_CLIENTEDGE gives 1 + 2 = 3.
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

// The one path by which creation, MoveWindow and SetWindowPos place a window. It ends in
// RelayoutClient so that the client image follows the widget; notify = false keeps WM_SIZE back
// while the window is still being created.
void SetGeometry(Window* w, int x, int y, int cx, int cy, bool notify = true)
{
    if (w->kind == KIND_COMBOBOX) {
        // A drop-down list's height includes the list; the box itself is one line.
        cy = w->widget->sizeHint().height();
    }
    if (w->parent != nullptr) {
        w->widget->setGeometry(x, y, std::max(cx, 0), std::max(cy, 0));
    } else {
        // Position and size are judged apart, and one CW_USEDEFAULT in a pair leaves that whole
        // pair to the toolkit. A default x with y = 40 therefore does not move the window, while a
        // given width and height still apply.
        if (x != CW_USEDEFAULT && y != CW_USEDEFAULT) {
            MoveTopLevel(w, x, y);
        }
        if (cx != CW_USEDEFAULT && cy != CW_USEDEFAULT) {
            ResizeTopLevel(w, cx, cy);
        }
    }
    RelayoutClient(w, notify);
}

// Before a child window is hidden or destroyed: the focus inside it goes to its
// top-level window, not to whichever widget the toolkit would pick next.
void MoveFocusOutOf(Window* w)
{
    // Does nothing for a top-level window, which has no parent to keep the focus in. Callers run
    // it before hiding the widget, since by then the toolkit would already have chosen a new
    // focus.
    QWidget* focus = QApplication::focusWidget();
    Window* top = TopLevelOf(w);
    if (focus != nullptr && w->parent != nullptr && top->widget != nullptr &&
        (focus == w->widget || w->widget->isAncestorOf(focus))) {
        top->widget->setFocus(Qt::OtherFocusReason);
    }
}

// Sends WM_DESTROY to a window and then to its children (they still exist meanwhile).
void SendDestroyTree(Window* w)
{
    SendMessage(w, WM_DESTROY, 0, 0);
    // Walks a copy, because a WM_DESTROY handler may destroy a child and so change the list.
    // Reading alive on such a child still works, as its record stays behind.
    std::vector<Window*> children = w->children;
    for (Window* c : children) {
        if (c->alive) {
            SendDestroyTree(c);
        }
    }
}

// What a dead window held goes at once: its client images, texts, regions and child list.
// The record itself stays behind as a small tombstone, so that a stale handle is
// recognised as dead and its address is never given to a new window.
void ReleaseWindowContents(Window* w)
{
    // A device context still open on the image stops drawing into it first.
    PlatformReplaceSurface(&w->surface, QImage());
    w->paintBefore = QImage();
    w->invalid = QRegion();
    w->paintArea = QRegion();
    std::string().swap(w->text);
    std::vector<Window*>().swap(w->children);
}

// Frees the records of a window and its children, children first.
void FreeTree(Window* w)
{
    // A copy again: each child removes itself from this window's child list as it is freed, which
    // would upset a loop over the list itself.
    std::vector<Window*> children = w->children;
    for (Window* c : children) {
        FreeTree(c);
    }
    // Cleared before the control's cleanup runs and before the record leaves the list, so
    // LiveWindow already refuses the handle if that cleanup calls back into the layer.
    w->alive = false;
    w->dialogEnded = true;
    // The pointer is reset after the call, so a control's private data is released once at most.
    if (w->freeControl != nullptr) {
        w->freeControl(w);
        w->freeControl = nullptr;
    }
    DropMessagesOf(w);
    if (w->widget != nullptr) {
        // The wrapper keeps its pointer to the dead record and routes nothing more.
        w->widget->setProperty(kWindowProperty, QVariant());
    }
    auto& all = gWin.windows;
    all.erase(std::remove(all.begin(), all.end(), w), all.end());
    if (w->parent != nullptr) {
        auto& siblings = w->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), w), siblings.end());
    }
    ReleaseWindowContents(w);
}

} // namespace

// ---- records -----------------------------------------------------------------------

Window* LiveWindow(HWND hwnd)
{
    // The handle is only compared with known addresses and is not dereferenced until one matches,
    // so a stale or invented value yields null instead of a bad read. The cost is a walk over all
    // live windows for each call.
    if (hwnd == nullptr) {
        return nullptr;
    }
    if (gWin.desktopReady && hwnd == &gWin.desktop) {
        return hwnd;
    }
    for (Window* w : gWin.windows) {
        if (w == hwnd) {
            return w->alive ? w : nullptr;
        }
    }
    return nullptr;
}

// Climbs from any widget, such as an inner part of a control, to the nearest one carrying the
// window property. That nearest mark decides: if its record is dead the answer is null, not the
// window further up.
Window* WindowOfWidget(QWidget* widget)
{
    for (QWidget* p = widget; p != nullptr; p = p->parentWidget()) {
        QVariant v = p->property(kWindowProperty);
        if (v.isValid()) {
            Window* w = static_cast<Window*>(v.value<void*>());
            return w != nullptr && w->alive ? w : nullptr;
        }
        // A toolkit window of its own (a message box) is none of ours; a control's popup
        // list belongs to its control.
        if (p->isWindow() && p->windowType() != Qt::Popup) {
            return nullptr;
        }
    }
    return nullptr;
}

// The list itself, not a copy. Creating or destroying a window changes it, so a caller that sends
// messages while looping should copy it first, as DestroyWindow does with the windows it collects.
const std::vector<Window*>& AllWindows()
{
    return gWin.windows;
}

// Follows parents only, not owners: a dialog owned by another window is its own top level. Null in
// gives null out, which SetForegroundWindow relies on.
Window* TopLevelOf(Window* w)
{
    while (w != nullptr && w->parent != nullptr) {
        w = w->parent;
    }
    return w;
}

// Where the client area starts within the widget. Both screen conversions use it, so client (0, 0)
// lies just inside the frame.
QPoint ClientOrigin(const Window* w)
{
    return QPoint(w->frame, w->frame);
}

// Widget size less the frame on both sides and the window's own scroll bar. A 200 by 100 widget
// with a frame of 3 and no bar leaves 194 by 94. The result is never negative, even for a widget
// smaller than its frame.
QSize ClientSize(const Window* w)
{
    if (w->widget == nullptr) {
        return QSize(0, 0);
    }
    int width = w->widget->width() - 2 * w->frame;
    int height = w->widget->height() - 2 * w->frame;
    // isHidden, not !isVisible: a bar is also invisible while a window around it is hidden, and
    // its room must be kept then too.
    if (w->vbar != nullptr && !w->vbar->isHidden()) {
        width -= kScrollBarWidth;
    }
    return QSize(std::max(width, 0), std::max(height, 0));
}

// Brings scroll bar, client image and recorded size into line with the widget. Going from 100 by
// 50 to 120 by 40 keeps the old pixels that still fit, and erases and invalidates only the new
// strip, 20 wide and 40 high, starting at x = 100.
void RelayoutClient(Window* w, bool notify)
{
    if (w->widget == nullptr) {
        return;
    }
    QSize size = ClientSize(w);
    if (w->vbar != nullptr) {
        w->vbar->setGeometry(w->frame + size.width(), w->frame, kScrollBarWidth, size.height());
    }
    if (w->kind == KIND_HOST && w->surface.size() != size) {
        QImage old = w->surface;
        // At least one pixel each way, because an empty QImage is null and cannot be painted on.
        QImage resized(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
        // White where neither the old image nor a class brush says otherwise.
        resized.fill(Qt::white);
        QRegion grown = QRegion(0, 0, size.width(), size.height());
        if (!old.isNull()) {
            QPainter p(&resized);
            p.drawImage(0, 0, old);
            grown -= QRegion(0, 0, old.width(), old.height());
        }
        // A device context may be open on the old pixels.
        PlatformReplaceSurface(&w->surface, resized);
        EraseSurface(w, grown);
        // Damage noted for the larger old size is cut back to the new client area before the new
        // strip is added.
        w->invalid &= QRegion(0, 0, size.width(), size.height());
        InvalidateRegion(w, grown, true);
    }
    if (notify && size != w->clientSize) {
        // Stored before the message goes out: a WM_SIZE handler that sets the same size again
        // finds nothing changed, which ends the recursion.
        w->clientSize = size;
        SendMessage(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM((WORD)size.width(), (WORD)size.height()));
    }
}

// Makes the record forget its widget while the window itself stays listed. This is why the calls
// above and below test widget for null even after LiveWindow has accepted the handle.
void DetachWidget(Window* w)
{
    if (w != nullptr) {
        w->widget = nullptr;
        w->vbar = nullptr;
    }
}

// Returns the bytes copied without the NUL. With size 4 the four bytes of "Zoë" do not fit beside
// the NUL; the cut would fall inside the two-byte "ë", so "Zo" is copied and 2 returned. A size of
// 0 or less leaves out untouched.
int CopyText(const std::string& text, char* out, int size)
{
    return size > 0 ? (int)CopyUtf8(out, (size_t)size, text.data(), text.size()) : 0;
}

// Shows first, as the toolkit activates only visible windows. Focus goes to the top-level widget
// only if no widget within it already holds it, so coming back to a window keeps the control the
// user was in.
void ActivateTopLevel(Window* w)
{
    QWidget* widget = w->widget;
    if (widget == nullptr) {
        return;
    }
    widget->show();
    if (widget->focusWidget() == nullptr) {
        widget->setFocus(Qt::OtherFocusReason);
    }
    widget->activateWindow();
    QApplication::setActiveWindow(widget);
}

// ---- classes -----------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc)
{
    // Zero means failure. A name already taken is refused, and so is a control's name, because
    // CreateWindowEx looks for controls first and would never reach a registered class of that
    // name.
    if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr ||
        FindClass(wc->lpszClassName) != nullptr ||
        ControlKindOfClass(wc->lpszClassName) != KIND_HOST) {
        return 0;
    }
    WindowClass* c =
        new WindowClass{wc->lpszClassName, wc->lpfnWndProc, wc->hbrBackground, wc->style,
                        wc->hInstance,     wc->hIcon,       wc->hCursor,       KIND_HOST};
    gWin.classes.push_back(c);
    // The atom is the class's place in the list counted from 1, so it can't be mistaken for the 0
    // of a failure.
    return (ATOM)gWin.classes.size();
}

// ---- creation and destruction ------------------------------------------------------

namespace
{

// ---- creation steps ----------------------------------------------------------------

// The record of a new window: class, styles, text, and its parent or owner.
Window* NewWindowRecord(WindowClass* cls, DWORD exStyle, const char* windowName, DWORD style,
                        Window* parent, HMENU menu, HINSTANCE instance)
{
    Window* w = new Window();
    w->alive = true;
    w->serial = ++gWin.nextSerial;
    w->cls = cls;
    w->kind = cls->kind;
    // Copied from the class, so one window can be given another procedure without touching the
    // rest, and a later change to the class's procedure reaches only windows made after it.
    w->proc = cls->proc;
    w->style = style;
    w->exStyle = exStyle;
    w->instance = instance;
    w->text = windowName != nullptr ? windowName : "";
    // True even under WS_DISABLED: SendCreateMessages then calls EnableWindow, which acts and
    // sends WM_ENABLE only when the state really changes.
    w->enabled = true;
    // A window has a parent or an owner, never both. Under WS_CHILD the menu argument is the
    // control id; otherwise the owner is the top level of the window passed in, even if that was a
    // child.
    if (style & WS_CHILD) {
        w->parent = parent;
        w->id = (int)(intptr_t)menu;
    } else {
        w->owner = parent != nullptr ? TopLevelOf(parent) : nullptr;
    }
    // Comes last because FrameOf reads the kind, the styles and the parent set above.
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
        h->win = w;
        // Tells the toolkit that painting covers every pixel of the host, so it does not clear the
        // background beforehand.
        h->setAttribute(Qt::WA_OpaquePaintEvent);
        h->setFocusPolicy(Qt::NoFocus);
        h->setMouseTracking(false);
        w->widget = h;
        w->deliver = &Hosted<QWidget>::Deliver;
    } else {
        w->widget = CreateControlWidget(w, parentWidget);
    }
    w->widget->setProperty(kWindowProperty, QVariant::fromValue<void*>(w));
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
        // Asking for winId makes the toolkit create the native window; until then windowHandle()
        // is null and there would be nothing to tie the two together with.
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
    // Listed before any message is sent, since LiveWindow accepts only listed windows and the
    // handlers will use the new handle.
    gWin.windows.push_back(w);
    if (w->parent != nullptr) {
        w->parent->children.push_back(w);
    }
    // The bar must exist before the geometry is set, so that the first client size already leaves
    // room for it.
    if (w->style & WS_VSCROLL) {
        AttachOwnScrollBar(w);
    }
    // No WM_SIZE here: the window has not had WM_CREATE yet. The size is recorded silently and
    // SendCreateMessages reports it afterwards.
    SetGeometry(w, x, y, width, height, false);
    w->clientSize = ClientSize(w);
    if (w->kind == KIND_HOST) {
        InvalidateRect(w, nullptr, TRUE);
    }
}

// WM_CREATE, then WM_SIZE, then the disabled and visible states the styles ask for.
// False when WM_CREATE refused the window (it is destroyed then) or destroyed it.
bool SendCreateMessages(Window* w, const CREATESTRUCT& cs)
{
    if (SendMessage(w, WM_CREATE, 0, (LPARAM)&cs) == -1) {
        DestroyWindow(w);
        return false;
    }
    // The handler may have destroyed the window itself. The record outlives that, so the flag can
    // still be read.
    if (!w->alive) {
        return false;
    }
    SendMessage(w, WM_SIZE, SIZE_RESTORED,
                MAKELPARAM((WORD)w->clientSize.width(), (WORD)w->clientSize.height()));
    if (w->style & WS_DISABLED) {
        EnableWindow(w, FALSE);
    }
    if (w->style & WS_VISIBLE) {
        ShowWindow(w, SW_SHOW);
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
    // Control names are tried first; KIND_HOST here means "not a control", and only then must the
    // class have been registered.
    WindowKind kind = ControlKindOfClass(className);
    WindowClass* cls = kind == KIND_HOST ? FindClass(className) : ControlClass(kind, className);
    if (cls == nullptr) {
        return nullptr;
    }
    Window* parent = LiveWindow(parentHwnd);
    // The desktop has no widget to hold others, so naming it as parent counts as naming none: fine
    // for a top-level window, but a WS_CHILD window is refused just below.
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
    // Lives on this stack frame, so a WM_CREATE handler must copy whatever it wants to keep from
    // it.
    CREATESTRUCT cs = {param, instance, menu,        parentHwnd, height,    width,
                       y,     x,        (LONG)style, windowName, className, exStyle};
    return SendCreateMessages(w, cs) ? w : nullptr;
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
    // A handler that destroys its own window during WM_DESTROY comes back here and gets TRUE,
    // without a second round of messages.
    if (w->destroying) {
        return TRUE;
    }
    w->destroying = true;
    // Owned top-level windows go first, as their owner's end would leave them stranded.
    std::vector<Window*> owned;
    // Collected first, because destroying a window removes it from the list being walked. If an
    // earlier one's handler has already destroyed a later one, LiveWindow refuses it and the loop
    // goes on.
    for (Window* o : gWin.windows) {
        if (o->owner == w && o->parent == nullptr) {
            owned.push_back(o);
        }
    }
    for (Window* o : owned) {
        DestroyWindow(o);
    }
    if (w->widget != nullptr) {
        MoveFocusOutOf(w);
        w->widget->hide();
    }
    SendDestroyTree(w);
    // Read only after the destroy messages: if the widget was detached meanwhile, this is null and
    // nothing is left to delete.
    QWidget* widget = w->widget;
    FreeTree(w);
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

// ---- showing and placing -----------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return FALSE;
    }
    // The answer is the state before the call, not success: showing a hidden window returns FALSE.
    BOOL wasShown = w->shown ? TRUE : FALSE;
    if (command == SW_HIDE) {
        if (w->shown) {
            w->shown = false;
            MoveFocusOutOf(w);
            w->widget->hide();
            SendMessage(w, WM_SHOWWINDOW, FALSE, 0);
        }
        return wasShown;
    }
    // The record has its own shown flag, so WM_SHOWWINDOW is sent only on a real change; showing a
    // shown window again still activates it.
    if (!w->shown) {
        w->shown = true;
        SendMessage(w, WM_SHOWWINDOW, TRUE, 0);
        if (w->kind == KIND_HOST) {
            InvalidateRect(w, nullptr, TRUE);
        }
    }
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
    // Every parent must be shown as well, so a shown control on a hidden page counts as invisible.
    // Owners play no part.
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
    // Only hosts draw through the invalid region. Without repaint, RelayoutClient still
    // invalidates any area the window has gained.
    if (repaint && w->kind == KIND_HOST) {
        InvalidateRect(w, nullptr, TRUE);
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
            // For a child window the topmost values are ignored, and its place among its siblings
            // stays as it is.
            if (w->parent == nullptr) {
                bool on = insertAfter == HWND_TOPMOST;
                if (on) {
                    w->exStyle |= WS_EX_TOPMOST;
                } else {
                    w->exStyle &= ~WS_EX_TOPMOST;
                }
                // Changing a window flag hides the widget; it comes back as it was.
                bool visible = w->widget->isVisible();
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
            // Both must share a parent, since the toolkit orders only siblings. The window ends up
            // directly beneath the one named.
            if (after->widget != nullptr && after->parent == w->parent) {
                w->widget->stackUnder(after->widget);
            }
        }
    }
    if (!(flags & SWP_NOMOVE) || !(flags & SWP_NOSIZE)) {
        QRect g = w->widget->geometry();
        // For a top-level widget pos() includes the window frame and geometry() does not. Feeding
        // back the latter would shift the window by its frame on each call that only changes its
        // size.
        QPoint pos = w->parent != nullptr ? g.topLeft() : w->widget->pos();
        int nx = (flags & SWP_NOMOVE) ? pos.x() : x;
        int ny = (flags & SWP_NOMOVE) ? pos.y() : y;
        int ncx = (flags & SWP_NOSIZE) ? g.width() : width;
        int ncy = (flags & SWP_NOSIZE) ? g.height() : height;
        SetGeometry(w, nx, ny, ncx, ncy);
    }
    if (flags & SWP_SHOWWINDOW) {
        ShowWindow(w, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    } else if (flags & SWP_HIDEWINDOW) {
        ShowWindow(w, SW_HIDE);
    }
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || rect == nullptr) {
        return FALSE;
    }
    // The right and bottom edges given out are exclusive. They are computed as left + width
    // because QRect::right() is one less: left 10 and width 100 give 110, not 109.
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
    if (w == nullptr || point == nullptr || w->widget == nullptr) {
        // On the desktop, client and screen coordinates are the same, so the point is left as it
        // is and the call succeeds.
        return w != nullptr && w->kind == KIND_DESKTOP;
    }
    // With the widget at (100, 50) on screen and a frame of 2, client point (5, 5) becomes (107,
    // 57). ScreenToClient takes the same two steps in reverse.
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
    QPoint p = w->widget->mapFromGlobal(QPoint(point->x, point->y)) - ClientOrigin(w);
    point->x = p.x();
    point->y = p.y();
    return TRUE;
}

HWND GetDesktopWindow()
{
    // Filled on first use. The desktop never gets a widget, so calls that need one refuse it,
    // while the rectangle calls answer with the primary screen.
    if (!gWin.desktopReady) {
        gWin.desktop.alive = true;
        gWin.desktop.kind = KIND_DESKTOP;
        gWin.desktop.enabled = true;
        gWin.desktop.shown = true;
        gWin.desktopReady = true;
    }
    return &gWin.desktop;
}

HWND GetParent(HWND hwnd)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr) {
        return nullptr;
    }
    // A top-level window reports its owner here, so a result doesn't prove that the window is a
    // child.
    return w->parent != nullptr ? w->parent : w->owner;
}

HWND GetActiveWindow()
{
    QWidget* active = QApplication::activeWindow();
    Window* w = active != nullptr ? WindowOfWidget(active) : nullptr;
    return w != nullptr ? TopLevelOf(w) : nullptr;
}

HWND GetForegroundWindow()
{
    return GetActiveWindow();
}

BOOL SetForegroundWindow(HWND hwnd)
{
    Window* w = TopLevelOf(LiveWindow(hwnd));
    if (w == nullptr || w->widget == nullptr) {
        return FALSE;
    }
    ActivateTopLevel(w);
    return TRUE;
}

// ---- text --------------------------------------------------------------------------

BOOL SetWindowText(HWND hwnd, const char* text)
{
    if (LiveWindow(hwnd) == nullptr) {
        return FALSE;
    }
    // Sent as a message so that a control or a replaced procedure can handle the text its own way;
    // a null text is passed on as an empty string.
    return (BOOL)SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)(text != nullptr ? text : ""));
}

int GetWindowText(HWND hwnd, char* out, int size)
{
    // Ended first, so the caller holds an empty string even when the handle is dead.
    if (out != nullptr && size > 0) {
        out[0] = '\0';
    }
    if (LiveWindow(hwnd) == nullptr) {
        return 0;
    }
    return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)out);
}

int GetWindowTextLength(HWND hwnd)
{
    if (LiveWindow(hwnd) == nullptr) {
        return 0;
    }
    // DefWindowProc answers in UTF-8 bytes without the NUL, so a buffer for GetWindowText needs
    // one more.
    return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

// ---- focus and enabling ------------------------------------------------------------

HWND GetFocus()
{
    QWidget* focus = QApplication::focusWidget();
    // With no widget focused, the active window stands in for it, so the result may be a top-level
    // window.
    if (focus == nullptr) {
        focus = QApplication::activeWindow();
    }
    return focus != nullptr ? WindowOfWidget(focus) : nullptr;
}

HWND SetFocus(HWND hwnd)
{
    // Taken before anything changes, as activating the window below may already move the focus.
    HWND previous = GetFocus();
    if (hwnd == nullptr) {
        if (QWidget* focus = QApplication::focusWidget()) {
            focus->clearFocus();
        }
        return previous;
    }
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return nullptr;
    }
    Window* top = TopLevelOf(w);
    // The top-level window is activated before the focus is set inside it, but only if it is
    // visible; a hidden one is not brought up just by this call.
    if (top->widget != nullptr && QApplication::activeWindow() != top->widget &&
        top->widget->isVisible()) {
        top->widget->activateWindow();
        QApplication::setActiveWindow(top->widget);
    }
    w->widget->setFocus(Qt::OtherFocusReason);
    return previous;
}

BOOL EnableWindow(HWND hwnd, BOOL enable)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return FALSE;
    }
    // Returns whether the window was disabled before, which lets a caller restore that state
    // later. A repeated call with the same state sends no message.
    BOOL wasDisabled = w->enabled ? FALSE : TRUE;
    bool on = enable != FALSE;
    if (w->enabled != on) {
        w->enabled = on;
        w->widget->setEnabled(on);
        if (on) {
            w->style &= ~WS_DISABLED;
        } else {
            w->style |= WS_DISABLED;
        }
        SendMessage(w, WM_ENABLE, on ? TRUE : FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = LiveWindow(hwnd);
    // Looks at the window's own flag only; a disabled parent does not show here.
    return w != nullptr && w->enabled ? TRUE : FALSE;
}

// ---- per-window and per-class values ------------------------------------------------

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    // Returns the former value, but 0 also stands for a dead handle or an unknown index. Writing a
    // style changes the record alone: the widget's flags and the stored frame width stay as they
    // were.
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->kind == KIND_DESKTOP) {
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
        case GWLP_WNDPROC:
            old = (LONG_PTR)w->proc;
            // A null procedure is ignored, so a window always keeps one to call. The old one
            // returned is what a replacement passes to CallWindowProc for messages it leaves
            // alone.
            if (value != 0) {
                w->proc = (WNDPROC)value;
            }
            break;
        case GWLP_USERDATA:
            old = w->userData;
            w->userData = value;
            break;
        case DWLP_USER:
            old = w->dialogUser;
            w->dialogUser = value;
            break;
        case GWLP_ID:
            old = w->id;
            w->id = (int)value;
            break;
        case GWL_STYLE:
            old = (LONG_PTR)w->style;
            w->style = (DWORD)value;
            break;
        case GWL_EXSTYLE:
            old = (LONG_PTR)w->exStyle;
            w->exStyle = (DWORD)value;
            break;
        case GWLP_HINSTANCE:
            old = (LONG_PTR)w->instance;
            w->instance = (HINSTANCE)value;
            break;
        default: break;
    }
    return old;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr) {
        return 0;
    }
    switch (index) {
        case GWLP_WNDPROC: return (LONG_PTR)w->proc;
        case GWLP_USERDATA: return w->userData;
        case DWLP_USER: return w->dialogUser;
        case GWLP_ID: return w->id;
        case GWL_STYLE: return (LONG_PTR)w->style;
        case GWL_EXSTYLE: return (LONG_PTR)w->exStyle;
        case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
        default: return 0;
    }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (proc == nullptr) {
        return 0;
    }
    return CallProc(proc, hwnd, message, wParam, lParam);
}

LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    // Writes to the class record, so the change is shared by every window of the class. The
    // desktop has no class and gets 0.
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->cls == nullptr) {
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
        case GCLP_HBRBACKGROUND:
            old = (LONG_PTR)w->cls->brush;
            w->cls->brush = (HBRUSH)value;
            break;
        case GCLP_HCURSOR:
            old = (LONG_PTR)w->cls->cursor;
            w->cls->cursor = (HCURSOR)value;
            break;
        case GCLP_HICON:
            old = (LONG_PTR)w->cls->icon;
            w->cls->icon = (HICON)value;
            break;
        case GCLP_WNDPROC:
            old = (LONG_PTR)w->cls->proc;
            if (value != 0) {
                w->cls->proc = (WNDPROC)value;
            }
            break;
        default: break;
    }
    return old;
}

LONG_PTR GetClassLongPtr(HWND hwnd, int index)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->cls == nullptr) {
        return 0;
    }
    switch (index) {
        case GCLP_HBRBACKGROUND: return (LONG_PTR)w->cls->brush;
        case GCLP_HCURSOR: return (LONG_PTR)w->cls->cursor;
        case GCLP_HICON: return (LONG_PTR)w->cls->icon;
        case GCLP_WNDPROC: return (LONG_PTR)w->cls->proc;
        default: return 0;
    }
}

HCURSOR LoadCursor(HINSTANCE, const char*)
{
    // One arrow serves every request, whatever name is asked for.
    return &gArrow;
}

HICON LoadIcon(HINSTANCE, UINT id)
{
    // Kept for the life of the process, so a handle stays valid and loading the same id again adds
    // nothing.
    static std::vector<Icon*> icons;
    for (Icon* i : icons) {
        if (i->id == id) {
            return i;
        }
    }
    Icon* icon = new Icon{id};
    icons.push_back(icon);
    return icon;
}

// ---- default handling --------------------------------------------------------------

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr) {
        return 0;
    }
    switch (message) {
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (BeginPaint(hwnd, &ps) != nullptr) {
                EndPaint(hwnd, &ps);
            }
            return 0;
        }
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_F4) {
                Window* top = TopLevelOf(w);
                // Posted, not sent, so the key message is finished before the window can go. It is
                // the top-level window that closes, even when a child had the key.
                PostMessage(top, WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_SETTEXT:
            w->text = lParam != 0 ? (const char*)lParam : "";
            if (w->parent == nullptr && w->widget != nullptr) {
                w->widget->setWindowTitle(QString::fromUtf8(w->text.c_str()));
            }
            return TRUE;
        case WM_GETTEXT: return CopyText(w->text, (char*)lParam, (int)wParam);
        case WM_GETTEXTLENGTH: return (LRESULT)w->text.size();
        case WM_SETFONT:
            w->font = (HFONT)wParam;
            // A host only remembers the font for WM_GETFONT, while a control's widget is given it
            // at once. A null font is recorded but leaves the widget's font alone.
            if (w->widget != nullptr && w->kind != KIND_HOST && wParam != 0) {
                w->widget->setFont(PlatformFontOf((HFONT)wParam));
            }
            return 0;
        case WM_GETFONT: return (LRESULT)w->font;
        case WM_MOUSEWHEEL:
            // An unhandled wheel message climbs one parent at a time, each parent's procedure
            // having its chance, and ends with 0 at the top-level window.
            if (w->parent != nullptr) {
                return SendMessage(w->parent, message, wParam, lParam);
            }
            return 0;
        default: return 0;
    }
}
