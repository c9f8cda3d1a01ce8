// The background form: the checks in their order, the key filter, moving through the
// fields, the last-values file, the mode choice and the hand-off to the module.
#include "main_fixture.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <fstream>

#include "main/form.h"
#include "main/program.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window.h"
#include "resources/dialogs_main.h"

// Drives the background form of the running program and reads the outcome from the windows, the
// program's current person, the last-values file and the recorded session calls. Each test starts
// with the form open, because SetUp logs in and sends the new-test command. Answers to message
// boxes and to the mode-choice dialog must be queued before the command that raises them, since
// that command returns only when they are closed. Pressing the main button runs the checks, then
// the mode choice, then the session entry, whose result decides whether the form or the list
// follows.
class FormTest : public ProgramTest
{
  protected:
    // The base SetUp comes first because Start needs the directory, database and login that it
    // makes. A failed assertion here keeps the test body from running on a screen without a form.
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        Command(kCmdNewTest);
        ASSERT_EQ(gProgram.screenState, kScreenForm);
    }

    // Sets the fields by position: name, ID, sex, age, leader, "Annet", date. A shorter list
    // leaves the remaining fields as they are; a longer one would index past the form's fields.
    // The text is set directly and not typed, so it bypasses the key filter, which is how an age
    // such as "x" can reach the checks.
    void Fill(const std::vector<std::string>& values)
    {
        for (size_t i = 0; i < values.size(); ++i) {
            SetWindowText(gForm.fields[i], values[i].c_str());
        }
    }
    std::string Field(int i)
    {
        return WindowText(gForm.fields[i]);
    }
    // Gives the index of the field with the keyboard focus, or -1 when the focus is on a button,
    // in a dialog or nowhere.
    int FocusedField()
    {
        HWND focus = GetFocus();
        for (int i = 0; i < kFieldCount; ++i) {
            if (gForm.fields[i] == focus) {
                return i;
            }
        }
        return -1;
    }
    // The last-values file as it is on disk, or "" when there is none.
    std::string LastValues()
    {
        char dir[1024];
        GetWindowsDirectory(dir, sizeof dir);
        std::ifstream in(std::string(dir) + "/zovez.ini");
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Reads one key of the "PD" section. The default "<missing>" keeps a key that was never
    // written apart from one written with an empty value, which comes back as "".
    std::string LastValue(const char* key)
    {
        char value[256];
        GetPrivateProfileString("PD", key, "<missing>", value, sizeof value, "zovez.ini");
        return value;
    }
    // Answers the mode-choice dialog when it opens: picks `radio` (0: none) and presses
    // `button`.
    void AnswerModeChoice(int radio, int button)
    {
        // The timer is only queued here and fires once a message loop runs, which is the dialog's
        // own loop when the main button is pressed next. The dialog is found as the parent of the
        // focused control, so the focus must already be inside it. Everything is captured by value
        // because this function has returned by then.
        QTimer::singleShot(0, [=]() {
            HWND d = GetParent(GetFocus());
            modeTitle_ = WindowText(d);
            if (radio != 0) {
                SendDlgItemMessage(d, radio, BM_CLICK, 0, 0);
            }
            SendDlgItemMessage(d, button, BM_CLICK, 0, 0);
        });
    }
    // The local date `days` after today as the form takes it (DDMMYYYY).
    static std::string DayFromToday(int days)
    {
        // Counts in steps of 24 hours from the present moment and formats the local date: on 5
        // March 2024, 1 gives "06032024".
        std::time_t when = std::time(nullptr) + (std::time_t)days * 24 * 3600;
        std::tm local = {};
        localtime_r(&when, &local);
        char text[16];
        std::strftime(text, sizeof text, "%d%m%Y", &local);
        return text;
    }
    // One acceptable value per field, in the order Fill uses. "K" is stored as SEX 2, and the
    // fixed date lies in the past, so the check against future dates lets it through.
    const std::vector<std::string> kValid = {"Kari Nordmann", "12345", "K",       "37",
                                             "Leder",         "notat", "05032024"};
    // Title of the last mode-choice dialog answered; stays empty if the dialog never opened.
    std::string modeTitle_;
};

// Starts from an empty form and repairs one field per round, so each press gets exactly one check
// further. The first press stops at the name with string 44; with "Kari" filled in, the second
// stops at the ID with string 43. "Annet" has no step because it may be empty. The date is filled
// in after the last press, so the checks never pass here and no mode choice opens.
TEST_F(FormTest, ChecksRunInTheirOrderWithMessageAndFocus)
{
    struct Step {
        int field;         // the field that is filled in after the failure
        std::string value; // what is typed there
        int stringId;      // the failure that this field caused
    };
    const Step steps[] = {
        {kFieldName, "Kari", 44}, {kFieldId, "12345", 43},     {kFieldSex, "K", 45},
        {kFieldAge, "37", 46},    {kFieldLeader, "Leder", 49}, {kFieldDate, "05032024", 98},
    };
    Fill({"", "", "", "", "", "", ""});
    for (const Step& s : steps) {
        ScriptMessageBox(IDOK);
        Command(kButtonMain);
        // This list holds the boxes of all rounds so far, so the newest one is at the back.
        const std::vector<MessageBoxRecord>& shown = ScriptedMessageBoxes();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, ProgramString(s.stringId));
        EXPECT_EQ(shown.back().owner, gProgram.mainWindow);
        EXPECT_EQ(MessageBoxIcon(shown.back().type), MB_ICONWARNING);
        EXPECT_EQ(FocusedField(), s.field) << s.stringId;
        SetWindowText(gForm.fields[s.field], s.value.c_str());
    }
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(ProgramString(98), "Testdato må fylles inn!");
}

TEST_F(FormTest, AgeAndDateChecks)
{
    struct Case {
        const char* age;
        const char* date;
        int failure; // 0: passes
    };
    // The other fields are valid in each row, so only the age or the date can fail: 46 is the age
    // message, 99 the date message. Age "1" fails while "02" and "99" pass, and a leading blank as
    // in " 7" is accepted. A date needs eight digits and must exist: 29022024 passes because 2024
    // is a leap year, 29022023 does not. 31121899 is a real day but too early.
    const Case cases[] = {
        {"1", "05032024", 46},  {"02", "05032024", 0},  {"99", "05032024", 0},
        {"0", "05032024", 46},  {" 7", "05032024", 0},  {"x", "05032024", 46},
        {"37", "29022023", 99}, {"37", "29022024", 0},  {"37", "05.03.2024", 99},
        {"37", "050324", 99},   {"37", "31121899", 99},
    };
    for (const Case& c : cases) {
        Fill({"Kari", "1", "K", c.age, "Leder", "", c.date});
        if (c.failure != 0) {
            ScriptMessageBox(IDOK);
        }
        EXPECT_EQ(ValidateBackgroundForm(), c.failure == 0 ? 1 : 0) << c.age << " " << c.date;
        Pump();
        std::vector<std::string> shown = TakeShown();
        if (c.failure != 0) {
            EXPECT_EQ(shown, std::vector<std::string>{ProgramString(c.failure)})
                << c.age << " " << c.date;
        } else {
            EXPECT_TRUE(shown.empty());
        }
    }
    // A paper form is typed in on its day or later, never ahead of it.
    const std::pair<int, int> byDay[] = {
        {0, 0}, {1, kStringDateInFuture}, {366, kStringDateInFuture}};
    // Today passes and tomorrow fails. 366 days ahead always falls in a later year, so a
    // comparison of day and month alone would not be enough.
    for (const auto& [days, failure] : byDay) {
        Fill({"Kari", "1", "K", "37", "Leder", "", DayFromToday(days).c_str()});
        if (failure != 0) {
            ScriptMessageBox(IDOK);
        }
        EXPECT_EQ(ValidateBackgroundForm(), failure == 0 ? 1 : 0) << days;
        Pump();
        std::vector<std::string> shown = TakeShown();
        EXPECT_EQ(shown.size(), failure == 0 ? 0u : 1u) << days;
        // The size check above does not stop the test, so an empty list must be ruled out before
        // its first entry is read.
        if (failure != 0 && !shown.empty()) {
            EXPECT_EQ(shown[0], ProgramString(failure));
            EXPECT_EQ(FocusedField(), kFieldDate);
        }
    }
    // The person gets the converted values, while the file keeps the text as typed: age "02"
    // becomes the number 2 but is written as "02".
    Fill({"Kari", "1", "K", "02", "Leder", "", "05032024"});
    ASSERT_EQ(ValidateBackgroundForm(), 1);
    EXPECT_EQ(gProgram.currentPerson.AGE, 2);
    EXPECT_EQ(gProgram.currentPerson.testDate.day, 5);
    EXPECT_EQ(gProgram.currentPerson.testDate.month, 3);
    EXPECT_EQ(gProgram.currentPerson.testDate.year, 2024);
    EXPECT_EQ(gProgram.currentPerson.SEX, 2);
    EXPECT_EQ(LastValue("Age"), "02");
}

// Runs the checks repeatedly on the same current person, to show that a value from an earlier pass
// does not survive when its field is emptied.
TEST_F(FormTest, EmptiedFieldsAreTakenAgainOnTheNextTry)
{
    Fill(kValid);
    ASSERT_EQ(ValidateBackgroundForm(), 1);
    EXPECT_EQ(std::string(gProgram.currentPerson.OTHER), "notat");
    // "Annet" emptied: an empty OTHER and an empty key; sex emptied fails again.
    SetWindowText(gForm.fields[kFieldOther], "");
    SetWindowText(gForm.fields[kFieldSex], "");
    ScriptMessageBox(IDOK);
    EXPECT_EQ(ValidateBackgroundForm(), 0);
    EXPECT_EQ(TakeShown(), std::vector<std::string>{ProgramString(45)});
    SetWindowText(gForm.fields[kFieldSex], "M");
    ASSERT_EQ(ValidateBackgroundForm(), 1);
    EXPECT_EQ(gProgram.currentPerson.SEX, 1);
    EXPECT_EQ(std::string(gProgram.currentPerson.OTHER), "");
    // An emptied "Annet" still writes its key; had the key been left out, this would read
    // "<missing>".
    EXPECT_EQ(LastValue("Other"), "");
}

// Each key is written as its own step passes, so the age "1" stops the writing after the sex. Once
// the age is corrected, the next run fills in the rest.
TEST_F(FormTest, LastValuesFileAfterAFailedAndAPassedCheck)
{
    Fill({"Kari", "12345", "K", "1", "Leder", "notat", "05032024"});
    ScriptMessageBox(IDOK);
    EXPECT_EQ(ValidateBackgroundForm(), 0);
    // The keys of the steps before the failing one are written.
    EXPECT_EQ(LastValue("Name"), "Kari");
    EXPECT_EQ(LastValue("ID"), "12345");
    EXPECT_EQ(LastValue("Sex"), "K");
    EXPECT_EQ(LastValue("Age"), "<missing>");
    EXPECT_EQ(LastValue("TestDate"), "<missing>");
    SetWindowText(gForm.fields[kFieldAge], "41");
    ASSERT_EQ(ValidateBackgroundForm(), 1);
    const std::vector<std::pair<const char*, const char*>> keys = {
        {"Name", "Kari"},        {"ID", "12345"},         {"Sex", "K"},
        {"Age", "41"},           {"Testleader", "Leder"}, {"Other", "notat"},
        {"TestDate", "05032024"}};
    for (const auto& k : keys) {
        EXPECT_EQ(LastValue(k.first), k.second) << k.first;
    }
    // Refill (Alt+S) brings them back, the date field excepted; a missing key gives "?".
    Fill({"", "", "", "", "", "", "01012020"});
    // A null value deletes the key, which sets up the "?" case. The form's date, 01012020, differs
    // from the stored 05032024, so a refill that touched the date field would show.
    WritePrivateProfileString("PD", "Other", nullptr, "zovez.ini");
    // On this screen the command refills the form; on the list screen the same command makes a
    // backup.
    Command(kCmdRefillOrBackup);
    const std::vector<std::string> refilled = {"Kari",  "12345", "K",       "41",
                                               "Leder", "?",     "01012020"};
    for (int i = 0; i < kFieldCount; ++i) {
        EXPECT_EQ(Field(i), refilled[i]) << i;
    }
}

TEST_F(FormTest, KeyFilterOfTheSexAndAgeFields)
{
    struct Case {
        int field;
        int key;
        int modifiers;
        bool passes;
    };
    const Case cases[] = {
        {kFieldSex, Qt::Key_K, 0, true},
        {kFieldSex, Qt::Key_M, 0, true},
        {kFieldSex, Qt::Key_X, 0, false},
        {kFieldSex, Qt::Key_5, 0, false},
        {kFieldSex, Qt::Key_A, Qt::AltModifier, false},
        {kFieldSex, Qt::Key_K, Qt::AltModifier, true},
        {kFieldSex, Qt::Key_M, Qt::AltModifier, true},
        {kFieldSex, Qt::Key_Left, 0, true},
        {kFieldAge, Qt::Key_7, 0, true},
        {kFieldAge, Qt::Key_4, Qt::KeypadModifier, true},
        {kFieldAge, Qt::Key_Q, 0, false},
        {kFieldAge, Qt::Key_A, Qt::AltModifier, false},
        {kFieldName, Qt::Key_Q, 0, true}, // other fields are not filtered
    };
    for (const Case& c : cases) {
        // Emptied first, so that any text found afterwards came from this one key.
        SetWindowText(gForm.fields[c.field], "");
        SetFocus(gForm.fields[c.field]);
        Pump();
        // The beep count runs on through the cases, so each case is judged by the difference: one
        // beep for a refused key, none for a passed one.
        const int beeps = ScriptedBeepCount();
        // The key goes through the program's own loop so that its shortcuts take part. Otherwise
        // Alt+A could not show that the filter stops it before it cancels the form.
        InLoop([&]() { Key(c.key, c.modifiers); });
        ASSERT_EQ(gProgram.screenState, kScreenForm) << c.key; // Alt+A did not cancel
        EXPECT_EQ(ScriptedBeepCount() - beeps, c.passes ? 0 : 1) << c.field << " " << c.key;
        const bool typed = !Field(c.field).empty();
        // What a passed Alt key or arrow does in the field is the field's business.
        if ((c.modifiers & Qt::AltModifier) == 0 && c.key != Qt::Key_Left) {
            EXPECT_EQ(typed, c.passes) << c.field << " " << c.key;
        } else if (!c.passes) {
            EXPECT_FALSE(typed);
        }
    }
    // The beep stays off while the form is shown; Esc in the sex field still cancels.
    BOOL beep = TRUE;
    // The variable starts as TRUE, so a call that failed to fill it in would not pass for a beep
    // that is off.
    SystemParametersInfo(SPI_GETBEEP, 0, &beep, 0);
    EXPECT_FALSE(beep);
    SetFocus(gForm.fields[kFieldSex]);
    InLoop([&]() { Key(Qt::Key_Escape); });
    EXPECT_EQ(gProgram.screenState, kScreenStart);
}

// The name is left empty on purpose: whenever the checks run, they must show string 44. Silence
// after Enter in the date field therefore proves that no check ran.
TEST_F(FormTest, TabAndEnterMoveThroughTheFields)
{
    Fill({"", "12345", "K", "37", "Leder", "notat", "05032024"});
    SetFocus(gForm.fields[kFieldId]);
    Pump();
    Key(Qt::Key_Tab);
    EXPECT_EQ(FocusedField(), kFieldSex);
    Key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(FocusedField(), kFieldId);
    // Enter in the date field wraps to the name without checking.
    SetFocus(gForm.fields[kFieldDate]);
    Pump();
    Key(Qt::Key_Return);
    EXPECT_EQ(FocusedField(), kFieldName);
    EXPECT_TRUE(TakeShown().empty());
    // Enter in "Annet" moves on to the date and starts the checks.
    SetFocus(gForm.fields[kFieldOther]);
    Pump();
    ScriptMessageBox(IDOK);
    Key(Qt::Key_Return);
    // The failed name check moves the focus on from the date to the name, so the message is the
    // evidence that the checks were started.
    EXPECT_EQ(TakeShown(), std::vector<std::string>{ProgramString(44)});
    EXPECT_EQ(FocusedField(), kFieldName);
}

TEST_F(FormTest, CancelledModeChoiceLeavesEverythingAsAfterTheChecks)
{
    Fill(kValid);
    AnswerModeChoice(0, IDOK); // OK without a choice: string 63, the dialog stays
    // Fires in the same dialog after the first answer has pressed OK without a choice and the box
    // with string 63 has been closed.
    QTimer::singleShot(50, [this]() {
        HWND d = GetParent(GetFocus());
        RECT r = {0, 0, 0, 0};
        GetWindowRect(d, &r);
        EXPECT_EQ(r.right - r.left, 400);
        EXPECT_EQ(r.bottom - r.top, 200);
        EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - 400) / 2);
        // The top is reckoned with 300 although the dialog is 200 high, so it stands 50 pixels
        // above the middle. On a screen 768 high that gives 234, where exact centring would give
        // 284.
        EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - 300) / 2);
        EXPECT_EQ(IsDlgButtonChecked(d, kModeTesting), BST_UNCHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, kModeScoring), BST_UNCHECKED);
        // Clicks one choice and then the other, to show that the second click clears the first.
        SendDlgItemMessage(d, kModeScoring, BM_CLICK, 0, 0);
        SendDlgItemMessage(d, kModeTesting, BM_CLICK, 0, 0);
        EXPECT_EQ(IsDlgButtonChecked(d, kModeTesting), BST_CHECKED);
        EXPECT_EQ(IsDlgButtonChecked(d, kModeScoring), BST_UNCHECKED);
        SendDlgItemMessage(d, IDCANCEL, BM_CLICK, 0, 0);
    });
    ScriptMessageBox(IDOK);
    Command(kButtonMain);
    EXPECT_EQ(modeTitle_, "TOLVANE  Registreringsform");
    const std::vector<MessageBoxRecord>& shown = ScriptedMessageBoxes();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, ProgramString(63));
    EXPECT_NE(shown[0].owner, gProgram.mainWindow); // owned by the dialog
    const std::string file = LastValues();
    EXPECT_TRUE(calls_.empty());
    EXPECT_EQ(gProgram.screenState, kScreenForm);
    for (int i = 0; i < kFieldCount; ++i) {
        EXPECT_EQ(Field(i), kValid[i]);
        EXPECT_TRUE(IsWindowVisible(gForm.fields[i]));
    }
    EXPECT_EQ(LastValues(), file);
    // The checks had passed before the dialog opened, so the date was already written, and
    // cancelling does not take it back.
    EXPECT_EQ(LastValue("TestDate"), "05032024");
}

// Session result 0 brings the form back with its contents and the 800-pixel window; result 1 goes
// on to the list of previous tests.
TEST_F(FormTest, HandOffInEachModeAndWhatFollows)
{
    struct Case {
        int radio;
        int mode;
        int result;
        ScreenState after;
    };
    const Case cases[] = {
        {kModeTesting, 1, 0, kScreenForm},
        {kModeScoring, 2, 0, kScreenForm},
        {kModeTesting, 1, 1, kScreenList},
    };
    for (const Case& c : cases) {
        if (gProgram.screenState != kScreenForm) {
            Command(kButtonQuit);
            Command(kCmdNewTest);
        }
        Fill(kValid);
        // The recorded calls are static and shared between cases, so they are cleared to make the
        // first entry the one from this case.
        calls_.clear();
        sessionResult_ = c.result;
        bool formHidden = false;
        // Looks at the form while the session entry is running, since the form is visible again by
        // the time Command returns with result 0.
        duringSession_ = [&]() { formHidden = !IsWindowVisible(gForm.fields[kFieldName]); };
        AnswerModeChoice(c.radio, IDOK);
        Command(kButtonMain);
        ASSERT_EQ(calls_.size(), 1u);
        const SessionCall& call = calls_[0];
        EXPECT_EQ(call.mode, c.mode);
        EXPECT_EQ(call.personId, 0);
        EXPECT_EQ(call.owner, gProgram.mainWindow);
        EXPECT_EQ(call.caller, gProgram.instance);
        EXPECT_EQ(std::string(call.person.NAME), "Kari Nordmann");
        EXPECT_EQ(call.person.SEX, 2);
        EXPECT_EQ(call.person.AGE, 37);
        // The typed date goes with the person in both modes; it dates the stored result.
        EXPECT_EQ(call.person.testDate.day, 5);
        EXPECT_EQ(call.person.testDate.month, 3);
        EXPECT_EQ(call.person.testDate.year, 2024);
        // Mode 1 covers the screen and hides the form while the module runs.
        const int width = c.mode == 1 ? GetSystemMetrics(SM_CXSCREEN) : 800;
        EXPECT_EQ(call.ownerRect.right - call.ownerRect.left, width);
        EXPECT_EQ(formHidden, c.mode == 1);
        EXPECT_EQ(gProgram.screenState, c.after);
        if (c.after == kScreenForm) {
            EXPECT_TRUE(IsWindowVisible(gForm.fields[kFieldName]));
            EXPECT_EQ(Field(kFieldName), "Kari Nordmann");
            RECT r;
            GetWindowRect(gProgram.mainWindow, &r);
            EXPECT_EQ(r.right - r.left, 800);
        }
    }
    // The function refers to a local variable of the loop that no longer exists, and the static
    // member outlives this test, so it must be dropped here.
    duringSession_ = nullptr;
}

// Leaves the form in three ways, by cancel, by a finished run and by closing the window, and
// expects the beep to be off whenever the form is open and on after each exit.
TEST_F(FormTest, WarningBeepIsOnAgainWheneverTheFormIsLeft)
{
    auto beepOn = []() {
        BOOL on = FALSE;
        SystemParametersInfo(SPI_GETBEEP, 0, &on, 0);
        return on != 0;
    };
    EXPECT_FALSE(beepOn());
    Command(kButtonQuit); // cancel
    EXPECT_TRUE(beepOn());
    EXPECT_FALSE(GetScreenSaverRunningFlag());
    Command(kCmdNewTest);
    EXPECT_FALSE(beepOn());
    Fill(kValid);
    sessionResult_ = 1; // a finished run
    AnswerModeChoice(kModeScoring, IDOK);
    Command(kButtonMain);
    EXPECT_EQ(gProgram.screenState, kScreenList);
    EXPECT_TRUE(beepOn());
    // From the list, the quit button leads back to the start screen, from where the form can be
    // opened again.
    Command(kButtonQuit);
    Command(kCmdNewTest);
    EXPECT_FALSE(beepOn());
    // Closing the window (as the system menu does) ends the program without a question.
    SendMessage(gProgram.mainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(gProgram.mainWindow, nullptr);
    EXPECT_TRUE(ScriptedMessageBoxes().empty());
    EXPECT_TRUE(beepOn());
}

// Removes the entry after the start and picks mode 1, the one that would cover the screen and hide
// the form, so the visible form and the width of 800 show that nothing of that mode remains.
TEST_F(FormTest, WithoutASessionEntryTheHandOffSaysSoAndTheFormStays)
{
    gProgram.zorbEntry = nullptr;
    Fill(kValid);
    AnswerModeChoice(kModeTesting, IDOK);
    ScriptMessageBox(IDOK);
    Command(kButtonMain);
    const std::vector<std::string> shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("ikke installert"), std::string::npos) << shown[0];
    EXPECT_EQ(gProgram.screenState, kScreenForm);
    EXPECT_TRUE(IsWindowVisible(gForm.fields[kFieldName]));
    RECT r;
    GetWindowRect(gProgram.mainWindow, &r);
    EXPECT_EQ(r.right - r.left, 800);
}
