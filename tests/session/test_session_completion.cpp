// Completion and storing: a whole on-screen test from the instructions to the result
// view, the finished page behind the login, re-opened results that store nothing, and a
// store that fails, whose answers go to a recovery file that tolvane-admin stores later.
#include <QTest>
#include <QWidget>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/fault.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window.h"
#include "platform/window_frame.h"
#include "platform/window_internal.h"
#include "session/context.h"
#include "test_session_driver.h"
#include "tests/common/fault_sweep.h"

namespace
{

const char kAllAnswered[] =
    "Du har nå besvart alle spørsmål. Hvis du vil gå tilbake og endre noen svar klikker du på "
    "\"Avbryt\". Hvis du vil avslutte så klikker du \"OK\".";

void Press(HWND top, int id)
{
    SendMessage(GetDlgItem(top, id), BM_CLICK, 0, 0);
}

const int kDigitKeys[] = {Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};

// From the start of a new test to item 90 without answering: the example tried, both
// instruction pages, then "continue" until item 90.
void AddToItemNinety(std::vector<SessionStep>* steps)
{
    steps->push_back([](HWND top) { TypeKey(top, Qt::Key_1); });
    steps->push_back([](HWND top) { Press(top, kIdContinue); });
    steps->push_back([](HWND top) { Press(top, kIdContinue); });
    steps->push_back([](HWND top) {
        for (int i = 1; i < 90; i++) {
            SendMessage(top, WM_COMMAND, kIdContinue, 0);
            UpdateWindow(top);
        }
    });
}

class Completion : public SessionTest
{
};

// The road of one on-screen test: instructions and example, 90 answers typed, the
// prompt, the finished page, the login, the result view, back; then the stored rows.
TEST_F(Completion, WholeOnScreenTest)
{
    std::string typed(91, '9');
    for (int i = 1; i <= 90; i++) {
        typed[i] = (char)('0' + (i * 7) % 5);
    }
    ScriptMessageBox(IDOK); // the completion prompt
    std::vector<SessionStep> steps;
    std::vector<int> states;
    auto record = [&states](HWND) { states.push_back(gSession.state); };
    steps.push_back(record);
    steps.push_back([](HWND top) { TypeKey(top, Qt::Key_3, true); }); // the example
    steps.push_back([](HWND top) { Press(top, kIdContinue); });
    steps.push_back([](HWND top) { Press(top, kIdContinue); });
    steps.push_back(record);
    for (int i = 1; i <= 90; i++) {
        // Every third answer on the keypad.
        int key = kDigitKeys[typed[i] - '0'];
        steps.push_back([key, i](HWND top) { TypeKey(top, key, i % 3 == 0); });
    }
    std::vector<int> finishedButton;
    COLORREF panel = 0;
    steps.push_back([&](HWND top) {
        states.push_back(gSession.state);
        RECT r = {};
        GetWindowRect(GetDlgItem(top, kIdContinue), &r);
        POINT p = {r.left, r.top};
        ScreenToClient(top, &p);
        finishedButton = {p.x, p.y, r.right - r.left, r.bottom - r.top};
        panel = PixelAt(top, 700, 500);
        Press(top, kIdContinue);
    });
    steps.push_back([&](HWND top) {
        states.push_back(IsLoginDialog(top) ? -1 : gSession.state);
        LogIn(top, kLeader, kLeaderPassword);
    });
    RECT ownerPlace = {};
    DayDate shownDate = {};
    bool ownerFullScreen = true;
    steps.push_back([&](HWND top) {
        states.push_back(gSession.state);
        GetWindowRect(owner_, &ownerPlace);
        shownDate = gSession.person.PDDATE; // the viewer's person header shows it
        ownerFullScreen = LiveWindow(owner_)->widget->windowState().testFlag(Qt::WindowFullScreen);
        TypeKey(top, Qt::Key_Escape);
    });
    // A paper form's date typed into the background form dates the stored result.
    person_.testDate = DayDate{10, 12, 2025};
    // The program shows an on-screen test in the window manager's full-screen state.
    ASSERT_TRUE(SetWindowFullScreen(owner_, TRUE));
    int result = RunZorb(1, 0, steps);

    EXPECT_EQ(result, 1);
    EXPECT_EQ(states, (std::vector<int>{Instructions, ItemPages, Finished, -1, ResultView}));
    EXPECT_FALSE(ownerFullScreen);
    EXPECT_EQ(finishedButton, (std::vector<int>{350, 537, 100, 40}));
    EXPECT_EQ(panel, RGB(207, 224, 243));
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{kAllAnswered});
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_EQ(ownerPlace.left, w / 2 - 400);
    EXPECT_EQ(ownerPlace.top, h / 2 - 300);
    EXPECT_EQ(ownerPlace.right - ownerPlace.left, 800);
    EXPECT_EQ(ownerPlace.bottom - ownerPlace.top, 600);

    const int id = QueryInt("SELECT ID FROM PERSONALDATA");
    EXPECT_EQ(id, 1);
    EXPECT_EQ(gSession.personId, id) << "the session goes on with the stored person";
    EXPECT_EQ(QueryText("SELECT NAME FROM PERSONALDATA WHERE ID = 1"), "Åse Ærø Bjørnstad");
    EXPECT_EQ(QueryText("SELECT SZID FROM PERSONALDATA WHERE ID = 1"), "010190-12345");
    EXPECT_EQ(QueryText("SELECT TESTLEADER FROM PERSONALDATA WHERE ID = 1"), "Leder Lund");
    EXPECT_EQ(QueryText("SELECT OTHER FROM PERSONALDATA WHERE ID = 1"), "henvist");
    EXPECT_EQ(QueryInt("SELECT SEX FROM PERSONALDATA WHERE ID = 1"), 2);
    EXPECT_EQ(QueryInt("SELECT AGE FROM PERSONALDATA WHERE ID = 1"), 36);
    EXPECT_EQ(QueryInt("SELECT EXTRA2 FROM PERSONALDATA WHERE ID = 1"), 1);
    EXPECT_EQ(QueryInt("SELECT PASECDATA_COUNT FROM PERSONALDATA WHERE ID = 1"), 0);
    // The typed test date, not the day of storing nor the record's registration date.
    EXPECT_EQ(QueryText("SELECT PDDATE FROM PERSONALDATA WHERE ID = 1"), "2025-12-10");
    EXPECT_EQ(QueryText("SELECT ANSWERS FROM PASECDATA WHERE PERSONALDATA_ID = 1"), typed);
    EXPECT_EQ(QueryText("SELECT TESTDATE FROM PASECDATA WHERE PERSONALDATA_ID = 1"), "2025-12-10");
    EXPECT_EQ(shownDate.day, 10);
    EXPECT_EQ(shownDate.month, 12);
    EXPECT_EQ(shownDate.year, 2025);
    EXPECT_EQ(QueryInt("SELECT QUESTIONNUMBER FROM PASECDATA WHERE PERSONALDATA_ID = 1"), 90);
    EXPECT_EQ(QueryInt("SELECT MODE FROM PASECDATA WHERE PERSONALDATA_ID = 1"), 9);
}

// Neither command of the finished page goes anywhere without the login; Escape with
// the login ends the session with 1.
TEST_F(Completion, FinishedPageNeedsTheLogin)
{
    ScriptMessageBox(IDCANCEL); // the first prompt: back to item 90
    ScriptMessageBox(IDOK);
    std::vector<SessionStep> steps;
    AddToItemNinety(&steps);
    steps.push_back([](HWND top) { TypeKey(top, Qt::Key_4); });
    char kept = 0;
    steps.push_back([&](HWND top) {
        kept = gSession.result.answers[90];
        ClickAt(top, 650, 350); // Neste at item 90 asks again
    });
    std::vector<int> states;
    for (int key : {Qt::Key_Enter, Qt::Key_Escape}) {
        steps.push_back([key](HWND top) {
            if (key == Qt::Key_Enter) {
                Press(top, kIdContinue);
            } else {
                TypeKey(top, Qt::Key_Escape);
            }
        });
        steps.push_back([&](HWND top) {
            states.push_back(IsLoginDialog(top) ? -1 : gSession.state);
            CancelLogin(top);
        });
        steps.push_back([&](HWND) { states.push_back(gSession.state); });
    }
    steps.push_back([](HWND top) { TypeKey(top, Qt::Key_Escape); });
    steps.push_back([](HWND top) { LogIn(top, kLeader, kLeaderPassword); });
    int result = RunZorb(1, 0, steps);
    EXPECT_EQ(kept, '4') << "cancelling the prompt lost item 90's answer";
    EXPECT_EQ(states, (std::vector<int>{-1, Finished, -1, Finished}));
    EXPECT_EQ(result, 1);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{kAllAnswered, kAllAnswered}));
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 1);
}

// Mode 3 at item 90: an interrupted result asks, turns completed in memory only and
// shows the finished page; a completed one goes straight to the result view. Neither
// stores anything.
TEST_F(Completion, ReopenedResultStoresNothing)
{
    struct Case {
        int storedMode;
        std::vector<std::string> boxes; // after message 880
        int state;
    };
    const Case cases[] = {
        {0, {kAllAnswered}, Finished},
        {9, {}, ResultView},
    };
    std::string stored(91, '1');
    stored[0] = '9';
    for (const Case& c : cases) {
        SCOPED_TRACE("stored mode " + std::to_string(c.storedMode));
        const int id = StoreResult(stored.c_str(), c.storedMode);
        ScriptMessageBox(IDOK); // message 880
        for (size_t i = 0; i < c.boxes.size(); i++) {
            ScriptMessageBox(IDOK);
        }
        int state = 0, mode = 0;
        int result = RunZorb(3, id,
                             {[](HWND top) {
                                  for (int i = 1; i < 90; i++) {
                                      SendMessage(top, WM_COMMAND, kIdContinue, 0);
                                      UpdateWindow(top);
                                  }
                              },
                              [](HWND top) { SendMessage(top, WM_COMMAND, kIdContinue, 0); },
                              [&](HWND top) {
                                  state = gSession.state;
                                  mode = gSession.result.resultMode;
                                  EndDialog(top, 0);
                              }});
        EXPECT_EQ(result, 0);
        EXPECT_EQ(state, c.state);
        EXPECT_EQ(mode, 9);
        std::vector<std::string> boxes = TakeBoxes();
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(std::vector<std::string>(boxes.begin() + 1, boxes.end()), c.boxes);
        char sql[96];
        std::snprintf(sql, sizeof sql, "SELECT MODE FROM PASECDATA WHERE PERSONALDATA_ID = %d", id);
        EXPECT_EQ(QueryInt(sql), c.storedMode);
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"),
                  QueryInt("SELECT IDNOW FROM IDCOUNTER"));
        EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), id);
    }
}

// A store that fails leaves neither row and no counter step, says so on the finished
// page, and keeps the answers in a recovery file readable by the user only, which
// tolvane-admin recover stores.
TEST_F(Completion, FailedStoreGoesToARecoveryFile)
{
    person_.testDate = DayDate{9, 11, 2025}; // kept in the file, stored by recover
    ScriptMessageBox(IDOK);                  // the prompt
    ScriptMessageBox(IDOK);                  // the driver's message
    std::vector<SessionStep> steps;
    AddToItemNinety(&steps);
    steps.push_back([](HWND) { DoSetDBFault(0, "INSERT INTO PASECDATA"); });
    steps.push_back([](HWND top) { TypeKey(top, Qt::Key_2); });
    int state = 0, failed = 0;
    std::string file;
    bool pageTellsIt = false;
    steps.push_back([&](HWND top) {
        DoClearDBFault();
        state = gSession.state;
        failed = gSession.storeFailed;
        file = gSession.recoveryPath;
        // The text under the title is not the one that says the answers are registered.
        auto text = [top] {
            std::vector<COLORREF> rows;
            for (int y = 75; y < 140; y++) {
                for (int x = 50; x < 700; x += 2) {
                    rows.push_back(PixelAt(top, x, y));
                }
            }
            return rows;
        };
        std::vector<COLORREF> told = text();
        gSession.storeFailed = 0;
        InvalidateRect(top, nullptr, FALSE);
        UpdateWindow(top);
        pageTellsIt = text() != told;
        EndDialog(top, 0);
    });
    RunZorb(1, 0, steps);
    EXPECT_EQ(state, Finished);
    EXPECT_EQ(failed, 1);
    EXPECT_TRUE(pageTellsIt);
    EXPECT_EQ(TakeBoxes().size(), 2u);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 0);
    EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), 0);

    ASSERT_EQ(file.rfind(dir_ + "/TOLVANE/recovery/", 0), 0u) << file;
    struct stat st = {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    std::string expected(91, '9');
    expected[90] = '2';
    std::string out;
    EXPECT_EQ(RunAdminTool({"recover", "--db", dir_, file}, "", &out), 0);
    EXPECT_EQ(out, "1\n");
    EXPECT_EQ(QueryText("SELECT NAME FROM PERSONALDATA WHERE ID = 1"), "Åse Ærø Bjørnstad");
    EXPECT_EQ(QueryText("SELECT PDDATE FROM PERSONALDATA WHERE ID = 1"), "2025-11-09");
    EXPECT_EQ(QueryText("SELECT TESTDATE FROM PASECDATA WHERE PERSONALDATA_ID = 1"), "2025-11-09");
    EXPECT_EQ(QueryText("SELECT ANSWERS FROM PASECDATA WHERE PERSONALDATA_ID = 1"), expected);
    EXPECT_EQ(QueryInt("SELECT MODE FROM PASECDATA WHERE PERSONALDATA_ID = 1"), 9);
    // Stored once: the file is out of the way afterwards.
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_NE(RunAdminTool({"recover", "--db", dir_, file}, "", nullptr), 0);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 1);
}

// Each database call of the store of a finished test failing in turn: one database
// message, nothing stored, the counter where it was, the answers in a recovery file of
// their own and the finished page saying so. The run that meets no fault stores once.
TEST_F(Completion, EveryFailingCallOfTheStoreKeepsTheAnswers)
{
    size_t databaseMessages = 0;
    int storeFailed = 0, state = 0;
    std::string file;
    std::vector<std::string> files;
    FaultSweep sweep;
    sweep.run = [&] {
        ScriptMessageBox(IDOK); // the prompt
        ScriptMessageBox(IDOK); // a database message
        std::vector<SessionStep> steps;
        AddToItemNinety(&steps);
        steps.push_back([](HWND top) {
            ArmDBFault();
            TypeKey(top, Qt::Key_2);
        });
        steps.push_back([&](HWND top) {
            storeFailed = gSession.storeFailed;
            state = gSession.state;
            file = gSession.recoveryPath;
            EndDialog(top, 0);
        });
        RunZorb(1, 0, steps);
        for (const std::string& box : TakeBoxes()) {
            databaseMessages += box != kAllAnswered;
        }
    };
    sweep.messages = [&] { return databaseMessages; };
    sweep.check = [&](bool failed) {
        EXPECT_EQ(state, Finished);
        EXPECT_EQ(storeFailed, failed ? 1 : 0);
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), failed ? 0 : 1);
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), failed ? 0 : 1);
        EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), failed ? 0 : 1);
        if (failed) {
            ASSERT_EQ(file.rfind(dir_ + "/TOLVANE/recovery/", 0), 0u) << file;
            std::ifstream kept(file);
            std::stringstream text;
            text << kept.rdbuf();
            EXPECT_NE(text.str().find("ANSWERS\t" + std::string(90, '9') + "2\n"),
                      std::string::npos)
                << text.str();
            files.push_back(file);
        }
    };
    EXPECT_GE(RunFaultSweep(sweep), 1);
    // One file per failed store.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(std::unique(files.begin(), files.end()), files.end());
}

} // namespace
