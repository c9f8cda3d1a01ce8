// The session dialog's driver and the database fixture.
#include "database/accesslog.h"
#include "test_session_driver.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "database/connection.h"
#include "database/norms.h"
#include "database/odbc.h"
#include "database/statement.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/hooks.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam_script.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "session/context.h"
#include "session/exports.h"
#include "tests/common/module_database.h"
#include "tests/common/run_program.h"
#include "tests/common/step_runner.h"
#include "tests/common/temp_dir.h"

namespace
{

// The login dialog while it is open, else the session dialog.
HWND InnermostDialog()
{
    HWND active = GetActiveWindow();
    // With no active window, the parent of the focused control stands in for the dialog.
    if (active == nullptr && GetFocus() != nullptr) {
        active = GetParent(GetFocus());
    }
    // The login is tested first because gSession.dialogWindow may still be set while the login is
    // open, and would otherwise win.
    if (active != nullptr && IsLoginDialog(active)) {
        return active;
    }
    return gSession.dialogWindow != nullptr ? gSession.dialogWindow : active;
}

// A null window gives a null widget; any other handle must belong to a live window, since its
// record is read directly.
QWidget* WidgetOf(HWND window)
{
    return window != nullptr ? LiveWindow(window)->widget : nullptr;
}

} // namespace

int RunSteps(const std::function<int()>& open, const std::vector<SessionStep>& steps)
{
    StepPlay how;
    // Passed as a function, not a handle, because the innermost dialog changes when the login
    // opens or closes between steps.
    how.target = InnermostDialog;
    // Enough for a key, the command the filter posts for it, and the paint that follows.
    how.settleTurns = 4;
    how.guardMilliseconds = 120000;
    how.stuckResult = kSessionStuck;
    // ADD_FAILURE records the failure without leaving the function, so the open dialog can still
    // be ended and its result returned.
    how.fail = [](const std::string& failure) { ADD_FAILURE() << "session: " << failure; };
    // The steps keep the queue busy, so the loop never comes to its paints: the result
    // viewer inside the dialog is painted here too.
    how.beforeStep = [] {
        // IsWindow is asked as well because the handle can outlast the viewer's window.
        if (gSession.viewer != nullptr && IsWindow(gSession.viewer)) {
            UpdateWindow(gSession.viewer);
        }
    };
    return PlaySteps(open, steps, how);
}

bool PumpUntil(HWND dialog, const std::function<bool()>& done, int timeoutMs)
{
    return PumpDialogUntil(dialog, done, timeoutMs);
}

void ClickAt(HWND window, int x, int y)
{
    QTest::mouseClick(WidgetOf(window), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
}

void TypeKey(HWND window, int qtKey, bool keypad)
{
    // The focused widget takes the key even if it lies outside `window`, which is only the
    // fallback.
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        target = WidgetOf(window);
    }
    QTest::keyClick(target, (Qt::Key)qtKey, keypad ? Qt::KeypadModifier : Qt::NoModifier);
}

COLORREF PixelAt(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

int BoxTopAt(HWND window, int left, int from, int to)
{
    HDC dc = GetDC(window);
    int run = 0;
    int found = -1;
    for (int y = from; y <= to && found < 0; y++) {
        // Counts black pixels downwards and starts again at any other colour. With black rows 100
        // to 123, the count reaches 24 at y = 123, giving 123 - 23 = 100. All 24 rows must lie
        // between `from` and `to`, both included.
        run = GetPixel(dc, left, y) == RGB(0, 0, 0) ? run + 1 : 0;
        if (run == 24) {
            found = y - 23;
        }
    }
    ReleaseDC(window, dc);
    return found;
}

bool IsLoginDialog(HWND window)
{
    // Starts empty, so a window without a caption compares as not the login.
    char caption[64] = "";
    GetWindowText(window, caption, sizeof caption);
    return std::string(caption) == "TOLVANE Passordkontroll";
}

// Types into the edit field itself: the login dialog may open before the toolkit has
// moved the keyboard focus to it.
static void TypeInto(HWND dialog, int id, const char* text)
{
    // Emptied first, so that the typed text replaces what the field held instead of joining it.
    SetDlgItemText(dialog, id, "");
    SetFocus(GetDlgItem(dialog, id));
    QTest::keyClicks(WidgetOf(GetDlgItem(dialog, id)), QString::fromUtf8(text));
}

void LogIn(HWND login, const char* user, const char* password)
{
    // A failed ASSERT_TRUE returns from this function only; the calling step carries on.
    ASSERT_TRUE(IsLoginDialog(login)) << "no login dialog";
    TypeInto(login, 1043, user);
    TypeInto(login, 1045, password);
    // Posted behind the typed keys, which are queued too.
    PostMessage(GetDlgItem(login, 1), BM_CLICK, 0, 0);
}

void CancelLogin(HWND login)
{
    ASSERT_TRUE(IsLoginDialog(login)) << "no login dialog";
    // Sent rather than posted: no typed keys are queued ahead of it, so the click is handled
    // before this returns.
    SendMessage(GetDlgItem(login, 2), BM_CLICK, 0, 0);
}

int RunAdminTool(const std::vector<std::string>& args, const std::string& input, std::string* out)
{
    ProgramRun run = RunProgram(TOLVANE_ADMIN_FILE, args, input);
    if (out != nullptr) {
        *out = run.out;
    }
    return run.exitCode;
}

void SessionTest::SetUp()
{
    OpenModuleDatabase(&db_, TOLVANE_ADMIN_FILE, "tolvane-session", kLeader, kLeaderPassword);
    dir_ = db_.dir;
    owner_ = db_.owner;
    person_ = db_.person;
    boxesSeen_ = 0;
}

void SessionTest::TearDown()
{
    CloseModuleDatabase(&db_);
}

int SessionTest::RunZorb(int mode, int personId, const std::vector<SessionStep>& steps)
{
    return RunSteps(
        [&] {
            // The session gets the address of the fixture's own person_, not a copy. Capturing by
            // reference is sound because RunSteps finishes before this function returns.
            return DoZorb_q(owner_, nullptr, mode, personId, &person_, DoGetDBEnv(),
                            DoGetDBConnection(), DoAccessLogContext());
        },
        steps);
}

int SessionTest::StoreResult(const char* answers, int mode)
{
    // Works on a copy, so the new name and ID leave person_ as it was.
    PersonRecord person = person_;
    std::strcpy(person.NAME, "Lagret Person");
    ResultRecord result = {};
    // `answers` must have 92 readable bytes: 91 characters and the terminator, which the next line
    // sets again at index 91.
    std::memcpy(result.answers, answers, 92);
    result.answers[91] = '\0';
    result.questionNumber = 90;
    result.resultMode = 9;
    // EXPECT_TRUE and not ASSERT_TRUE, which cannot be used in a function that returns a value.
    EXPECT_TRUE(DoStoreNewResult(&person, &result));
    // The row is always stored with mode 9 first; another mode is then written straight into the
    // table for this person's ID.
    if (mode != 9) {
        char sql[128];
        std::snprintf(sql, sizeof sql, "UPDATE PASECDATA SET MODE = %d WHERE PERSONALDATA_ID = %d",
                      mode, (int)person.ID);
        EXPECT_TRUE(DoRunChange(sql, nullptr, 0));
    }
    return person.ID;
}

int SessionTest::QueryInt(const char* sql)
{
    // A failed query and a missing row both give -999, so a stored -999 cannot be told from them.
    SQLINTEGER value = -999;
    SQLLEN indicator = 0;
    DbColumn column = {SQL_C_SLONG, &value, sizeof value, &indicator};
    SQLHSTMT stmt = DoOpenQuery(sql, &column, 1);
    if (stmt == SQL_NULL_HSTMT) {
        return -999;
    }
    if (!SQL_SUCCEEDED(DoFetchRow(stmt))) {
        value = -999;
    }
    // Reached with or without a row, so each opened statement is finished; the early return above
    // has none to finish.
    DoFinishQuery(stmt);
    return value;
}

std::string SessionTest::QueryText(const char* sql)
{
    char value[512] = "";
    SQLLEN indicator = 0;
    DbColumn column = {SQL_C_CHAR, value, sizeof value, &indicator};
    SQLHSTMT stmt = DoOpenQuery(sql, &column, 1);
    if (stmt == SQL_NULL_HSTMT) {
        // Unlike QueryInt, a failed query differs from a missing row, which gives an empty text.
        return "<error>";
    }
    if (!SQL_SUCCEEDED(DoFetchRow(stmt))) {
        value[0] = '\0';
    }
    DoFinishQuery(stmt);
    return value;
}

std::vector<std::string> SessionTest::TakeBoxes()
{
    std::vector<std::string> texts;
    const std::vector<MessageBoxRecord>& boxes = ScriptedMessageBoxes();
    // The member itself is the loop counter, so the position lasts between calls: with two boxes
    // seen and three recorded, only the third is returned, and the next call starts after it.
    for (; boxesSeen_ < boxes.size(); boxesSeen_++) {
        texts.push_back(boxes[boxesSeen_].text);
    }
    return texts;
}
