// Memory over a day of result views: opens and closes the session dialog on a stored result
// (the view mode, as the list of earlier results does) 200 times in one process and prints
// the resident set size after the first 10 and after all 200. Flat means every closed
// dialog gave back its windows, images and drawing objects; the target is a growth of at
// most 2 MB between the two figures.
//
//   session_bench_views [VIEWS]     VIEWS defaults to 200
#include <QCoreApplication>
#include <QEvent>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/accesslog.h"
#include "bench/database/bench_db.h"
#include "database/connection.h"
#include "database/records.h"
#include "database/statement.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam_script.h"
#include "platform/window.h"
#include "resources/identity.h"
#include "session/context.h"
#include "session/zorb.h"

namespace
{

constexpr UINT CLOSE_VIEW = WM_APP + 4;
constexpr int EARLY_VIEWS = 10;

// Views that reached the result view before they were closed.
int gShown = 0;

// Resident set size in kB, from /proc/self/status.
long ResidentKb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (f != nullptr && std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            std::sscanf(line + 6, "%ld", &kb);
        }
    }
    if (f != nullptr) {
        std::fclose(f);
    }
    return kb;
}

// Runs inside the session dialog's loop: the view is painted as a person would see it,
// then the dialog is closed.
LRESULT RunnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != CLOSE_VIEW) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    HWND dialog = gSession.dialogWindow;
    if (dialog != nullptr) {
        gShown += gSession.state == ResultView ? 1 : 0;
        UpdateWindow(dialog);
        EndDialog(dialog, 0);
    }
    return 0;
}

// The benchmarks' database (with a norm row for every key) and one completed result in
// it; returns its person ID, or 0.
int MakeDatabase(PersonRecord* person)
{
    std::string file = BenchStartDir() + "/TOLVANE.mdb";
    char connect[1024];
    if (!DoSQLiteConnectString(file.c_str(), 0, connect, sizeof connect) || !DoConnectDB(connect)) {
        return 0;
    }
    std::strcpy(person->NAME, "Benk Person");
    person->SEX = 2;
    person->AGE = 40;
    ResultRecord result = {};
    std::memset(result.answers, '2', 91);
    result.answers[0] = '9';
    result.resultMode = 9;
    return DoStoreNewResult(person, &result) ? person->ID : 0;
}

// One view opened and closed, and what the event loop does after it (the widgets of the
// closed dialog go there).
void OpenAndCloseView(HWND owner, HWND runner, int id, PersonRecord* person)
{
    PostMessage(runner, CLOSE_VIEW, 0, 0);
    DoZorb_q(owner, nullptr, 5, id, person, DoGetDBEnv(), DoGetDBConnection(),
             DoAccessLogContext());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity)) {
        return 1;
    }
    int views = argc > 1 ? std::atoi(argv[1]) : 200;
    if (views < EARLY_VIEWS) {
        views = EARLY_VIEWS;
    }
    PersonRecord person = {};
    int id = MakeDatabase(&person);
    if (id == 0) {
        std::fprintf(stderr, "cannot make the benchmark database\n");
        return 1;
    }
    WNDCLASS wc = {};
    wc.lpfnWndProc = RunnerProc;
    wc.lpszClassName = "ViewBenchRunner";
    RegisterClass(&wc);
    HWND runner = CreateWindowEx(0, "ViewBenchRunner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    WNDCLASS ownerClass = {};
    ownerClass.lpfnWndProc = DefWindowProc;
    ownerClass.lpszClassName = "ViewBenchOwner";
    RegisterClass(&ownerClass);
    HWND owner = CreateWindowEx(0, "ViewBenchOwner", "TOLVANE", WS_POPUP | WS_VISIBLE, 0, 0, 800,
                                600, nullptr, nullptr, nullptr, nullptr);
    SeamScriptBegin();
    for (int i = 0; i < EARLY_VIEWS; i++) {
        OpenAndCloseView(owner, runner, id, &person);
    }
    long early = ResidentKb();
    for (int i = EARLY_VIEWS; i < views; i++) {
        OpenAndCloseView(owner, runner, id, &person);
    }
    long late = ResidentKb();
    std::printf("views_shown\t%d\n", gShown);
    std::printf("views\t%d\nrss_after_%d_kb\t%ld\nrss_after_%d_kb\t%ld\ngrowth_kb\t%ld\n", views,
                EARLY_VIEWS, early, views, late, late - early);
    for (const std::string& call : UnscriptedCalls()) {
        std::fprintf(stderr, "unscripted: %s\n", call.c_str());
    }
    SeamScriptEnd();
    DestroyWindow(owner);
    DestroyWindow(runner);
    DoDisconnectDB();
    PlatformExit();
    return 0;
}
