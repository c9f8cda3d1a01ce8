// The message queue and loop: posted messages in order and after the current handler,
// WM_PAINT last, WM_QUIT with its exit code, input queued while a loop runs, accelerator
// translation in the loop, and the keyboard hook first in line.
#include "platform/accel.h"
#include "platform/controls.h"
#include "platform/hooks.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Tests drive a real message loop and compare the order of events with an expected list. LoopProc
// appends each message of interest to this log, and a WM_USER + n message also runs step n of the
// current script, which may post more messages, type keys or quit. The Loop fixture gives each
// test a fresh window and an empty log, and RunLoop pumps messages until WM_QUIT.
std::vector<std::string> gLog;
// Global because the scripts are lambdas stored in a plain function pointer, which can't capture a
// window.
HWND gWindow = nullptr;

std::string Name(UINT message, WPARAM wParam)
{
    switch (message) {
        case WM_KEYDOWN: return "down " + std::to_string(wParam);
        case WM_SYSKEYDOWN: return "sysdown " + std::to_string(wParam);
        case WM_CHAR: return "char " + std::to_string(wParam);
        // Shows the command id, then the high word, which is 1 when an accelerator sent the
        // command: id 63 gives "command 63/1".
        case WM_COMMAND:
            return "command " + std::to_string(LOWORD(wParam)) + "/" +
                   std::to_string(HIWORD(wParam));
        case WM_PAINT: return "paint";
        default: return "user " + std::to_string(message - WM_USER);
    }
}

// Runs the script message by message: WM_USER + n runs step n.
void (*gScript)(int step) = nullptr;

LRESULT LoopProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_CHAR:
        case WM_COMMAND:
        case WM_PAINT: gLog.push_back(Name(message, wParam)); break;
        default:
            if (message >= WM_USER && message < WM_USER + 100) {
                gLog.push_back("user " + std::to_string(message - WM_USER));
                if (gScript != nullptr) {
                    gScript((int)(message - WM_USER));
                }
                // The closing entry makes nesting visible: a message handled while the script
                // still ran would be logged between "user n" and "end n".
                gLog.push_back("end " + std::to_string(message - WM_USER));
                return 0;
            }
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

HWND MakeWindow()
{
    // The fixture makes a window for each test, but a class name can be registered only once, so
    // the flag outlives the call.
    static bool registered = false;
    if (!registered) {
        WNDCLASS wc = {0, LoopProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "LoopClass"};
        registered = RegisterClass(&wc) != 0;
    }
    return CreateWindowEx(0, "LoopClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                          nullptr, nullptr, nullptr);
}

// The program's message loop; a watchdog ends it if a test would hang.
int RunLoop(HACCEL accel)
{
    // The timer is tied to this object, so leaving RunLoop cancels it and a late quit can't leak
    // into the next test.
    QObject guard;
    QTimer::singleShot(5000, &guard, []() { PostQuitMessage(99); });
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        // A translated key skips both calls below, so the window gets the command but neither the
        // key-down nor a character.
        if (accel != nullptr && TranslateAccelerator(gWindow, accel, &msg)) {
            continue;
        }
        // Must run before dispatch while msg still holds the key. It queues WM_CHAR, which is why
        // "down" comes before "char" in the logs.
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    // GetMessage returned zero for WM_QUIT, whose wParam is the exit code given to
    // PostQuitMessage.
    return (int)msg.wParam;
}

QWidget* WidgetOf(HWND hwnd)
{
    return LiveWindow(hwnd)->widget;
}

class Loop : public testing::Test
{
  protected:
    void SetUp() override
    {
        gLog.clear();
        gWindow = MakeWindow();
        // Let the first paint of the new window go by.
        MSG msg;
        // PeekMessage doesn't wait, so this ends once the queue is empty. The second clear then
        // drops whatever the drain logged.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
        gLog.clear();
    }
    void TearDown() override
    {
        // Reset first, so a script can't run during the window's destruction or carry over to the
        // next test.
        gScript = nullptr;
        DestroyWindow(gWindow);
    }
};

} // namespace

TEST_F(Loop, PostedMessagesComeInOrderAfterTheHandlerAndQuitEndsTheLoop)
{
    gScript = [](int step) {
        // Step 2 is already queued when step 1 posts 3 and 4, so it runs before them. Step 4 asks
        // to quit before posting 5, yet 5 is still handled: WM_QUIT waits until the posted
        // messages are gone.
        if (step == 1) {
            PostMessage(gWindow, WM_USER + 3, 0, 0);
            PostMessage(gWindow, WM_USER + 4, 0, 0);
        } else if (step == 4) {
            PostQuitMessage(7);
            PostMessage(gWindow, WM_USER + 5, 0, 0);
        }
    };
    PostMessage(gWindow, WM_USER + 1, 0, 0);
    PostMessage(gWindow, WM_USER + 2, 0, 0);
    EXPECT_EQ(RunLoop(nullptr), 7);
    EXPECT_EQ(gLog, (std::vector<std::string>{"user 1", "end 1", "user 2", "end 2", "user 3",
                                              "end 3", "user 4", "end 4", "user 5", "end 5"}));
}

TEST_F(Loop, PaintComesOnceAndOnlyWhenNothingElseWaits)
{
    gScript = [](int step) {
        if (step == 1) {
            // Two invalidations around a post must give one paint, and only after "user 2".
            InvalidateRect(gWindow, nullptr, TRUE);
            PostMessage(gWindow, WM_USER + 2, 0, 0);
            InvalidateRect(gWindow, nullptr, FALSE);
        } else if (step == 3) {
            PostQuitMessage(0);
        }
    };
    PostMessage(gWindow, WM_USER + 1, 0, 0);
    // The delay leaves the queue idle so the paint can come before step 3, which ends the loop.
    QTimer::singleShot(50, []() { PostMessage(gWindow, WM_USER + 3, 0, 0); });
    RunLoop(nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"user 1", "end 1", "user 2", "end 2", "paint",
                                              "user 3", "end 3"}));
}

TEST_F(Loop, KeysTypedDuringAHandlerComeAfterItWithTheirCharacter)
{
    gScript = [](int step) {
        if (step == 1) {
            // Typed inside the handler, so the key must wait for "end 1". It also arrives before
            // the quit requested after it. 65 is the key code of A; 97 is the character 'a', as
            // Shift is up.
            QTest::keyClick(WidgetOf(gWindow), Qt::Key_A);
            PostQuitMessage(0);
        }
    };
    PostMessage(gWindow, WM_USER + 1, 0, 0);
    RunLoop(nullptr);
    EXPECT_EQ(gLog, (std::vector<std::string>{"user 1", "end 1", "down 65", "char 97"}));
}

TEST_F(Loop, AcceleratorsTurnKeysIntoCommandsBeforeAnyoneElseSeesThem)
{
    // A button whose own mnemonic letter is an accelerator too: only the table may act.
    HWND button = CreateWindowEx(0, WC_BUTTON, "&Ny", WS_CHILD | WS_VISIBLE, 10, 10, 80, 30,
                                 gWindow, (HMENU)91, nullptr, nullptr);
    // Modifiers must match exactly: Escape alone gives command 103, but Shift+Escape has no entry
    // and goes on as an ordinary key.
    const ACCEL table[] = {
        {FVIRTKEY | FALT, 'N', 63},
        {FVIRTKEY, VK_ESCAPE, 103},
        {FVIRTKEY | FALT, VK_TAB, 109},
    };
    HACCEL accel = CreateAcceleratorTable(table, 3);
    gScript = [](int) {
        QWidget* w = WidgetOf(gWindow);
        QTest::keyClick(w, Qt::Key_N, Qt::AltModifier);
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_Escape, Qt::ShiftModifier); // no entry: reaches the window
        QTest::keyClick(w, Qt::Key_Tab, Qt::AltModifier);
        QTest::keyClick(w, Qt::Key_N); // without Alt: an ordinary key
        PostQuitMessage(0);
    };
    PostMessage(gWindow, WM_USER + 1, 0, 0);
    RunLoop(accel);
    // Pressing a modifier is a key of its own (Alt comes as an Alt key-down).
    EXPECT_EQ(gLog,
              (std::vector<std::string>{"user 1", "end 1", "sysdown 18", "command 63/1",
                                        "command 103/1", "down 16", "down 27", "char 27",
                                        "sysdown 18", "command 109/1", "down 78", "char 110"}));
    DestroyWindow(button);
}

namespace
{

std::vector<std::string> gHookLog;
HHOOK gOlder = nullptr;
HHOOK gNewer = nullptr;

LRESULT OlderHook(int code, WPARAM wParam, LPARAM lParam)
{
    // Hooks see releases too. Logging only presses gives one entry per click.
    if (!(lParam & KF_UP_BIT)) {
        gHookLog.push_back("older " + std::to_string(wParam));
    }
    // The older hook swallows X.
    if (wParam == 'X') {
        // A nonzero result without calling the next hook keeps the key from the window. The test
        // on wParam covers press and release alike.
        return 1;
    }
    return CallNextHookEx(gOlder, code, wParam, lParam);
}

LRESULT NewerHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (!(lParam & KF_UP_BIT)) {
        gHookLog.push_back("newer " + std::to_string(wParam));
    }
    // Passing the result back lets the older hook's refusal take effect through this one.
    return CallNextHookEx(gNewer, code, wParam, lParam);
}

} // namespace

TEST_F(Loop, KeyboardHooksSeeKeysFirstNewestFirstAndMaySwallowThem)
{
    gHookLog.clear();
    gOlder = SetWindowsHookEx(WH_KEYBOARD, OlderHook, nullptr, GetCurrentThreadId());
    // Installed last, so it is called first.
    gNewer = SetWindowsHookEx(WH_KEYBOARD, NewerHook, nullptr, GetCurrentThreadId());
    // No loop runs: keys are handled at once.
    QTest::keyClick(WidgetOf(gWindow), Qt::Key_X);
    QTest::keyClick(WidgetOf(gWindow), Qt::Key_Y);
    // X shows up in both hooks but not in gLog; Y (89) passes both and reaches the window with its
    // character 'y' (121).
    EXPECT_EQ(gHookLog, (std::vector<std::string>{"newer 88", "older 88", "newer 89", "older 89"}));
    EXPECT_EQ(gLog, (std::vector<std::string>{"down 89", "char 121"}));

    // With the older hook gone, the newer one stays in place and X (88) now reaches the window.
    UnhookWindowsHookEx(gOlder);
    gLog.clear();
    gHookLog.clear();
    QTest::keyClick(WidgetOf(gWindow), Qt::Key_X);
    EXPECT_EQ(gHookLog, (std::vector<std::string>{"newer 88"}));
    EXPECT_EQ(gLog, (std::vector<std::string>{"down 88", "char 120"}));
    UnhookWindowsHookEx(gNewer);
}
