// The session's keyboard filter: a message-filter hook that turns the answer keys, the
// arrows and Space into commands of the session dialog while a test state runs, and
// hands the arrows to the result viewer.
#include "platform/hooks.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/window.h"
#include "session/module.h"
#include "session/session.h"

struct KeyCommand {
    UINT key;
    int command;
};
static const KeyCommand kKeyCommands[] = {
    {VK_UP, kCmdCursorUp},         {VK_DOWN, kCmdCursorDown},
    {VK_SPACE, kCmdUnanswered},    {'0', kCmdAnswer0},
    {VK_NUMPAD0, kCmdAnswer0},     {'1', kCmdAnswer1},
    {VK_NUMPAD0 + 1, kCmdAnswer1}, {'2', kCmdAnswer2},
    {VK_NUMPAD0 + 2, kCmdAnswer2}, {'3', kCmdAnswer3},
    {VK_NUMPAD0 + 3, kCmdAnswer3}, {'4', kCmdAnswer4},
    {VK_NUMPAD0 + 4, kCmdAnswer4},
};

// The command of virtual key `key`, or 0 for a key that is passed on.
static int CommandOfKey(WPARAM key)
{
    for (const KeyCommand& k : kKeyCommands) {
        if (key == k.key) {
            return k.command;
        }
    }
    return 0;
}

// A key of a test state: 1 when it became a command (and is swallowed).
static int FilterTestKey(const MSG* msg)
{
    int command = CommandOfKey(msg->wParam);
    if (command == 0) {
        return 0;
    }
    // Posted, so that the command is handled after the key has been swallowed.
    PostMessage(gSession.dialogWindow, WM_COMMAND, (WPARAM)command, 0);
    return 1;
}

// Up and Down on the result viewer go straight to the viewer's procedure.
static int FilterViewerKey(const MSG* msg)
{
    if (msg->hwnd == nullptr || msg->hwnd != gSession.viewer ||
        (msg->wParam != VK_UP && msg->wParam != VK_DOWN)) {
        return 0;
    }
    WNDPROC proc = (WNDPROC)GetWindowLongPtr(msg->hwnd, GWLP_WNDPROC);
    if (proc != nullptr) {
        CallWindowProc(proc, msg->hwnd, msg->message, msg->wParam, msg->lParam);
    }
    return 1;
}

LRESULT SessionKeyFilter(int code, WPARAM wParam, LPARAM lParam)
{
    const MSG* msg = (const MSG*)lParam;
    if (code == MSGF_DIALOGBOX && gModule.filterSuspended == kFilterNotSuspended &&
        msg != nullptr && msg->message == WM_KEYDOWN) {
        switch (gSession.state) {
            case Instructions:
            case ItemPages:
            case ManualEntry:
                if (FilterTestKey(msg)) {
                    return 1;
                }
                break;
            case ResultView:
                if (FilterViewerKey(msg)) {
                    return 1;
                }
                break;
            default: break;
        }
    }
    return CallNextHookEx(gSession.filterHook, code, wParam, lParam);
}
