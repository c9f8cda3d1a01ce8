// The session entry through DoZorb_q on a delivered database: the admission of the five
// modes with their messages and results, what the call leaves on the owner window, the
// keyboard filter, and the frame of the result view.
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

#include "database/statement.h"
#include "instrument/scoring.h"
#include "platform/gdi.h"
#include "platform/paint.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window.h"
#include "reports/viewer.h"
#include "session/context.h"
#include "session/module.h"
#include "session/session.h"
#include "test_session_driver.h"

namespace
{

// Runs the session entry in modes 1 to 5 against stored results and checks what a user would meet:
// message boxes, dialog state, painted pixels and the return value. Each test hands RunZorb a
// mode, a person id and a list of steps, which act on the open dialog and copy what they see from
// shared globals such as gSession into locals. The expectations mostly run after RunZorb has
// returned, on those copies. Stored rows and scripted message box answers have to be in place
// before the call, and the last step has to close the dialog.
const char kResultExists[] = "Felaktig testperson, testresultat finns redan !";
const char kCompleted[] = "Detta testresultat är avslutat. Inga ändringar är möjliga.";
const char kMissing[] = "Felaktig testperson, testresultat finns ej !";
const char kInterrupted[] = "Detta testresultat är tidigare avbrutet. Alla testuppgifter är inte "
                            "besvarade. Resultaten ska tolkas med försiktighet.";
const char kNoRow[] = "Error i databasanrop.";

// Builds an answer string in which items 1 to 90 sit at their own index. Position 0 belongs to no
// item and stays '9', so Answers('2') is one '9' followed by ninety '2's, and Answers('9') is the
// string of a wholly unanswered test.
std::string Answers(char fill)
{
    std::string a(91, fill);
    a[0] = '9';
    return a;
}

// The stored result a case starts from. The second argument to StoreResult tells the last two
// apart, 9 for completed and 0 for interrupted. With kNone, modes 3 to 5 still get a stored
// person, only without a result row.
enum Stored { kNone, kCompletedRow, kInterruptedRow };

// One way into the session and what it must lead to. The texts in boxes are compared in order, so
// a case with two messages also fixes which comes first.
struct Admission {
    const char* name;
    int mode;
    Stored stored;
    int answer; // the button pressed on the one message that asks
    std::vector<std::string> boxes;
    int state; // 0: the dialog does not open
};

// Only the completed-result prompt has a Cancel button, so mode 3 appears twice for it: IDCANCEL
// leaves the dialog closed, IDOK goes on to the item pages.
const Admission kAdmissions[] = {
    {"new test", 1, kNone, IDOK, {}, Instructions},
    {"new entry", 2, kNone, IDOK, {}, ManualEntry},
    {"test of a person with a result", 1, kCompletedRow, IDOK, {kResultExists}, 0},
    {"entry of a person with a result", 2, kCompletedRow, IDOK, {kResultExists}, 0},
    {"reopen on items, cancelled", 3, kCompletedRow, IDCANCEL, {kCompleted}, 0},
    {"reopen on items", 3, kCompletedRow, IDOK, {kCompleted}, ItemPages},
    {"reopen in the grid", 4, kCompletedRow, IDOK, {kCompleted}, ManualEntry},
    {"reopen without a result", 3, kNone, IDOK, {kNoRow, kMissing}, 0},
    {"reopen in the grid without a result", 4, kNone, IDOK, {kNoRow, kMissing}, 0},
    {"view without a result", 5, kNone, IDOK, {kNoRow, kMissing}, 0},
    {"view a completed result", 5, kCompletedRow, IDOK, {}, ResultView},
    {"view an interrupted result", 5, kInterruptedRow, IDOK, {kInterrupted}, ResultView},
};

// Adds nothing to SessionTest; it gives these tests their own suite name while they use the owner
// window, the stored results and the step runner of the base.
class Zorb : public SessionTest
{
};

TEST_F(Zorb, AdmissionOfEveryMode)
{
    const std::string stored = Answers('2');
    for (const Admission& a : kAdmissions) {
        SCOPED_TRACE(a.name);
        // Stays 0 for modes 1 and 2 without a stored result, which is how a new person is passed
        // to the session.
        int id = 0;
        if (a.stored != kNone) {
            id = StoreResult(stored.c_str(), a.stored == kCompletedRow ? 9 : 0);
        } else if (a.mode >= 3) {
            // A stored person whose result row is missing.
            id = StoreResult(stored.c_str());
            char sql[96];
            std::snprintf(sql, sizeof sql, "DELETE FROM PASECDATA WHERE PERSONALDATA_ID = %d", id);
            // If the delete failed, the result row would still be there and the case would
            // exercise an ordinary stored result, so the test stops here.
            ASSERT_TRUE(DoRunChange(sql, nullptr, 0));
        }
        // The boxes appear inside RunZorb, so one answer per expected box is queued beforehand.
        // The two-box cases get IDOK for both.
        for (size_t i = 0; i < a.boxes.size(); i++) {
            ScriptMessageBox(a.answer);
        }
        int state = 0;
        std::string answers;
        std::vector<SessionStep> steps;
        // A refused case gets no step, so the local state keeps its 0 and the comparison with
        // a.state below also covers the dialog not opening.
        if (a.state != 0) {
            steps.push_back([&](HWND top) {
                // Copied before EndDialog, because the comparisons run only once the session call
                // has returned.
                state = gSession.state;
                answers = gSession.result.answers;
                EndDialog(top, 0);
            });
        }
        // gSession is shared by all the cases, so the handle is cleared to keep one case from
        // starting with the dialog window of the case before.
        gSession.dialogWindow = nullptr;
        // Zero is expected both for a refused mode and for a dialog ended with 0. Leaving the
        // result view with Escape gives 1 instead, as later tests check.
        EXPECT_EQ(RunZorb(a.mode, a.mode <= 2 && a.stored == kNone ? 0 : id, steps), 0);
        EXPECT_EQ(TakeBoxes(), a.boxes);
        EXPECT_EQ(state, a.state);
        // Modes 1 and 2 must not take over earlier answers, while 3 to 5 must show exactly the
        // '2's stored above.
        if (a.mode <= 2 && a.state != 0) {
            EXPECT_EQ(answers, Answers('9')) << "a new result starts unanswered";
        } else if (a.state != 0) {
            EXPECT_EQ(answers, stored) << "a stored result keeps its answers";
        }
        // Checked for refused cases too: the owner's class brush must be the grey one and the
        // screen saver flag clear whether or not a dialog opened.
        EXPECT_EQ(GetClassLongPtr(owner_, GCLP_HBRBACKGROUND), (LONG_PTR)gSession.greyBrush);
        EXPECT_FALSE(GetScreenSaverRunningFlag());
    }
    const std::vector<MessageBoxRecord>& boxes = ScriptedMessageBoxes();
    for (const MessageBoxRecord& box : boxes) {
        // The database error box is left out of the owner and caption check; the session's own
        // messages must belong to the owner window.
        if (box.text != kNoRow) {
            EXPECT_EQ(box.owner, owner_) << box.text;
            EXPECT_EQ(box.caption, "TOLVANE");
        }
        // The buttons follow from the text: kCompleted is the one message that can be declined,
        // which the IDCANCEL case relies on.
        UINT expected = box.text == kCompleted ? MB_OKCANCEL : MB_OK;
        EXPECT_EQ(MessageBoxButtons(box.type), expected) << box.text;
    }
}

TEST_F(Zorb, DialogIsPlacedCentredTheOwnerTurnsGreyAndThePaletteIsBuilt)
{
    RECT place = {};
    int focusId = -1;
    bool continueShown = false;
    bool backShown = false;
    COLORREF ownerBackground = 0;
    std::vector<COLORREF> palette;
    RunZorb(1, 0, {[&](HWND top) {
                // The session palette carries the colour table of bitmap 215.
                for (UINT i : {0u, 210u, 215u, 216u}) {
                    // Cleared for each entry, so a failed read shows as black instead of repeating
                    // the colour read before it.
                    PALETTEENTRY e = {};
                    GetPaletteEntries(gSession.palette, i, 1, &e);
                    palette.push_back(RGB(e.peRed, e.peGreen, e.peBlue));
                }
                GetWindowRect(top, &place);
                focusId = GetDlgCtrlID(GetFocus());
                continueShown = IsWindowVisible(GetDlgItem(top, kIdContinue));
                backShown = IsWindowVisible(GetDlgItem(top, kIdBack));
                // Painting is normally deferred, so the owner is invalidated with erase and
                // updated at once. Without this GetPixel could read what was there before the
                // background turned grey.
                InvalidateRect(owner_, nullptr, TRUE);
                UpdateWindow(owner_);
                HDC dc = GetDC(owner_);
                ownerBackground = GetPixel(dc, 5, 5);
                ReleaseDC(owner_, dc);
                EndDialog(top, 0);
            }});
    RECT screen = {};
    GetWindowRect(GetDesktopWindow(), &screen);
    // On a 1920 by 1080 screen the 800 by 600 dialog has its corner at 560, 240.
    EXPECT_EQ(place.left, (screen.right - 800) / 2);
    EXPECT_EQ(place.top, (screen.bottom - 600) / 2);
    EXPECT_EQ(place.right - place.left, 800);
    EXPECT_EQ(place.bottom - place.top, 600);
    EXPECT_EQ(focusId, kIdContinue);
    EXPECT_TRUE(continueShown);
    EXPECT_TRUE(backShown);
    EXPECT_EQ(ownerBackground, RGB(230, 230, 230));
    EXPECT_EQ(palette, (std::vector<COLORREF>{RGB(0, 0, 0), RGB(255, 255, 0), RGB(255, 255, 255),
                                              RGB(232, 217, 187)}));
}

// Keys typed on instruction page 1 mark the example; keypad digits are digits, other
// keys pass on, and while the login dialog is open every key reaches it.
TEST_F(Zorb, KeysThroughTheFilter)
{
    struct KeyCase {
        int key;
        bool keypad;
        char example; // the example's answer afterwards
    };
    // The cases run in order on one example answer, so each expected value depends on those before
    // it. The digits 0 to 4 replace the answer; 5 and 9 are ignored, which is why '4' stands three
    // times before 1 changes it.
    const KeyCase cases[] = {
        {Qt::Key_2, false, '2'}, {Qt::Key_3, true, '3'},  {Qt::Key_0, false, '0'},
        {Qt::Key_4, true, '4'},  {Qt::Key_5, false, '4'}, {Qt::Key_9, true, '4'},
        {Qt::Key_1, false, '1'},
    };
    std::vector<SessionStep> steps;
    std::vector<char> seen;
    // Typing and reading are separate steps, so the answer is read only after the typing step has
    // returned. Each case adds one entry to seen.
    for (const KeyCase& c : cases) {
        steps.push_back([c](HWND top) { TypeKey(top, c.key, c.keypad); });
        steps.push_back([&seen](HWND) { seen.push_back(gSession.exampleAnswers[1]); });
    }
    // Escape on page 1 asks for the login; digits typed there reach its field.
    std::string typed;
    steps.push_back([](HWND top) { TypeKey(top, Qt::Key_Escape); });
    steps.push_back([&](HWND top) {
        // A failed assertion leaves only this lambda. The steps after it still run, so the dialogs
        // are still closed.
        ASSERT_TRUE(IsLoginDialog(top));
        EXPECT_NE(gModule.filterSuspended, 0);
        SetFocus(GetDlgItem(top, 1043));
        // One digit from the main row and one from the keypad, since the filter treats them as the
        // same digits elsewhere; both must arrive in the field, giving "32".
        TypeKey(top, Qt::Key_3);
        TypeKey(top, Qt::Key_2, true);
    });
    steps.push_back([&](HWND top) {
        char text[32] = "";
        GetDlgItemText(top, 1043, text, sizeof text);
        typed = text;
        // An extra entry after those of the key cases. It must still be the '1' of the last case,
        // although 3 and 2 would both be valid example answers.
        seen.push_back(gSession.exampleAnswers[1]);
        CancelLogin(top);
    });
    // Cancelling the login leaves the session dialog open, so it needs a step of its own to end
    // it.
    steps.push_back([](HWND top) { EndDialog(top, 0); });
    RunZorb(1, 0, steps);
    // The loop below indexes seen by case, so a step that did not run has to stop the test here.
    ASSERT_EQ(seen.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); i++) {
        EXPECT_EQ(seen[i], cases[i].example) << "key case " << i;
    }
    EXPECT_EQ(typed, "32");
    EXPECT_EQ(seen.back(), '1') << "keys typed into the login dialog marked the example";
}

// Each state paints its own page, and a click goes through the three checks in turn:
// the Tilbake image at item 1 returns to the instructions, where the same click is
// offered to the example and ignored.
TEST_F(Zorb, MessagesReachTheHandlerOfTheState)
{
    // A snapshot of the state and three sample points, chosen so that the pages can be told apart
    // by colour.
    struct Seen {
        int state;
        COLORREF panel, panelFoot, margin;
    };
    std::vector<Seen> seen;
    auto look = [&seen](HWND top) {
        seen.push_back(
            {gSession.state, PixelAt(top, 25, 45), PixelAt(top, 400, 520), PixelAt(top, 5, 300)});
    };
    // Makes a step that clicks a button. The id is captured by value because the step runs long
    // after press has returned.
    auto press = [](int id) {
        return [id](HWND top) { SendMessage(GetDlgItem(top, id), BM_CLICK, 0, 0); };
    };
    int pageAfterBack = 0;
    char exampleAfterBack = 0;
    int stateAfterClick = 0;
    ScriptMessageBox(IDOK); // the completion prompt
    // The path is: answer the example, Continue twice to item 1, click the image back to
    // instruction page 2, Continue to the items again, step to the last item and answer it, then
    // log in from the finished page to reach the result view. Each look records one stop, four in
    // all.
    std::vector<SessionStep> steps = {
        look,
        [](HWND top) { TypeKey(top, Qt::Key_2); },
        press(kIdContinue),
        press(kIdContinue),
        look,
        [](HWND top) { ClickAt(top, 650, 245); },
        [&](HWND) {
            // The page counts only in the Instructions state. In any other state the value is 0,
            // so the single comparison with 2 checks both the state and the page.
            pageAfterBack = gSession.state == Instructions ? gSession.instructionPage : 0;
            exampleAfterBack = gSession.exampleAnswers[1];
        },
        press(kIdContinue),
        [](HWND top) {
            // With one item per command, 89 commands lead from item 1 to item 90, where the next
            // step types the last answer.
            for (int i = 1; i < 90; i++) {
                SendMessage(top, WM_COMMAND, kIdContinue, 0);
                // Paints each item page before the next command; otherwise the pending paints
                // would merge and only the last page would be drawn.
                UpdateWindow(top);
            }
        },
        [](HWND top) { TypeKey(top, Qt::Key_0); },
        look,
        [](HWND top) { ClickAt(top, 290, 400); },
        [&](HWND) { stateAfterClick = gSession.state; },
        press(kIdContinue),
        [](HWND top) { LogIn(top, kLeader, kLeaderPassword); },
        look,
        [](HWND top) { TypeKey(top, Qt::Key_Escape); },
    };
    // The result is 1 because the session ends through Escape in the result view, not through
    // EndDialog with 0.
    EXPECT_EQ(RunZorb(1, 0, steps), 1);
    const COLORREF blue = RGB(207, 224, 243), white = RGB(255, 255, 255);
    const COLORREF grey = RGB(230, 230, 230), beige = RGB(232, 217, 187);
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].state, Instructions);
    EXPECT_EQ(seen[0].panel, blue);
    EXPECT_EQ(seen[0].panelFoot, white);
    EXPECT_EQ(seen[1].state, ItemPages);
    EXPECT_EQ(seen[1].panel, grey);
    EXPECT_EQ(seen[1].margin, beige);
    EXPECT_EQ(seen[2].state, Finished);
    EXPECT_EQ(seen[2].panelFoot, blue);
    EXPECT_EQ(seen[3].state, ResultView);
    EXPECT_EQ(seen[3].margin, blue) << "the result view's upper band lies around the viewer";
    EXPECT_EQ(pageAfterBack, 2);
    EXPECT_EQ(exampleAfterBack, '2');
    EXPECT_EQ(stateAfterClick, Finished);
}

// Space and the arrows are the entry grid's keys; the test states swallow them, so
// Space never presses the focused "&Fortsett" on the first instruction page (which
// would ask for the example) and changes nothing on the item pages.
TEST_F(Zorb, SpaceAndArrowsAreSwallowed)
{
    int focus = 0, page = 0, item = 0;
    std::string answers;
    std::vector<SessionStep> steps;
    // Records that the button really has the focus. Without that, Space would have nothing to
    // press and the test would prove nothing.
    steps.push_back([&](HWND) { focus = GetDlgCtrlID(GetFocus()); });
    for (int key : {Qt::Key_Space, Qt::Key_Up, Qt::Key_Down, Qt::Key_Space}) {
        // key is captured by value, since the loop variable is gone when the steps run.
        steps.push_back([key](HWND top) { TypeKey(top, key); });
    }
    steps.push_back([&](HWND top) {
        page = gSession.state == Instructions ? gSession.instructionPage : 0;
        // The example has to be answered before Continue is pressed, or page 1 would ask for it
        // and the empty box list at the end would fail. The page is read first, while only the
        // swallowed keys have been typed.
        TypeKey(top, Qt::Key_1);
    });
    // The first click leads to instruction page 2, the second to item 1.
    steps.push_back([](HWND top) { SendMessage(GetDlgItem(top, kIdContinue), BM_CLICK, 0, 0); });
    steps.push_back([](HWND top) { SendMessage(GetDlgItem(top, kIdContinue), BM_CLICK, 0, 0); });
    for (int key : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Up}) {
        steps.push_back([key](HWND top) { TypeKey(top, key); });
    }
    steps.push_back([&](HWND top) {
        // Still item 1 with all answers '9' means that the three keys neither moved on nor marked
        // anything.
        item = gSession.currentItem;
        answers = gSession.result.answers;
        EndDialog(top, 0);
    });
    RunZorb(1, 0, steps);
    EXPECT_EQ(focus, kIdContinue);
    EXPECT_EQ(page, 1);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(answers, Answers('9'));
    EXPECT_TRUE(TakeBoxes().empty()) << "Space pressed the button";
}

// Mode 5: the frame of the result view on the work area, the combo box with its four
// reports, the buttons, and the scores computed on entry.
TEST_F(Zorb, ResultViewFrame)
{
    int id = StoreResult(Answers('1').c_str());
    RECT work = {};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    std::vector<std::string> entries;
    std::string back, print, viewerClass;
    RECT dialogRect = {}, viewerRect = {}, client = {};
    int pageAfterChoice = 0;
    int32_t gsiT = 0;
    int result = RunZorb(5, id,
                         {[&](HWND top) {
                              HWND combo = GetDlgItem(top, kIdReportCombo);
                              for (int i = 0; i < (int)SendMessage(combo, CB_GETCOUNT, 0, 0); i++) {
                                  char text[64] = "";
                                  // CB_GETLBTEXT copies the whole entry without being told the
                                  // buffer size, so the entries must fit in 64 bytes with their
                                  // terminator.
                                  SendMessage(combo, CB_GETLBTEXT, (WPARAM)i, (LPARAM)text);
                                  entries.push_back(text);
                              }
                              char text[64] = "";
                              GetDlgItemText(top, kIdBack, text, sizeof text);
                              back = text;
                              // Mode 5 reuses the Continue button for printing, so its caption is
                              // checked here under the same control id.
                              GetDlgItemText(top, kIdContinue, text, sizeof text);
                              print = text;
                              GetWindowRect(top, &dialogRect);
                              GetClientRect(top, &client);
                              HWND viewer = GetDlgItem(top, kIdViewer);
                              GetWindowRect(viewer, &viewerRect);
                              // Read before a report is chosen, so a score other than 0 must come
                              // from entering the view.
                              gsiT = gScoreSet.m[kMeasureGSI].t;
                              // CB_SETCURSEL sends the parent no notification, so the selection
                              // message is sent by hand. Index 2 must give viewer page 3, as the
                              // pages count from 1.
                              SendMessage(combo, CB_SETCURSEL, 2, 0);
                              SendMessage(top, WM_COMMAND, MAKEWPARAM(kIdReportCombo, CBN_SELENDOK),
                                          (LPARAM)combo);
                              pageAfterChoice = gViewer.ViewerPage;
                          },
                          [](HWND top) { TypeKey(top, Qt::Key_Escape); }});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(entries, (std::vector<std::string>{"TOLVANE", "Svar innenfor hver skala",
                                                 "Påfallende testledd", "Svarfrekvenser",
                                                 "Endring over tid"}));
    EXPECT_EQ(back, "&Tilbake");
    EXPECT_EQ(print, "&Skriv ut");
    EXPECT_EQ(dialogRect.top, 0);
    EXPECT_EQ(dialogRect.bottom, work.bottom);
    EXPECT_EQ(dialogRect.left, GetSystemMetrics(SM_CXSCREEN) / 2 - 400);
    // Mode 5 sizes the viewer by the dialog's client area.
    EXPECT_EQ(viewerRect.right - viewerRect.left, client.right - 40);
    // A client area of 800 by 1000, for example, gives a viewer of 760 by 750.
    EXPECT_EQ(viewerRect.bottom - viewerRect.top, client.bottom - 250);
    EXPECT_EQ(pageAfterChoice, 3);
    EXPECT_NE(gsiT, 0) << "the T-scores were not looked up";
    EXPECT_TRUE(TakeBoxes().empty());
}

} // namespace
