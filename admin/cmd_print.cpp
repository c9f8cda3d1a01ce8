// print: the printout of the completed results of one or more persons into PDF files,
// the same pages as the result view prints, without a display, all in one process.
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
#include <unordered_set>
#include <vector>

#include "database/errors.h"
#include "database/norms.h"
#include "database/records.h"
#include "database/statement.h"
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
    "tolvane-admin print [--db PATH] [--reports 12345] PERSON-ID --pdf FILE\n"
    "       tolvane-admin print [--db PATH] [--reports 12345] [--since DATE] [PERSON-ID...] "
    "--dir FOLDER\n"
    "       tolvane-admin print [--db PATH] [--reports 12345] [--since DATE] [PERSON-ID...] "
    "--pdf FILE",
    "Prints the completed result of person PERSON-ID into the PDF file FILE (A4): the\n"
    "person page, then the reports named by --reports in the order 1 to 5:\n"
    "  1 the profile chart, 2 the answers within each scale, 3 the critical items,\n"
    "  4 the response frequencies (default: these four), 5 the change over time (every\n"
    "  completed result of the person's ID number).\n"
    "Several persons are printed in one run: the persons PERSON-ID..., and with --since\n"
    "every person whose completed result is dated DATE (YYYY-MM-DD) or later, each once,\n"
    "those named first, then the others in the order of their IDs. With --dir FOLDER each\n"
    "gets a PDF file of its own in the existing FOLDER, named ID.pdf; with --pdf FILE all\n"
    "go into the one file FILE, each person from a new page, the pages of each numbered\n"
    "from 1. A person that cannot be printed gets a failure line and the others are still\n"
    "printed; the exit code is then 1. A failure to write FILE writes none of them.\n"
    "The pages are those the result view prints. The database is that of the data\n"
    "directory, or of PATH (a directory or a database file). Each file is readable by the\n"
    "user only; it appears under its name only once it is whole, and an existing file is\n"
    "replaced. Needs no display. Exit 1, writing nothing for that person, for an unknown\n"
    "person, a person without a completed result, or a failed norm lookup.\n"};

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

// Reports that printing into `path` failed: with the system's reason `code` when there
// is one (set as the last error), else plainly. Returns 0.
int FailPrinting(const char* path, DWORD code, const char* plainly)
{
    SetLastError(code);
    return code != 0 ? FailToWrite(path) : (AdminFail(plainly, path), 0);
}

// A new printer writing the PDF file `path` as a durable write: it appears under that
// name only whole, readable by the user only, and only a regular file is replaced. Null
// after AdminFail.
HDC OpenPdfPrinter(const char* path)
{
    if (!CheckDurableTarget(path, DURABLE_REPLACE)) {
        return FailToWrite(path), nullptr;
    }
    HDC printer = CreatePdfPrinterDC(path);
    if (printer == nullptr) {
        AdminFail("cannot write %s", path);
    }
    return printer;
}

// Prints the current result into `path`. 1, or 0 after AdminFail.
int WritePdf(const char* path)
{
    HDC printer = OpenPdfPrinter(path);
    if (printer == nullptr) {
        return 0;
    }
    SetLastError(0);
    const int printed = DoPrintJob(printer, nullptr);
    const DWORD code = GetLastError();
    DeleteDC(printer);
    return printed ? 1 : FailPrinting(path, code, "printing into %s failed");
}

// Adds the persons whose completed result is dated `since` (yyyymmdd) or later to
// `ids`, in the order of their IDs. 1, or 0 after AdminFail.
int AddPersonsSince(int since, std::vector<int>* ids)
{
    SQL_DATE_STRUCT date = {static_cast<SQLSMALLINT>(since / 10000),
                            static_cast<SQLUSMALLINT>(since / 100 % 100),
                            static_cast<SQLUSMALLINT>(since % 100)};
    const DbParam param = {SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, &date};
    int32_t id = 0;
    SQLLEN ind = 0;
    const DbColumn column = {SQL_C_SLONG, &id, 0, &ind};
    SQLHSTMT stmt = DoOpenBoundQuery("SELECT DISTINCT PERSONALDATA_ID FROM PASECDATA WHERE "
                                     "MODE = 9 AND TESTDATE >= ? ORDER BY PERSONALDATA_ID",
                                     &param, 1, &column, 1);
    if (stmt == SQL_NULL_HSTMT) {
        return AdminFail("cannot read the dates of the results"), 0;
    }
    SQLRETURN rc;
    while ((rc = DoFetchRow(stmt)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
        if (ind != SQL_NULL_DATA) {
            ids->push_back(id);
        }
    }
    const int ok = rc == SQL_NO_DATA;
    if (!ok) {
        DoShowDBError(stmt);
    }
    DoFinishQuery(stmt);
    return ok ? 1 : (AdminFail("cannot read the dates of the results"), 0);
}

// The persons to print: the IDs given, then those of --since, each once in the order
// first named. 1, or 0 after AdminFail.
int CollectPersons(const std::vector<int>& given, int since, std::vector<int>* ids)
{
    std::vector<int> all = given;
    if (since != 0 && !AddPersonsSince(since, &all)) {
        return 0;
    }
    std::unordered_set<int> seen;
    for (int id : all) {
        if (seen.insert(id).second) {
            ids->push_back(id);
        }
    }
    return 1;
}

// Prints person `id` into `path` and logs the printout. 1 written and logged, or 0
// after AdminFail.
int PrintPerson(int id, const std::string& path)
{
    if (!LoadResult(id)) {
        return 0;
    }
    const int written = WritePdf(path.c_str());
    // The connection stays open over the drawing, so the row tells how the printout
    // ended.
    const int reported = AdminMessageCount();
    DoLogPrintout(1, "tolvane-admin: ", written);
    if (!written) {
        return 0;
    }
    if (AdminMessageCount() != reported) {
        return AdminFail("%s is written, but its access-log row could not be", path.c_str()), 0;
    }
    std::printf("%s: %d pages\n", path.c_str(), gPrint.pageCounter + 1);
    return 1;
}

// Opens the document of the one PDF file `path` on a new printer. The printer, or null
// after AdminFail.
HDC StartOnePdf(const char* path)
{
    HDC printer = OpenPdfPrinter(path);
    if (printer == nullptr) {
        return nullptr;
    }
    const DOCINFO document = {(int)sizeof(DOCINFO), "", nullptr, nullptr, 0};
    SetLastError(0);
    if (StartDoc(printer, &document) <= 0) {
        const DWORD code = GetLastError();
        DeleteDC(printer);
        return FailPrinting(path, code, "cannot write %s"), nullptr;
    }
    return printer;
}

// Prints every person of `ids` into the one PDF file `path`, each from a page of its own.
// A person that cannot be read gets its failure line and is left out; the file is written
// when at least one person is in it, and when it cannot be written, or a page cannot,
// none is. Every person read gets its row once the file is over, done or failed. Returns
// how many failed.
int PrintPersonsIntoOne(const std::vector<int>& ids, const char* path)
{
    HDC printer = StartOnePdf(path);
    struct Printed {
        int id;
        int pages;
    };
    std::vector<Printed> printed;
    int unread = 0;
    int drawn = printer != nullptr ? 1 : 0;
    for (int id : ids) {
        if (!LoadResult(id)) {
            ++unread;
            continue;
        }
        // After a failed page the others are read for their rows, not drawn.
        drawn = drawn && DoPrintResultPages(printer);
        printed.push_back({id, gPrint.pageCounter + 1});
    }
    int written = 0;
    if (printer != nullptr) {
        SetLastError(0);
        if (!drawn || printed.empty()) {
            AbortDoc(printer);
        } else {
            written = EndDoc(printer) > 0 ? 1 : 0;
        }
        const DWORD code = GetLastError();
        DeleteDC(printer);
        if (printed.empty()) {
            AdminFail("no person could be printed, so %s is not written", path);
        } else if (!written) {
            FailPrinting(path, code, "printing into %s failed");
        }
    }
    const int reported = AdminMessageCount();
    for (const Printed& person : printed) {
        DoLogPrintoutOf(person.id, 1, "tolvane-admin: ", written);
    }
    if (!written) {
        return static_cast<int>(ids.size());
    }
    if (AdminMessageCount() != reported) {
        AdminFail("%s is written, but its access-log rows could not be", path);
        return static_cast<int>(ids.size());
    }
    for (const Printed& person : printed) {
        std::printf("%s: person %d, %d pages\n", path, person.id, person.pages);
    }
    return unread;
}

// Prints every person of `ids` with the drawing layer started once: into `pdf` (each
// from a new page when `together`, else the one person) or each into ID.pdf in
// `folder`. Returns how many failed (all of them when the layer cannot start).
int PrintPersons(const std::vector<int>& ids, const char* pdf, const char* folder, bool together)
{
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
    int failed = static_cast<int>(ids.size());
    if (!PlatformInit(&appArgc, appArgv, &kTolvaneIdentity)) {
        AdminFail("cannot start the drawing layer");
    } else {
        failed = 0;
        if (together) {
            failed = PrintPersonsIntoOne(ids, pdf);
        }
        for (size_t i = 0; !together && i < ids.size(); ++i) {
            const std::string path =
                pdf != nullptr ? std::string(pdf)
                               : std::string(folder) + "/" + std::to_string(ids[i]) + ".pdf";
            failed += PrintPerson(ids[i], path) ? 0 : 1;
        }
        PlatformExit();
    }
    if (ownRuntime) {
        rmdir(runtime);
    }
    return failed;
}

} // namespace

int DoPrintCommand(int argc, char** argv)
{
    const char* db = nullptr;
    const char* pdf = nullptr;
    const char* folder = nullptr;
    const char* sinceText = nullptr;
    const char* reports = "1234";
    const AdminOption options[] = {{"--db", &db, nullptr},
                                   {"--pdf", &pdf, nullptr},
                                   {"--dir", &folder, nullptr},
                                   {"--since", &sinceText, nullptr},
                                   {"--reports", &reports, nullptr}};
    std::vector<const char*> idTexts(static_cast<size_t>(argc) + 1, nullptr);
    int count = 0;
    int end =
        AdminReadArguments(&kPrintText, argc, argv, options, 5, idTexts.data(), 0, argc, &count);
    if (end >= 0) {
        return end;
    }
    std::vector<int> given;
    for (int i = 0; i < count; i++) {
        int id = 0;
        if (!AdminParseInt(idTexts[i], &id) || id <= 0) {
            return AdminUsageError(kPrintText.usage, "PERSON-ID must be a whole number above 0");
        }
        given.push_back(id);
    }
    int since = 0;
    if (sinceText != nullptr && !AdminParseDate(sinceText, &since)) {
        return AdminUsageError(kPrintText.usage, "--since needs a date YYYY-MM-DD");
    }
    if ((pdf == nullptr || pdf[0] == '\0') == (folder == nullptr || folder[0] == '\0')) {
        return AdminUsageError(kPrintText.usage, "either --pdf FILE or --dir FOLDER is needed");
    }
    if (count == 0 && sinceText == nullptr) {
        return AdminUsageError(kPrintText.usage, "missing argument");
    }
    if (!ReadReportSelection(reports)) {
        return AdminUsageError(kPrintText.usage, "--reports takes the digits 1 to 5");
    }
    struct stat folderStat = {};
    if (folder != nullptr && (stat(folder, &folderStat) != 0 || !S_ISDIR(folderStat.st_mode))) {
        return AdminFail("%s is not a folder", folder);
    }
    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    std::vector<int> ids;
    if (!CollectPersons(given, since, &ids)) {
        AdminCloseDatabase();
        return kExitFailure;
    }
    // The start-up corrections first, as the program runs them before it scores.
    DoFixNorms();
    AdminTakeMessageText();
    // One person named alone with --pdf is the single printout; anything more is a batch.
    const bool batch = folder != nullptr || count != 1 || sinceText != nullptr;
    const int failed = PrintPersons(ids, pdf, folder, pdf != nullptr && batch);
    AdminCloseDatabase();
    if (batch) {
        std::printf("%zu of %zu persons printed\n", ids.size() - static_cast<size_t>(failed),
                    ids.size());
    }
    return failed == 0 ? kExitOk : kExitFailure;
}
