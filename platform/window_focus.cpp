// The keyboard focus and the enabled state of windows.
#include "platform/window.h"

#include "platform/message.h"
#include "platform/window_internal.h"

#include <QApplication>

// Before a child window is hidden or destroyed: the focus inside it goes to its
// top-level window, not to whichever widget the toolkit would pick next.
void MoveFocusOutOf(Window* w)
{
    QWidget* focus = QApplication::focusWidget();
    Window* top = TopLevelOf(w);
    // A top-level window is skipped, as it has no parent window to take the focus. The focus may
    // sit on a widget nested inside the window's own, so descendants count too.
    if (focus != nullptr && w->parent != nullptr && top->widget != nullptr &&
        (focus == w->widget || w->widget->isAncestorOf(focus))) {
        top->widget->setFocus(Qt::OtherFocusReason);
    }
}

// ---- focus and enabling ------------------------------------------------------------

HWND GetFocus()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr) {
        // With no focused widget, the active top-level window is reported as holding the focus.
        focus = QApplication::activeWindow();
    }
    return focus != nullptr ? HandleOf(WindowOfWidget(focus)) : nullptr;
}

HWND SetFocus(HWND hwnd)
{
    // Read before anything changes, because activation and setFocus both alter what GetFocus
    // reports.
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
    // Qt gives a widget the keyboard only while its top-level window is active, so activation
    // comes first. A hidden top-level window is not activated.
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
    BOOL wasDisabled = w->enabled ? FALSE : TRUE;
    bool on = enable != FALSE;
    // Enabling an already enabled window returns FALSE and sends no WM_ENABLE.
    if (w->enabled != on) {
        w->enabled = on;
        w->widget->setEnabled(on);
        if (on) {
            w->style &= ~WS_DISABLED;
        } else {
            w->style |= WS_DISABLED;
        }
        // Sent last, so a handler sees the flag, widget and style already agreeing.
        SendMessage(HandleOf(w), WM_ENABLE, on ? TRUE : FALSE, 0);
    }
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd)
{
    Window* w = LiveWindow(hwnd);
    // Reads the window's own flag only; a disabled parent does not change the answer.
    return w != nullptr && w->enabled ? TRUE : FALSE;
}
