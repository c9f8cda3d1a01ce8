// The program's test fixture.
#include "main_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <fstream>
#include <random>

#include "database/connection.h"
#include "database/fault.h"
#include "database/statement.h"
#include "main/form.h"
#include "main/program.h"
#include "platform/message.h"
#include "platform/resource.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

// Runs the real program inside a test: each test gets its own directory, database and password,
// logs in through the login dialog by typed keys, and sends commands and keys to the main window.
// SetUp must come before Start, because it clears the program's state and puts Entry in place of
// the session the program would open. Entry is a static function without a fixture object, so the
// calls it records, its result and its hook are static too and are reset for each test. Timers
// queued beforehand do the work while a dialog or the main loop holds control.
std::vector<SessionCall> ProgramTest::calls_;
int ProgramTest::sessionResult_ = 0;
std::function<void()> ProgramTest::duringSession_;

std::string RandomPassword()
{
    static const char kAlphabet[] = "abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device device;
    std::string out;
    for (int i = 0; i < 8; ++i) {
        // The size of the array includes the terminator; taking one off keeps a NUL from being
        // drawn into the password.
        out += kAlphabet[device() % (sizeof kAlphabet - 1)];
    }
    return out;
}

int RunCommand(const std::string& command, const std::string& input, std::string* out)
{
    // mkstemp writes the final name over the X's in this string, which is why it gets a writable
    // pointer and the name can be used afterwards.
    std::string inputFile = std::filesystem::temp_directory_path() / "tolvane-main-input.XXXXXX";
    int fd = mkstemp(&inputFile[0]);
    if (fd < 0) {
        return -1;
    }
    if (write(fd, input.data(), input.size()) != (ssize_t)input.size()) {
        close(fd);
        return -1;
    }
    close(fd);
    // popen opens a pipe in one direction only, so the input goes in through a file and the pipe
    // carries the output, with the error output merged in.
    FILE* pipe = popen((command + " < '" + inputFile + "' 2>&1").c_str(), "r");
    std::string text;
    char buffer[4096];
    size_t n;
    // Reads to the end before pclose, so a command with much output is not cut off while it still
    // writes.
    while (pipe != nullptr && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        text.append(buffer, n);
    }
    int rc = pipe != nullptr ? pclose(pipe) : -1;
    // Removed only after the command has ended, since the shell opens the file by name.
    unlink(inputFile.c_str());
    if (out != nullptr) {
        *out = text;
    }
    // A command ended by a signal gives -1, as does a pipe that could not be opened.
    return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

bool MakeDatabase(const std::string& dir, const std::string& user, const std::string& password)
{
    ProgramRun run =
        RunProgram(TOLVANE_ADMIN, {"create-db", "--user", user, "--stdin", dir}, password + "\n");
    if (run.exitCode != 0) {
        // A non-fatal failure that keeps the tool's output; stopping the test is left to the
        // caller, who gets false.
        ADD_FAILURE() << "create-db: " << run.out << run.err;
    }
    return run.exitCode == 0;
}

std::string WindowText(HWND hwnd)
{
    char text[1024] = "";
    GetWindowText(hwnd, text, (int)sizeof text);
    return text;
}

std::string ProgramString(int id)
{
    char text[4096] = "";
    LoadString(DoRegisterProgramResources(), (UINT)id, text, (int)sizeof text);
    return text;
}

int ProgramTest::Entry(HWND owner, HINSTANCE caller, int mode, int32_t personId,
                       const PersonRecord* person, SQLHENV, SQLHDBC, AccessLogContext*)
{
    SessionCall call;
    call.owner = owner;
    call.caller = caller;
    call.mode = mode;
    call.personId = personId;
    // A copy, because the record belongs to the caller and may change or be gone by the time a
    // test looks at it.
    call.person = *person;
    GetWindowRect(owner, &call.ownerRect);
    calls_.push_back(call);
    // Runs after the call is recorded, so the hook already finds it in the list, and while the
    // program is still waiting for the session to return.
    if (duringSession_) {
        duringSession_();
    }
    return sessionResult_;
}

void ProgramTest::SetUp()
{
    dir_ = MakeTempDir("tolvane-maintest");
    ASSERT_FALSE(dir_.empty());
    // The last-values file lives in the user's configuration directory.
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    password_ = RandomPassword();
    ASSERT_TRUE(MakeDatabase(dir_, user_, password_));
    ASSERT_EQ(chdir(dir_.c_str()), 0);
    SeamScriptBegin();
    DoClearDBFault();
    calls_.clear();
    sessionResult_ = 0;
    duringSession_ = nullptr;
    shownSeen_ = 0;
    // Every field starts at zero, as in a fresh process. The entry has to be set after this, or it
    // would be wiped along with the rest.
    std::memset(&gProgram, 0, sizeof gProgram);
    gProgram.zorbEntry = Entry;
    SystemParametersInfo(SPI_SETBEEP, TRUE, nullptr, 0);
}

void ProgramTest::TearDown()
{
    // The window is closed while the script is still active, so a platform call made during
    // shutdown is still checked by the lines below.
    Stop();
    DoClearDBFault();
    // The message part is evaluated only when the check fails, so front is not called on an empty
    // list.
    EXPECT_TRUE(UnscriptedCalls().empty()) << UnscriptedCalls().front();
    SeamScriptEnd();
    // The test's directory is the working directory until here, so it is left before it is
    // removed.
    if (chdir("/tmp") == 0) {
        RemoveTree(dir_);
    }
}

// Which start the pending login answer belongs to; an answer of an earlier start that
// never saw its dialog stops.
static int gStartGeneration = 0;

// Types the fixture's login into the login dialog once it is up, or cancels it.
static void AnswerLogin(const std::string& user, const std::string& password, bool logIn, int tries,
                        int generation)
{
    if (generation != gStartGeneration) {
        return;
    }
    QWidget* focus = QApplication::focusWidget();
    // The dialog may not be up yet, so the check repeats every 20 ms. With the 250 tries Start
    // passes in, that is about 5 seconds, after which it gives up without typing.
    if (focus == nullptr ||
        focus->window()->windowTitle() != QStringLiteral("TOLVANE Passordkontroll")) {
        if (tries > 0) {
            QTimer::singleShot(
                20, [=]() { AnswerLogin(user, password, logIn, tries - 1, generation); });
        }
        return;
    }
    if (!logIn) {
        QTest::keyClick(focus, Qt::Key_Escape);
        return;
    }
    // Keys typed while a dialog runs are queued for the window they were typed into, so
    // the password is typed once the focus has moved.
    QTest::keyClicks(focus, QString::fromStdString(user));
    QTest::keyClick(focus, Qt::Key_Tab);
    QTimer::singleShot(20, [=]() {
        // Looked up again because the Tab has moved the focus on to the password field.
        QWidget* field = QApplication::focusWidget();
        QTest::keyClicks(field, QString::fromStdString(password));
        QTest::keyClick(field, Qt::Key_Return);
    });
}

bool ProgramTest::Start(bool logIn)
{
    // Local copies let the timer's lambda capture plain values and not the fixture, which a late
    // timer could outlive.
    const std::string user = user_;
    const std::string password = password_;
    const int generation = ++gStartGeneration;
    // Queued before the window is created, because the login dialog keeps control inside that call
    // and nothing after it runs until the login is over.
    QTimer::singleShot(0, [=]() { AnswerLogin(user, password, logIn, 250, generation); });
    const int started = DoCreateMainWindow(DoRegisterProgramResources());
    // Makes any retry still waiting out of date. A first start runs as generation 1 and leaves 2
    // behind, so its late timer returns at once and does not type into a later dialog.
    ++gStartGeneration;
    Pump();
    return started == 1 && gProgram.mainWindow != nullptr;
}

void ProgramTest::Stop()
{
    // The test may have closed the window itself, so the handle is checked before it is destroyed.
    if (gProgram.mainWindow != nullptr && IsWindow(gProgram.mainWindow)) {
        DestroyWindow(gProgram.mainWindow);
    }
    // The shutdown's quit message, and whatever else is pending, is taken off the queue.
    MSG msg;
    // A quit message left in the queue would end the main loop of the next test as soon as it
    // began.
    while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

void ProgramTest::Exec(const std::string& sql)
{
    ASSERT_TRUE(DoRunChange(sql.c_str(), nullptr, 0)) << sql;
}

int ProgramTest::QueryInt(const std::string& sql)
{
    // -999 is returned both for a query that cannot be opened and for one without a row, so it is
    // no use as an expected value.
    SQLINTEGER value = -999;
    SQLLEN indicator = 0;
    DbColumn column = {SQL_C_SLONG, &value, sizeof value, &indicator};
    SQLHSTMT stmt = DoOpenQuery(sql.c_str(), &column, 1);
    if (stmt == SQL_NULL_HSTMT) {
        return -999;
    }
    if (DoFetchRow(stmt) != SQL_SUCCESS) {
        value = -999;
    }
    DoFinishQuery(stmt);
    return (int)value;
}

void ProgramTest::AddPerson(int id, const std::string& name, int sex, int age, bool withResult,
                            const std::string& date)
{
    char sql[1024];
    snprintf(sql, sizeof sql,
             "INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, OTHER, "
             "PASECDATA_COUNT, EXTRA2) VALUES (%d, '%s', 'S%d', %d, %d, 'Leder', '%s', 'x', 0, 1)",
             id, name.c_str(), id, sex, age, date.c_str());
    Exec(sql);
    // The result row holds 91 times '1': the filler and 90 items, all answered with 1.
    if (withResult) {
        snprintf(sql, sizeof sql,
                 "INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, QUESTIONNUMBER, "
                 "MODE) VALUES (%d, '%s', '%s', 90, 9)",
                 id, std::string(91, '1').c_str(), date.c_str());
        Exec(sql);
    }
}

void ProgramTest::Command(int id)
{
    SendMessage(gProgram.mainWindow, WM_COMMAND, MAKEWPARAM((WORD)id, 0), 0);
    Pump();
}

void ProgramTest::InLoop(const std::function<void()>& action)
{
    QTimer::singleShot(0, [action]() {
        action();
        // The quit is posted from a second timer, so that events the action has queued get a turn
        // before the loop ends.
        QTimer::singleShot(0, []() { PostQuitMessage(0); });
    });
    DoRunMainLoop();
}

void ProgramTest::Pump()
{
    QApplication::processEvents();
    // The second pass takes up events that were queued while the first was being handled.
    QApplication::processEvents();
}

QWidget* ProgramTest::MainWidget()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        // A modal dialog may carry the same title, so it is passed over; without a visible main
        // window the result is null.
        if (w->isVisible() && w->windowTitle() == QStringLiteral("TOLVANE") && !w->isModal()) {
            return w;
        }
    }
    return nullptr;
}

void ProgramTest::Key(int qtKey, int modifiers)
{
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr) {
        target = MainWidget();
    }
    QTest::keyClick(target, (Qt::Key)qtKey, (Qt::KeyboardModifiers)modifiers);
    Pump();
}

void ProgramTest::Type(const std::string& text)
{
    QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(text));
    Pump();
}

std::vector<std::string> ProgramTest::TakeShown()
{
    std::vector<std::string> out;
    const std::vector<MessageBoxRecord>& shown = ScriptedMessageBoxes();
    // The record is left as it is and only the position moves on: with three boxes shown and two
    // already taken, this returns the third alone.
    for (size_t i = shownSeen_; i < shown.size(); ++i) {
        out.push_back(shown[i].text);
    }
    shownSeen_ = shown.size();
    return out;
}
