// An on-screen test on a real X display, with the keys typed through the X server:
// under a window manager the owner's close request ends nothing and every answer is
// stored, typing ahead during the waits answers only the item on screen; without one, a
// click on the disabled owner leaves the keyboard with the session dialog.
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/seam.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "session/context.h"
#include "test_session_driver.h"
#include "x_tools.h"

#include <sys/wait.h>

namespace
{

int gOwnerCloses = 0; // WM_CLOSE that reached the owner's procedure

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        ++gOwnerCloses;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Counts the toolkit events of one kind that reach a widget.
class EventCounter : public QObject
{
  public:
    EventCounter(QWidget* widget, QEvent::Type type) : type_(type)
    {
        widget->installEventFilter(this);
    }
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == type_) {
            ++count;
        }
        return false;
    }

  private:
    QEvent::Type type_;
};

unsigned long XIdOf(HWND window)
{
    return (unsigned long)LiveWindow(window)->widget->winId();
}

void Press(HWND top, int id)
{
    SendMessage(GetDlgItem(top, id), BM_CLICK, 0, 0);
}

// Types `keys` through the X server (xdotool, `delayMs` apart) and runs the dialog's
// loop until xdotool has ended and `shown` holds with nothing left to handle: what was
// typed has had its effect on the screen. `typingMs` gets how long xdotool took.
bool TypeThroughX(HWND top, const std::string& keys, int delayMs,
                  const std::function<bool()>& shown, long* typingMs = nullptr)
{
    // The keys go where the X server sends the keyboard: the dialog, once it is active.
    if (!PumpUntil(
            top, [top] { return GetActiveWindow() == top; }, 10000)) {
        return false;
    }
    auto start = std::chrono::steady_clock::now();
    pid_t typist = StartTool({"xdotool", "type", "--delay", std::to_string(delayMs), keys});
    if (typist < 0) {
        return false;
    }
    // Reaped by a thread of its own, so that its end is known to the millisecond while
    // the session's thread is held in a wait.
    std::atomic<bool> ended{false};
    int status = -1;
    long took = 0;
    std::thread waiter([&] {
        int s = 0;
        waitpid(typist, &s, 0);
        took = (long)std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now() - start)
                   .count();
        status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
        ended = true;
    });
    bool sawEnd = false;
    bool done = PumpUntil(
        top,
        [&] {
            // The end seen one round before: what it typed has reached the toolkit.
            if (!sawEnd) {
                sawEnd = ended;
                return false;
            }
            return shown();
        },
        30000);
    waiter.join();
    if (typingMs != nullptr) {
        *typingMs = took;
    }
    return done && status == 0;
}

// The page shows `item` (or the item pages have handed over to completion).
std::function<bool()> ItemShown(int item)
{
    return [item] {
        return gSession.state != ItemPages ||
               (gSession.currentItem == item && gSession.requestedItem == item);
    };
}

class DesktopSession : public SessionTest
{
  protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        static ATOM registered = 0;
        if (registered == 0) {
            WNDCLASS wc = {};
            wc.lpfnWndProc = OwnerProc;
            wc.hbrBackground = GetStockObject(WHITE_BRUSH);
            wc.lpszClassName = "DesktopOwner";
            registered = RegisterClass(&wc);
        }
        // The main window as an on-screen test has it: a caption with the system menu
        // and minimize box, covering the screen.
        DestroyWindow(owner_);
        owner_ = CreateWindowEx(0, "DesktopOwner", "TOLVANE",
                                WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE, 0, 0,
                                GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN),
                                nullptr, nullptr, nullptr, nullptr);
        gOwnerCloses = 0;
    }
};

TEST_F(DesktopSession, OwnersCloseRequestEndsNothingAndEveryAnswerIsStored)
{
    if (!UnderWindowManager()) {
        GTEST_SKIP() << "needs a window manager";
    }
    std::string expected(91, '9');
    std::vector<SessionStep> steps;
    steps.push_back([](HWND top) {
        ASSERT_TRUE(TypeThroughX(top, "2", 0, [] { return gSession.exampleAnswers[1] == '2'; }));
    });
    steps.push_back([](HWND top) { Press(top, kIdContinue); });
    steps.push_back([](HWND top) { Press(top, kIdContinue); });
    steps.push_back([](HWND top) { ASSERT_TRUE(TypeThroughX(top, "3", 0, ItemShown(2))); });
    expected[1] = '3';

    // At item 2 the window manager is asked to close the owner.
    int closeRequests = 0;
    bool ownerStayed = false, dialogStayed = false;
    steps.push_back([&](HWND top) {
        EventCounter closes(LiveWindow(owner_)->widget, QEvent::Close);
        ASSERT_EQ(RunTool({"wmctrl", "-i", "-c", std::to_string(XIdOf(owner_))}), 0);
        PumpUntil(
            top, [&] { return closes.count > 0; }, 10000);
        closeRequests = closes.count;
        ownerStayed = IsWindow(owner_) && IsWindowVisible(owner_);
        dialogStayed = IsWindow(top) && gSession.state == ItemPages && gSession.currentItem == 2;
    });
    steps.push_back([](HWND top) { ASSERT_TRUE(TypeThroughX(top, "4", 0, ItemShown(3))); });
    expected[2] = '4';

    // At item 3 five digits come 60 ms apart: the first answers item 3, the others fall
    // into its wait, which ends 300 ms after the first at the earliest. On a machine too
    // busy for xdotool to type all five in that time, the late ones answer the next items
    // shown, and only what cannot depend on the timing is checked.
    std::string afterTypingAhead;
    int itemAfterTypingAhead = 0;
    long typingMs = 0;
    steps.push_back([&](HWND top) {
        ASSERT_TRUE(TypeThroughX(
            top, "12340", 60, [] { return gSession.requestedItem == gSession.currentItem; },
            &typingMs));
        afterTypingAhead = std::string(gSession.result.answers + 1, 5);
        itemAfterTypingAhead = gSession.currentItem;
        for (int i = 4; i < itemAfterTypingAhead; i++) {
            expected[i] = gSession.result.answers[i];
        }
    });
    expected[3] = '1';

    // The rest one key at a time, each once the item it answers is shown.
    for (int n = 4; n <= 90; n++) {
        steps.push_back([&](HWND top) {
            const int i = gSession.currentItem;
            if (gSession.state != ItemPages) {
                return; // the typing ahead answered more items on a busy machine
            }
            char digit = (char)('0' + (i * 7) % 5);
            expected[i] = digit;
            ASSERT_TRUE(TypeThroughX(top, std::string(1, digit), 0, ItemShown(i + 1)));
        });
    }
    ScriptMessageBox(IDOK); // the completion prompt; the result is stored on OK
    int stateAtEnd = 0;
    steps.push_back([&](HWND top) {
        stateAtEnd = gSession.state;
        EndDialog(top, 0);
    });
    RunZorb(1, 0, steps);

    EXPECT_EQ(stateAtEnd, Finished);
    EXPECT_EQ(closeRequests, 1) << "the window manager's request did not arrive";
    EXPECT_TRUE(ownerStayed);
    EXPECT_TRUE(dialogStayed);
    EXPECT_EQ(gOwnerCloses, 0);
    EXPECT_EQ(afterTypingAhead.substr(0, 3), "341");
    if (typingMs < 290) {
        EXPECT_EQ(afterTypingAhead, "34199");
        EXPECT_EQ(itemAfterTypingAhead, 4);
    } else {
        std::printf("xdotool took %ld ms for the five keys; only the first answer checked\n",
                    typingMs);
    }
    EXPECT_EQ(QueryText("SELECT ANSWERS FROM PASECDATA"), expected);
    EXPECT_EQ(QueryInt("SELECT QUESTIONNUMBER FROM PASECDATA"), 90);
}

TEST_F(DesktopSession, ClickOnTheDisabledOwnerLeavesTheKeyboardWithTheDialog)
{
    if (UnderWindowManager()) {
        GTEST_SKIP() << "a window manager decides activation itself";
    }
    int activations = 0;
    int pageAfterEscape = 0;
    std::vector<SessionStep> steps = {
        [](HWND top) { // the example
            ASSERT_TRUE(
                TypeThroughX(top, "2", 0, [] { return gSession.exampleAnswers[1] == '2'; }));
        },
        [](HWND top) { Press(top, kIdContinue); },
        [&](HWND top) {
            ASSERT_EQ(gSession.instructionPage, 2);
            EventCounter activated(LiveWindow(owner_)->widget, QEvent::WindowActivate);
            // The owner shows around the 800 × 600 dialog in the middle of the screen.
            ASSERT_EQ(RunTool({"xdotool", "mousemove", "5", "5", "click", "1"}), 0);
            PumpUntil(
                top, [&] { return activated.count > 0 && GetActiveWindow() == top; }, 3000);
            activations = activated.count;
            // Escape on page 2 goes back to page 1, if the dialog has the keyboard.
            ASSERT_EQ(RunTool({"xdotool", "key", "Escape"}), 0);
            PumpUntil(
                top, [] { return gSession.instructionPage == 1; }, 5000);
            pageAfterEscape = gSession.instructionPage;
            EndDialog(top, 0);
        },
    };
    RunZorb(1, 0, steps);
    EXPECT_GE(activations, 1) << "the click did not reach the owner";
    EXPECT_EQ(pageAfterEscape, 1);
}

} // namespace
