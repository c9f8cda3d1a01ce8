// print: the printout of one person's completed result into a PDF file, the same pages
// as the result view prints, without a display.
#include "admin/admin.h"
#include "admin/messages.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/norms.h"
#include "database/records.h"
#include "instrument/scoring.h"
#include "platform/app.h"
#include "platform/gdi.h"
#include "platform/durable.h"
#include "platform/print.h"
#include "platform/services.h"
#include "printing/print_context.h"
#include "printing/print_job.h"
#include "resources/identity.h"
#include "reports/report_data.h"

namespace
{

constexpr int kResultModeCompleted = 9;

const AdminCommandText kPrintText = {
    "tolvane-admin print [--db PATH] PERSON-ID --pdf FILE [--reports 12345]",
    "Prints the completed result of person PERSON-ID into the PDF file FILE (A4): the\n"
    "person page, then the reports named by --reports in the order 1 to 5:\n"
    "  1 the profile chart, 2 the answers within each scale, 3 the critical items,\n"
    "  4 the response frequencies (default: these four), 5 the change over time (every\n"
    "  completed result of the person's ID number).\n"
    "The pages are those the result view prints. The database is that of the data\n"
    "directory, or of PATH (a directory or a database file). FILE is readable by the\n"
    "user only; it appears under its name only once it is whole, and an existing FILE is\n"
    "replaced. Needs no display. Exit 1, writing nothing, for an unknown person, a person\n"
    "without a completed result, or a failed norm lookup.\n"};

// Turns the --reports digits into the selection of the print context. 0 for anything
// but one or more of the digits 1 to 4.
int ReadReportSelection(const char* reports)
{
    std::memset(gPrint.selection, '0', kSelectionChars);
    gPrint.selection[kSelectionChars] = '\0';
    if (reports[0] == '\0') {
        return 0;
    }
    for (const char* c = reports; *c != '\0'; ++c) {
        if (*c < '1' || *c > '0' + kReportCount) {
            return 0;
        }
        gPrint.selection[*c - '0'] = '1';
    }
    return 1;
}

// Reads and scores the person's result into the reports' record. 1, or 0 after AdminFail.
int LoadResult(int id)
{
    PersonRecord person = {};
    if (DoReadPD(id, &person) != 1) {
        AdminFail("no person with ID %d", id);
        return 0;
    }
    ResultRecord result = {};
    if (DoReadPASEC(id, 1, &result) != 1) {
        AdminTakeMessageText();
        AdminFail("person %d has no stored result", id);
        return 0;
    }
    if (result.resultMode != kResultModeCompleted) {
        AdminFail("the result of person %d is not completed", id);
        return 0;
    }
    // The start-up corrections first, as the program runs them before it scores.
    DoFixNorms();
    AdminTakeMessageText();
    ScoreSet scores;
    DoScore(result.answers, person.SEX, &scores, DoTScores);
    if (AdminMessageCount() > 0) {
        AdminFail("a norm lookup failed, so a T-score is missing");
        return 0;
    }
    SetReportResult(&person, result.answers, &scores);
    // The change over time reads the results of the ID number while the database is open.
    if (gPrint.selection[kReportChange] == '1' &&
        (!DoLoadReportHistory() || AdminMessageCount() > 0)) {
        AdminFail("cannot read the results of the person's ID number");
        return 0;
    }
    return 1;
}

// Reports that `path` cannot be written, with the system's reason. Returns 0.
int FailToWrite(const char* path)
{
    char reason[256];
    GetSystemErrorText(GetLastError(), reason, sizeof reason);
    AdminFail("cannot write %s: %s", path, reason);
    return 0;
}

// Prints into `path`. The printer writes the PDF as a durable write: it appears under
// that name only whole, readable by the user only, and only a regular file is replaced.
int WritePdf(const char* path)
{
    if (!CheckDurableTarget(path, DURABLE_REPLACE)) {
        return FailToWrite(path);
    }
    HDC printer = CreatePdfPrinterDC(path);
    if (printer == nullptr) {
        AdminFail("cannot write %s", path);
        return 0;
    }
    SetLastError(0);
    const int printed = DoPrintJob(printer, nullptr);
    DeleteDC(printer);
    if (!printed) {
        const DWORD code = GetLastError();
        return code != 0 ? FailToWrite(path) : (AdminFail("printing into %s failed", path), 0);
    }
    return 1;
}

} // namespace

int DoPrintCommand(int argc, char** argv)
{
    const char* db = nullptr;
    const char* pdf = nullptr;
    const char* reports = "1234";
    const AdminOption options[] = {
        {"--db", &db, nullptr}, {"--pdf", &pdf, nullptr}, {"--reports", &reports, nullptr}};
    const char* idText = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kPrintText, argc, argv, options, 3, &idText, 1, 1, &count);
    if (end >= 0) {
        return end;
    }
    int id = 0;
    if (!AdminParseInt(idText, &id) || id <= 0) {
        return AdminUsageError(kPrintText.usage, "PERSON-ID must be a whole number above 0");
    }
    if (pdf == nullptr || pdf[0] == '\0') {
        return AdminUsageError(kPrintText.usage, "--pdf FILE is needed");
    }
    if (!ReadReportSelection(reports)) {
        return AdminUsageError(kPrintText.usage, "--reports takes the digits 1 to 5");
    }
    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    if (!LoadResult(id)) {
        AdminCloseDatabase();
        return kExitFailure;
    }
    // The pages are drawn without a display: nothing is shown. Without a runtime
    // directory of the user's (a server, a cron job) the toolkit gets a private one.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char runtime[] = "/tmp/tolvane-admin-runtime.XXXXXX";
    const bool ownRuntime = getenv("XDG_RUNTIME_DIR") == nullptr && mkdtemp(runtime) != nullptr;
    if (ownRuntime) {
        setenv("XDG_RUNTIME_DIR", runtime, 1);
    }
    int appArgc = 1;
    char appName[] = "tolvane-admin";
    char* appArgv[] = {appName, nullptr};
    int written = 0;
    if (!PlatformInit(&appArgc, appArgv, &kTolvaneIdentity)) {
        AdminFail("cannot start the drawing layer");
    } else {
        written = WritePdf(pdf);
        PlatformExit();
    }
    if (ownRuntime) {
        rmdir(runtime);
    }
    // The connection stays open over the drawing, so the row tells how the printout
    // ended.
    const int reported = AdminMessageCount();
    DoLogPrintout(1, "tolvane-admin: ", written);
    const int logged = AdminMessageCount() == reported;
    AdminCloseDatabase();
    if (!written) {
        return kExitFailure;
    }
    if (!logged) {
        return AdminFail("%s is written, but its access-log row could not be", pdf);
    }
    std::printf("%s: %d pages\n", pdf, gPrint.pageCounter + 1);
    return kExitOk;
}
