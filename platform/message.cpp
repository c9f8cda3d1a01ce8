// The message queue and loop, and the routing of toolkit input into messages.
//
// One queue holds posted messages and input in arrival order. While a message loop runs
// (GetMessage, or a dialog's modal loop), keys and clicks on our widgets are queued and
// come out of the loop, which translates accelerators or runs the dialog manager before
// dispatching. When no loop runs they are handled at once. A control's own procedure hands
// the original toolkit event to its widget, so subclassing sees the key before the widget.
// When a toolkit loop that is not ours runs (a message box), a posted pump event lets it
// dispatch what is queued and paint, as a modal loop of any kind would.
#include "platform/message.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "platform/keys.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/window_frame_internal.h"
#include "platform/window_internal.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <deque>

namespace
{

// A toolkit input event kept for its message, to be handed to a control's widget.
struct InputEvent {
    HWND hwnd;
    UINT message;
    LPARAM lParam;
    QEvent::Type type;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    bool autoRepeat;
    bool delivered;
};
typedef std::shared_ptr<InputEvent> InputPtr;

struct QueuedMessage {
    MSG msg;
    InputPtr input;
};

struct MessageState {
    std::deque<QueuedMessage> queue;
    bool quitPending;
    int quitCode;
    // True while GetMessage or PeekMessage lets the toolkit deliver events and no program
    // code runs above it: the loop itself will look at the queue.
    bool waiting;
    int programDepth;
    bool mainLoop;                 // GetMessage has been called and has not yet returned WM_QUIT
    InputPtr retrieved;            // input of the message last taken off the queue
    std::vector<InputPtr> current; // input whose message is being dispatched
    bool hookModifiersSet;
    Qt::KeyboardModifiers hookModifiers; // while the keyboard hooks see a key
    bool pumpPosted;
    QObject* pump;
    unsigned serial;
    Window* focus;
    bool discarding; // DiscardPendingInput drops the presses the toolkit delivers
};
MessageState gMsg = {};

const QEvent::Type kPumpEvent = (QEvent::Type)QEvent::registerEventType();

void DrainQueue();

class Pump : public QObject
{
  protected:
    bool event(QEvent* e) override
    {
        if (e->type() != kPumpEvent) {
            return QObject::event(e);
        }
        gMsg.pumpPosted = false;
        if (!gMsg.waiting) {
            DrainQueue();
        }
        return true;
    }
};

bool LoopRunning()
{
    return gMsg.mainLoop || InnermostModalDialog() != nullptr;
}

// What a loop does with a message it took: the innermost modal dialog's filter and
// dialog manager first, then translation and dispatch.
void RouteTaken(MSG* m)
{
    if (Window* dialog = InnermostModalDialog()) {
        if (CallMsgFilter(m, MSGF_DIALOGBOX)) {
            return;
        }
        if (IsDialogMessage(HandleOf(dialog), m)) {
            return;
        }
    }
    TranslateMessage(m);
    DispatchMessage(m);
}

// Dispatches what is queued now (not what handlers queue meanwhile), then paints.
void DrainQueue()
{
    size_t count = gMsg.queue.size();
    while (count-- > 0 && !gMsg.queue.empty()) {
        QueuedMessage q = gMsg.queue.front();
        gMsg.queue.pop_front();
        gMsg.retrieved = q.input;
        RouteTaken(&q.msg);
    }
    std::vector<Window*> painted;
    while (Window* w = NextWindowToPaint()) {
        if (std::find(painted.begin(), painted.end(), w) != painted.end()) {
            break;
        }
        painted.push_back(w);
        MSG m = {HandleOf(w), WM_PAINT, 0, 0};
        DispatchMessage(&m);
    }
    if (!gMsg.queue.empty()) {
        WakeMessageLoop();
    }
}

// Queues an input message; it is handled now only when no loop runs or waits (GetMessage,
// PeekMessage, a modal loop) and no program code is running.
void QueueInput(const QueuedMessage& q)
{
    gMsg.queue.push_back(q);
    if (LoopRunning() || gMsg.programDepth > 0 || gMsg.waiting) {
        WakeMessageLoop();
    } else {
        DrainQueue();
    }
}

bool RouteKey(Window* w, QKeyEvent* e)
{
    UINT vk = VirtualKeyFromToolkit(e->key(), (unsigned)e->modifiers());
    if (vk == 0) {
        return false;
    }
    bool up = e->type() == QEvent::KeyRelease;
    bool alt = (e->modifiers() & Qt::AltModifier) != 0;
    UINT message;
    if (alt || vk == VK_F10) {
        message = up ? WM_SYSKEYUP : WM_SYSKEYDOWN;
    } else {
        message = up ? WM_KEYUP : WM_KEYDOWN;
    }
    gMsg.serial = (gMsg.serial + 1) & 0xFF;
    LPARAM flags = 1 | ((LPARAM)gMsg.serial << 16);
    if (alt) {
        flags |= KF_ALTDOWN_BIT;
    }
    if (e->isAutoRepeat()) {
        flags |= KF_REPEAT_BIT;
    }
    if (up) {
        flags |= KF_UP_BIT;
    }
    bool savedSet = gMsg.hookModifiersSet;
    Qt::KeyboardModifiers saved = gMsg.hookModifiers;
    gMsg.hookModifiersSet = true;
    gMsg.hookModifiers = e->modifiers();
    bool swallowed = CallKeyboardHooks(vk, flags);
    gMsg.hookModifiersSet = savedSet;
    gMsg.hookModifiers = saved;
    e->accept();
    if (swallowed || !w->alive) {
        return true;
    }
    InputPtr in = std::make_shared<InputEvent>(InputEvent{HandleOf(w), message, flags, e->type(),
                                                          e->key(), e->modifiers(), e->text(),
                                                          e->isAutoRepeat(), false});
    QueueInput(QueuedMessage{{HandleOf(w), message, vk, flags}, in});
    return true;
}

WPARAM MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton) {
        keys |= MK_LBUTTON;
    }
    if (buttons & Qt::RightButton) {
        keys |= MK_RBUTTON;
    }
    if (modifiers & Qt::ShiftModifier) {
        keys |= MK_SHIFT;
    }
    if (modifiers & Qt::ControlModifier) {
        keys |= MK_CONTROL;
    }
    return keys;
}

bool RouteMouse(Window* w, QMouseEvent* e)
{
    UINT message = 0;
    bool left = e->button() == Qt::LeftButton;
    bool right = e->button() == Qt::RightButton;
    switch (e->type()) {
        case QEvent::MouseButtonPress:
            message = left ? WM_LBUTTONDOWN : right ? WM_RBUTTONDOWN : 0;
            break;
        case QEvent::MouseButtonDblClick:
            if (left) {
                message = (w->cls->style & CS_DBLCLKS) ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
            }
            break;
        case QEvent::MouseButtonRelease:
            message = left ? WM_LBUTTONUP : right ? WM_RBUTTONUP : 0;
            break;
        case QEvent::MouseMove: message = WM_MOUSEMOVE; break;
        default: break;
    }
    if (message == 0) {
        return true;
    }
    QPoint p = e->position().toPoint() - ClientOrigin(w);
    LPARAM lp = MAKELPARAM((WORD)(int16_t)p.x(), (WORD)(int16_t)p.y());
    QueueInput(QueuedMessage{{HandleOf(w), message, MouseKeys(e->buttons(), e->modifiers()), lp},
                             nullptr});
    return true;
}

bool RouteWheel(Window* w, QWheelEvent* e)
{
    Window* target = LiveWindow(GetFocus());
    if (target == nullptr || target->kind != KIND_HOST) {
        target = w;
    }
    int delta = e->angleDelta().y();
    if (delta == 0) {
        return true;
    }
    QPoint global = e->globalPosition().toPoint();
    WPARAM wp = MAKEWPARAM((WORD)MouseKeys(e->buttons(), e->modifiers()), (WORD)(int16_t)delta);
    LPARAM lp = MAKELPARAM((WORD)(int16_t)global.x(), (WORD)(int16_t)global.y());
    QueueInput(QueuedMessage{{HandleOf(target), WM_MOUSEWHEEL, wp, lp}, nullptr});
    return true;
}

// A key press, button press or wheel turn: what DiscardPendingInput drops.
bool IsPressEvent(const QEvent* e)
{
    switch (e->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel: return true;
        default: return false;
    }
}

bool IsPressMessage(UINT message)
{
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_CHAR:
        case WM_SYSCHAR:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN:
        case WM_MOUSEWHEEL: return true;
        default: return false;
    }
}

// Shows what the toolkit asks for of a host window: the part of its border and of its
// retained client image inside the exposed area, so a repaint of some client lines
// copies those lines alone.
void PaintHost(Window* w, QWidget* widget, const QRegion& exposed)
{
    QPainter p(widget);
    const QRect client(ClientOrigin(w), ClientSize(w));
    if (w->frame > 0) {
        const QRegion border = exposed - client;
        if (!border.isEmpty()) {
            // The painter is clipped to the exposed area already.
            for (const QRect& r : border) {
                p.fillRect(r, QColor(212, 208, 200));
            }
            p.setPen(QColor(64, 64, 64));
            p.drawRect(widget->rect().adjusted(0, 0, -1, -1));
        }
    }
    const QRegion shownPart = exposed & (client & QRect(ClientOrigin(w), w->surface.size()));
    for (const QRect& r : shownPart) {
        p.drawImage(r.topLeft(), w->surface, r.translated(-ClientOrigin(w)));
    }
}

} // namespace

// ---- program calls -----------------------------------------------------------------

bool EnterProgramCode()
{
    bool saved = gMsg.waiting;
    gMsg.waiting = false;
    ++gMsg.programDepth;
    return saved;
}

void LeaveProgramCode(bool saved)
{
    --gMsg.programDepth;
    gMsg.waiting = saved;
}

LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (proc == nullptr) {
        return 0;
    }
    bool saved = EnterProgramCode();
    LRESULT r = proc(hwnd, message, wParam, lParam);
    LeaveProgramCode(saved);
    return r;
}

void WakeMessageLoop()
{
    if (gMsg.pumpPosted || qApp == nullptr) {
        return;
    }
    if (gMsg.pump == nullptr) {
        gMsg.pump = new Pump();
    }
    gMsg.pumpPosted = true;
    QCoreApplication::postEvent(gMsg.pump, new QEvent(kPumpEvent));
}

void DropMessagesOf(Window* w)
{
    auto& q = gMsg.queue;
    q.erase(std::remove_if(q.begin(), q.end(),
                           [w](const QueuedMessage& m) { return m.msg.hwnd == w->handle; }),
            q.end());
    if (gMsg.focus == w) {
        gMsg.focus = nullptr;
    }
}

Qt::KeyboardModifiers CurrentKeyModifiers()
{
    if (gMsg.hookModifiersSet) {
        return gMsg.hookModifiers;
    }
    if (!gMsg.current.empty()) {
        return gMsg.current.back()->modifiers;
    }
    if (gMsg.retrieved) {
        return gMsg.retrieved->modifiers;
    }
    return QGuiApplication::keyboardModifiers();
}

bool DeliverCurrentInput(Window* w)
{
    if (gMsg.current.empty() || w->widget == nullptr || w->deliver == nullptr) {
        return false;
    }
    InputPtr in = gMsg.current.back();
    if (in->hwnd != w->handle || in->delivered) {
        return false;
    }
    in->delivered = true;
    QString text = in->text;
    if (w->kind == KIND_EDIT && (w->style & ES_UPPERCASE)) {
        text = text.toUpper();
    }
    QKeyEvent e(in->type, in->key, in->modifiers, text, in->autoRepeat);
    w->deliver(w->widget, &e);
    return true;
}

// ---- toolkit events ----------------------------------------------------------------

bool RouteWidgetEvent(Window* w, QWidget* widget, QEvent* e)
{
    if (!w->alive) {
        return false;
    }
    if (gMsg.discarding && IsPressEvent(e)) {
        e->accept();
        return true;
    }
    // A disabled window (an owner while its modal dialog runs) gets no input: the
    // toolkit's own handling drops it.
    if (!widget->isEnabled() && (dynamic_cast<QInputEvent*>(e) != nullptr)) {
        return false;
    }
    switch (e->type()) {
        case QEvent::ShortcutOverride:
            // Our keys are never toolkit shortcuts: mnemonics and accelerators are ours.
            e->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return RouteKey(w, static_cast<QKeyEvent*>(e));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            if (w->kind == KIND_HOST) {
                return RouteMouse(w, static_cast<QMouseEvent*>(e));
            }
            return false;
        case QEvent::Wheel:
            if (w->kind == KIND_HOST) {
                return RouteWheel(w, static_cast<QWheelEvent*>(e));
            }
            return false;
        case QEvent::Paint:
            if (w->kind == KIND_HOST) {
                PaintHost(w, widget, static_cast<QPaintEvent*>(e)->region());
                return true;
            }
            return false;
        case QEvent::Close:
            if (w->parent == nullptr) {
                e->ignore();
                if (Window* target = CloseRequestTarget(w)) {
                    SendMessage(HandleOf(target), WM_CLOSE, 0, 0);
                }
                return true;
            }
            return false;
        default: return false;
    }
}

void AfterWidgetEvent(Window* w, QWidget*, QEvent* e)
{
    if (!w->alive) {
        return;
    }
    switch (e->type()) {
        case QEvent::FocusIn: {
            Window* previous = gMsg.focus;
            gMsg.focus = w;
            SendMessage(HandleOf(w), WM_SETFOCUS, (WPARAM)HandleOf(previous), 0);
            break;
        }
        case QEvent::FocusOut:
            if (gMsg.focus == w) {
                gMsg.focus = nullptr;
            }
            SendMessage(HandleOf(w), WM_KILLFOCUS, (WPARAM)GetFocus(), 0);
            break;
        case QEvent::Resize: RelayoutClient(w, true); break;
        case QEvent::WindowActivate: PassActivationToModal(w); break;
        case QEvent::Show:
            MakeTransientForOwner(w);
            if (w->kind == KIND_HOST) {
                WakeMessageLoop();
            }
            break;
        default: break;
    }
}

// ---- the queue ---------------------------------------------------------------------

int TakeMessage(MSG* msg, bool wait, bool remove)
{
    for (;;) {
        if (gMsg.programDepth == 0) {
            // Widgets of destroyed windows go once no handler of theirs can be running,
            // and their records once no modal loop holds one either.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            if (InnermostModalDialog() == nullptr) {
                ReapDestroyedWindows();
            }
        }
        if (!gMsg.queue.empty()) {
            QueuedMessage q = gMsg.queue.front();
            if (remove) {
                gMsg.queue.pop_front();
            }
            gMsg.retrieved = q.input;
            *msg = q.msg;
            return 1;
        }
        if (gMsg.quitPending) {
            *msg = MSG{nullptr, WM_QUIT, (WPARAM)(intptr_t)gMsg.quitCode, 0};
            if (remove) {
                gMsg.quitPending = false;
            }
            return 2;
        }
        if (Window* w = NextWindowToPaint()) {
            gMsg.retrieved.reset();
            *msg = MSG{HandleOf(w), WM_PAINT, 0, 0};
            return 1;
        }
        if (!wait) {
            return 0;
        }
        bool saved = gMsg.waiting;
        gMsg.waiting = true;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        gMsg.waiting = saved;
    }
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->kind == KIND_DESKTOP) {
        return 0;
    }
    return CallProc(w->proc, hwnd, message, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (hwnd != nullptr && LiveWindow(hwnd) == nullptr) {
        return FALSE;
    }
    gMsg.queue.push_back(QueuedMessage{{hwnd, message, wParam, lParam}, nullptr});
    WakeMessageLoop();
    return TRUE;
}

BOOL GetMessage(MSG* msg, HWND, UINT, UINT)
{
    if (msg == nullptr) {
        return FALSE;
    }
    gMsg.mainLoop = true;
    if (TakeMessage(msg, true, true) == 2) {
        gMsg.mainLoop = false;
        return FALSE;
    }
    return TRUE;
}

BOOL PeekMessage(MSG* msg, HWND, UINT, UINT, UINT remove)
{
    if (msg == nullptr) {
        return FALSE;
    }
    bool saved = gMsg.waiting;
    gMsg.waiting = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    gMsg.waiting = saved;
    return TakeMessage(msg, false, (remove & PM_REMOVE) != 0) != 0 ? TRUE : FALSE;
}

BOOL TranslateMessage(const MSG* msg)
{
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) {
        return FALSE;
    }
    InputPtr in = gMsg.retrieved;
    if (!in || in->hwnd != msg->hwnd || in->lParam != msg->lParam || in->text.isEmpty()) {
        return FALSE;
    }
    QVector<uint> chars = in->text.toUcs4();
    if (chars.isEmpty()) {
        return FALSE;
    }
    UINT message = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    gMsg.queue.push_front(QueuedMessage{{msg->hwnd, message, chars[0], msg->lParam}, nullptr});
    WakeMessageLoop();
    return TRUE;
}

LRESULT DispatchMessage(const MSG* msg)
{
    if (msg == nullptr) {
        return 0;
    }
    Window* w = LiveWindow(msg->hwnd);
    InputPtr in;
    if (gMsg.retrieved && gMsg.retrieved->hwnd == msg->hwnd &&
        gMsg.retrieved->message == msg->message && gMsg.retrieved->lParam == msg->lParam) {
        in = gMsg.retrieved;
    }
    gMsg.retrieved.reset();
    if (w == nullptr || w->kind == KIND_DESKTOP) {
        return 0;
    }
    if (in) {
        gMsg.current.push_back(in);
    }
    LRESULT r = CallProc(w->proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (in) {
        gMsg.current.pop_back();
    }
    if (msg->message == WM_PAINT && w->alive) {
        // A procedure that does not paint must not be asked again and again.
        ValidateRect(HandleOf(w), nullptr);
    }
    return r;
}

void DiscardPendingInput()
{
    if (qApp == nullptr) {
        return;
    }
    // Marked as waiting so that the pump dispatches nothing while the toolkit delivers;
    // twice, since the window system's events reach the queue in one round and the
    // widgets in the next.
    bool saved = gMsg.waiting;
    gMsg.waiting = true;
    gMsg.discarding = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    gMsg.discarding = false;
    gMsg.waiting = saved;
    auto& q = gMsg.queue;
    q.erase(std::remove_if(q.begin(), q.end(),
                           [](const QueuedMessage& m) { return IsPressMessage(m.msg.message); }),
            q.end());
    if (!q.empty()) {
        WakeMessageLoop();
    }
}

void PostQuitMessage(int exitCode)
{
    gMsg.quitPending = true;
    gMsg.quitCode = exitCode;
    WakeMessageLoop();
}
