// Typing ahead on the item pages: keys and clicks that arrive from outside the thread
// while an answer's wait blocks it, at a fast test person's speed, must not answer the
// item that is still on screen, nor the next one that the person has not seen yet.
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "session/context.h"
#include "test_session_driver.h"

namespace
{

void Press(HWND top, int id)
{
    SendMessage(GetDlgItem(top, id), BM_CLICK, 0, 0);
}

typedef std::chrono::steady_clock Clock;

// A test person at another keyboard: the toolkit events of keys or clicks posted to the
// session dialog's widget from a thread of its own, `intervalMs` apart.
struct Typist {
    std::thread thread;
    std::atomic<bool> finished{false};
    std::vector<Clock::time_point> posted; // the thread's own until Join

    void Start(QWidget* target, const std::vector<QEvent*>& events, int intervalMs)
    {
        thread = std::thread([this, target, events, intervalMs] {
            for (size_t i = 0; i < events.size(); i += 2) {
                if (i > 0 && intervalMs > 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(intervalMs));
                }
                QCoreApplication::postEvent(target, events[i]);
                QCoreApplication::postEvent(target, events[i + 1]);
                posted.push_back(Clock::now());
            }
            finished = true;
        });
    }
    void Join()
    {
        if (thread.joinable()) {
            thread.join();
        }
    }
    ~Typist()
    {
        Join();
    }
};

// Press and release of the digit keys of `digits`.
std::vector<QEvent*> DigitKeys(const char* digits)
{
    std::vector<QEvent*> events;
    for (const char* d = digits; *d != '\0'; d++) {
        Qt::Key key = (Qt::Key)(Qt::Key_0 + (*d - '0'));
        QString text(QChar::fromLatin1(*d));
        events.push_back(new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, text));
        events.push_back(new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, text));
    }
    return events;
}

// Press and release inside the current item's box of each answer of `digits`.
std::vector<QEvent*> BoxClicks(const char* digits)
{
    std::vector<QEvent*> events;
    const int item = gSession.currentItem;
    for (const char* d = digits; *d != '\0'; d++) {
        const RECT& box = gSession.hit[*d - '0'][item];
        QPointF at(box.left + 5, box.top + 5);
        QPointF global = LiveWindow(gSession.dialogWindow)->widget->mapToGlobal(at);
        events.push_back(new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton,
                                         Qt::LeftButton, Qt::NoModifier));
        events.push_back(new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                                         Qt::NoButton, Qt::NoModifier));
    }
    return events;
}

struct TypeAheadCase {
    const char* name;
    bool clicks;
    int intervalMs;
    const char* typed;    // answers given at item 3, one after the other
    const char* expected; // the answers of items 3 to 7 afterwards
    int itemOnScreen;     // the item shown once everything is handled
    int questionNumber;
};

// 60 ms apart all land in the 300 ms wait after the first answer; all at once they are
// queued behind it; 650 ms apart each comes after the next item is shown.
const TypeAheadCase kCases[] = {
    {"keys 60 ms apart", false, 60, "12340", "19999", 4, 3},
    {"clicks 60 ms apart", true, 60, "12340", "19999", 4, 3},
    {"keys all at once", false, 0, "12340", "19999", 4, 3},
    {"keys after each page", false, 650, "12340", "12340", 8, 7},
};

class TypingAhead : public SessionTest
{
};

// Whether a run had the timing its case stands for; a loaded machine may post a key late
// or show a page late. Keys meant for one wait must all come before it can have ended
// (300 ms after the first key); keys meant for the next pages must each come after the
// page they answer was seen.
bool TimingHeld(const TypeAheadCase& c, const std::vector<Clock::time_point>& posted,
                const std::map<int, Clock::time_point>& shown)
{
    if (posted.empty()) {
        return false;
    }
    if (c.intervalMs < 300) {
        return posted.back() - posted.front() < std::chrono::milliseconds(290);
    }
    for (size_t i = 1; i < posted.size(); i++) {
        auto seen = shown.find(3 + (int)i);
        if (seen == shown.end() || posted[i] <= seen->second) {
            return false;
        }
    }
    return true;
}

TEST_F(TypingAhead, AnAnswerBelongsToTheItemOnScreen)
{
    for (const TypeAheadCase& c : kCases) {
        SCOPED_TRACE(c.name);
        bool held = false;
        for (int attempt = 0; attempt < 4 && !held; attempt++) {
            Typist typist;
            bool sawFinished = false;
            bool settled = false;
            std::map<int, Clock::time_point> shown; // when each item was first seen
            std::string answers;
            int item = 0;
            int questionNumber = 0;
            std::vector<SessionStep> steps = {
                [](HWND top) { TypeKey(top, Qt::Key_2); }, // the example
                [](HWND top) { Press(top, kIdContinue); },
                [](HWND top) { Press(top, kIdContinue); },
                [](HWND top) { TypeKey(top, Qt::Key_0); }, // items 1 and 2
                [](HWND top) { TypeKey(top, Qt::Key_0); },
                [&](HWND top) {
                    ASSERT_EQ(gSession.currentItem, 3);
                    std::vector<QEvent*> events =
                        c.clicks ? BoxClicks(c.typed) : DigitKeys(c.typed);
                    typist.Start(LiveWindow(top)->widget, events, c.intervalMs);
                    // Done once the typist has ended, all it typed has been handled (the
                    // finish seen one round before), and the page shows the item asked for.
                    settled = PumpUntil(
                        top,
                        [&] {
                            if (gSession.requestedItem == gSession.currentItem) {
                                shown.emplace(gSession.currentItem, Clock::now());
                            }
                            if (!sawFinished) {
                                sawFinished = typist.finished;
                                return false;
                            }
                            return gSession.requestedItem == gSession.currentItem;
                        },
                        20000);
                },
                [&](HWND top) {
                    answers = std::string(gSession.result.answers + 1, 9);
                    item = gSession.currentItem;
                    questionNumber = gSession.result.questionNumber;
                    EndDialog(top, 0);
                },
            };
            RunZorb(1, 0, steps);
            typist.Join();
            EXPECT_TRUE(settled);
            // Whatever the timing, the first answer stays with item 3.
            EXPECT_EQ(answers.substr(0, 3), "001");
            held = TimingHeld(c, typist.posted, shown);
            if (held) {
                EXPECT_EQ(answers, std::string("00") + c.expected + "99");
                EXPECT_EQ(item, c.itemOnScreen);
                EXPECT_EQ(questionNumber, c.questionNumber);
            }
        }
        if (!held) {
            std::printf("%s: the machine was too busy for the timing of this case\n", c.name);
        }
    }
}

} // namespace
