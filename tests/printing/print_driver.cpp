// Playing the report selection and the print job, and the fixture's database.
#include "tests/printing/print_driver.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "database/connection.h"
#include "database/norms.h"
#include "database/statement.h"
#include "instrument/scoring.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window.h"
#include "tests/common/module_database.h"
#include "printing/report_selection.h"
#include "reports/report_data.h"

namespace
{

constexpr UINT kRunAct = WM_APP + 61;
constexpr int kStuck = 77;

// Shared by PlayActs and the window procedure, which has no other way to reach the acts. There is
// one set, so calls to PlayActs cannot be nested.
struct ActDriver {
    HWND window;
    std::vector<PrintAct> acts;
    size_t next;
};
ActDriver gActs = {nullptr, {}, 0};

// Plays one act and queues the next. After the last act one more message arrives and finds nothing
// to do.
void RunNextAct()
{
    if (gActs.next >= gActs.acts.size()) {
        return;
    }
    // The index moves on before the act runs, because an act that opens a dialog comes back into
    // this function from the dialog's loop before it returns.
    PrintAct act = gActs.acts[gActs.next++];
    HWND active = GetActiveWindow();
    // This act does not return until its dialog ends, so the next one must already be queued for
    // the dialog's loop to pick up.
    if (act.opensDialog) {
        PostMessage(gActs.window, kRunAct, 0, 0);
    }
    act.run(active);
    // Other acts queue their successor only when done, so a message loop running inside the act
    // cannot start it early.
    if (!act.opensDialog) {
        PostMessage(gActs.window, kRunAct, 0, 0);
    }
}

LRESULT ActDriverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRunAct) {
        RunNextAct();
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

int PlayActs(const std::function<int()>& open, const std::vector<PrintAct>& acts)
{
    static ATOM registered = 0;
    if (registered == 0) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = ActDriverProc;
        wc.lpszClassName = "PrintTestDriver";
        registered = RegisterClass(&wc);
    }
    gActs.window = CreateWindowEx(0, "PrintTestDriver", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    gActs.acts = acts;
    gActs.next = 0;
    // Queued before `open` is called, the first act waits until the dialog's loop fetches it.
    PostMessage(gActs.window, kRunAct, 0, 0);
    QTimer guard;
    guard.setSingleShot(true);
    // The guard runs for 60 seconds over the whole call, not per act. It fires once and ends only
    // the dialog that is active then.
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "a dialog did not end";
        EndDialog(GetActiveWindow(), kStuck);
    });
    guard.start(60000);
    const int result = open();
    guard.stop();
    EXPECT_EQ(gActs.next, acts.size()) << "acts left unplayed";
    DestroyWindow(gActs.window);
    gActs.window = nullptr;
    return result;
}

void ClickControl(HWND dialog, int id)
{
    // SendMessage returns only when the click has been handled. If the click opens a modal dialog,
    // that is after the dialog has closed, which is why such an act needs `opensDialog`.
    SendMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

std::string WindowText(HWND window)
{
    // Text beyond 255 characters is cut off.
    char text[256] = "";
    GetWindowText(window, text, sizeof text);
    return text;
}

int RunAdmin(const std::vector<std::string>& args, const std::string& input, std::string* out,
             std::string* err)
{
    QProcess process;
    QStringList arguments;
    for (const std::string& a : args) {
        arguments << QString::fromStdString(a);
    }
    // As on a server: no display of any kind.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.start(TOLVANE_ADMIN_FILE, arguments);
    process.write(input.c_str(), (qint64)input.size());
    // Closing the channel gives the program end of input, so that it does not wait for more.
    process.closeWriteChannel();
    process.waitForFinished(120000);
    if (out != nullptr) {
        *out = process.readAllStandardOutput().toStdString();
    }
    if (err != nullptr) {
        *err = process.readAllStandardError().toStdString();
    }
    // -1 stands for a crash, where the exit code has no meaning.
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

void PrintJobTest::SetUp()
{
    OpenModuleDatabase(&db_, TOLVANE_ADMIN_FILE, "tolvane-print", "leder", "hemmelig");
    dir_ = db_.dir;
    owner_ = db_.owner;
    person_ = db_.person;
    boxesSeen_ = 0;
}

void PrintJobTest::TearDown()
{
    CloseModuleDatabase(&db_);
}

int PrintJobTest::StoreCompleted(const char* answers)
{
    // Storing works on a copy, so `person_` stays as SetUp left it and can be stored again.
    PersonRecord person = person_;
    ResultRecord result = {};
    // Copies 91 characters whatever the string's length, so `answers` must have at least that
    // many; the terminator goes in at index 91.
    std::memcpy(result.answers, answers, 91);
    result.answers[91] = '\0';
    result.questionNumber = 90;
    result.resultMode = 9;
    EXPECT_TRUE(DoStoreNewResult(&person, &result));
    // The date is set after storing, since the row is found by the ID that the copy then holds.
    char sql[128];
    std::snprintf(sql, sizeof sql, "UPDATE PERSONALDATA SET PDDATE = '2001-03-02' WHERE ID = %d",
                  (int)person.ID);
    EXPECT_TRUE(DoRunChange(sql, nullptr, 0));
    return person.ID;
}

void PrintJobTest::UseResult(int id)
{
    PersonRecord person = {};
    ResultRecord result = {};
    // A failed assertion leaves only this function; the calling test goes on. The person is read
    // first because scoring needs SEX.
    ASSERT_EQ(DoReadPD(id, &person), 1);
    ASSERT_EQ(DoReadPASEC(id, 0, &result), 1);
    ScoreSet scores;
    DoScore(result.answers, person.SEX, &scores, DoTScores);
    SetReportResult(&person, result.answers, &scores);
}

std::string PrintJobTest::StoredSelection()
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return "";
    }
    char value[64] = "";
    // One byte less than the zeroed buffer, so the value stays terminated even when it fills all
    // 63 bytes.
    DWORD size = sizeof value - 1;
    RegQueryValueEx(key, kSelectedReportsValue, nullptr, nullptr, (BYTE*)value, &size);
    RegCloseKey(key);
    return value;
}

std::vector<std::string> PrintJobTest::TakeBoxes()
{
    std::vector<std::string> texts;
    const std::vector<MessageBoxRecord>& boxes = ScriptedMessageBoxes();
    // `boxesSeen_` is the position in the script's list up to which texts were taken. With 3 boxes
    // and 1 seen, this returns the last two, and a second call returns none.
    for (; boxesSeen_ < boxes.size(); ++boxesSeen_) {
        texts.push_back(boxes[boxesSeen_].text);
    }
    return texts;
}

std::string PrintJobTest::PdfPath(const char* name)
{
    // Only joins the names; no file is created, and the same name gives the same path again within
    // a test.
    return dir_ + "/" + name;
}
