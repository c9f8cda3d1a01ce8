// The test date typed into the background form, through the real module in both modes:
// a paper form from an earlier day is stored, and then listed, under that day.
#include "main_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <string>
#include <vector>

#include "database/statement.h"
#include "main/form.h"
#include "main/program.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/seam_script.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "resources/dialogs_main.h"
#include "resources/ids_module.h"
#include "tests/common/step_runner.h"

namespace
{

// The steps the next session plays, and the login the finished page asks for.
std::vector<PlayStep> gSteps;

// The dialog a person sees on top: the login while it is open, else the session.
HWND TopDialog()
{
    HWND active = GetActiveWindow();
    if (active == nullptr && GetFocus() != nullptr) {
        active = GetParent(GetFocus());
    }
    return active;
}

// The module's real session entry with gSteps played inside its loops.
int PlayedEntry(HWND owner, HINSTANCE caller, int mode, int32_t personId,
                const PersonRecord* person, SQLHENV env, SQLHDBC dbc, AccessLogContext* log)
{
    StepPlay how;
    how.target = TopDialog;
    how.settleTurns = 4;
    how.guardMilliseconds = 120000;
    how.fail = [](const std::string& failure) { ADD_FAILURE() << "session: " << failure; };
    return PlaySteps(
        [&] {
            return DoModuleSessionEntry()(owner, caller, mode, personId, person, env, dbc, log);
        },
        gSteps, how);
}

void KeyOn(HWND window, int qtKey, bool keypad = false)
{
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        target = LiveWindow(window)->widget;
    }
    QTest::keyClick(target, (Qt::Key)qtKey, keypad ? Qt::KeypadModifier : Qt::NoModifier);
}

void Press(HWND dialog, int id)
{
    SendMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

class TypedDate : public ProgramTest
{
  protected:
    // The login dialog's fields filled and OK posted behind the typed keys.
    void LogIn(HWND login)
    {
        for (const auto& [id, text] :
             {std::pair<int, std::string>{1043, user_}, {1045, password_}}) {
            SetDlgItemText(login, id, "");
            SetFocus(GetDlgItem(login, id));
            QTest::keyClicks(LiveWindow(GetDlgItem(login, id))->widget,
                             QString::fromStdString(text));
        }
        PostMessage(GetDlgItem(login, 1), BM_CLICK, 0, 0);
    }
    std::string QueryText(const std::string& sql)
    {
        char text[64] = "";
        SQLLEN ind = 0;
        DbColumn column = {SQL_C_CHAR, text, sizeof text, &ind};
        SQLHSTMT stmt = DoOpenQuery(sql.c_str(), &column, 1);
        if (stmt != SQL_NULL_HSTMT && DoFetchRow(stmt) != SQL_SUCCESS) {
            text[0] = '\0';
        }
        DoFinishQuery(stmt);
        return text;
    }
};

// Mode 1 (the person answers on screen) and mode 2 (the test leader types in the paper
// form): the stored person and result carry the typed date, not today's, and the list
// that follows the finished run shows it.
TEST_F(TypedDate, StoredListedAndShownUnderTheTypedDateInBothModes)
{
    gProgram.zorbEntry = PlayedEntry;
    ASSERT_TRUE(Start());
    struct Case {
        int radio;
        const char* typed; // DDMMYYYY
        const char* stored;
    };
    const Case cases[] = {{kModeTesting, "10122025", "2025-12-10"},
                          {kModeScoring, "01022024", "2024-02-01"}};
    int id = 0;
    for (const Case& c : cases) {
        gSteps.clear();
        if (c.radio == kModeTesting) {
            ScriptMessageBox(IDOK); // the completion prompt
            gSteps.push_back([](HWND top) { KeyOn(top, Qt::Key_3, true); }); // the example
            gSteps.push_back([](HWND top) { Press(top, kIdContinue); });
            gSteps.push_back([](HWND top) { Press(top, kIdContinue); });
            for (int i = 1; i <= 90; i++) {
                gSteps.push_back([](HWND top) { KeyOn(top, Qt::Key_2); });
            }
            gSteps.push_back([](HWND top) { Press(top, kIdContinue); }); // the finished page
            gSteps.push_back([this](HWND top) { LogIn(top); });
            gSteps.push_back([](HWND top) { KeyOn(top, Qt::Key_Escape); }); // the result view
        } else {
            ScriptMessageBox(IDOK); // every item marked
            for (int i = 1; i <= 90; i++) {
                gSteps.push_back([](HWND top) { KeyOn(top, Qt::Key_1); });
            }
            gSteps.push_back([](HWND top) { Press(top, kIdContinue); });
            gSteps.push_back([](HWND top) { Press(top, kIdBack); }); // the result view
        }
        Command(kCmdNewTest);
        ASSERT_EQ(gProgram.screenState, kScreenForm);
        const std::vector<std::string> values = {"Kari Nordmann", "12345", "K",    "37",
                                                 "Leder",         "notat", c.typed};
        for (size_t i = 0; i < values.size(); ++i) {
            SetWindowText(gForm.fields[i], values[i].c_str());
        }
        QTimer::singleShot(0, [c]() {
            HWND d = GetParent(GetFocus());
            SendDlgItemMessage(d, c.radio, BM_CLICK, 0, 0);
            SendDlgItemMessage(d, kModeOk, BM_CLICK, 0, 0);
        });
        Command(kButtonMain);
        ASSERT_EQ(gProgram.screenState, kScreenList) << "the run did not finish";
        ++id;
        const std::string where = " WHERE ID = " + std::to_string(id);
        EXPECT_EQ(QueryText("SELECT PDDATE FROM PERSONALDATA" + where), c.stored) << c.typed;
        EXPECT_EQ(QueryText("SELECT TESTDATE FROM PASECDATA WHERE PERSONALDATA_ID = " +
                            std::to_string(id)),
                  c.stored)
            << c.typed;
        // The list shows the newest person first, with the date in its third column.
        char text[64] = "";
        LVITEM item = {LVIF_TEXT, 0, 2, 0, 0, text, (int)sizeof text, 0};
        SendMessage(GetDlgItem(gProgram.mainWindow, 1000), LVM_GETITEMTEXT, 0, (LPARAM)&item);
        EXPECT_EQ(std::string(text), c.stored) << c.typed;
        Command(kButtonQuit); // back to the start screen
    }
}

} // namespace
