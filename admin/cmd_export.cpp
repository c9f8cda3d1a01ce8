// export: the program's data export file, written from the command line for scheduled
// exports and research pipelines: the same bytes as the export dialog.
#include "admin/admin.h"
#include "admin/messages.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "database/export_file.h"
#include "database/norms.h"
#include "platform/services.h"

namespace
{

// Turns the item list into ten flags, opens the database, corrects the norm tables and writes the
// chosen columns through a durable file. Closing that file with the writer's result decides
// whether it takes its name. Results and error texts are collected along the way and judged only
// after the log row is written and the database closed, so the order of these calls matters.
const AdminCommandText kExportText = {
    "tolvane-admin export [--db PATH] [--items LIST] [--force] FILE",
    "Writes the data export of every completed result in the database of the data\n"
    "directory, or of PATH (a directory or a database file), to FILE: the bytes the\n"
    "program's export dialog writes. LIST chooses the export items by their number, as\n"
    "single numbers and ranges separated by commas (\"0-9\", \"0,2,8\"); all ten when\n"
    "omitted. The columns follow the item order whatever the order in LIST:\n"
    "  0 name, 1 ID number, 2 sex, 3 age, 4 test leader, 5 remark, 6 test date,\n"
    "  7 the 90 answers, 8 the twelve raw scores, 9 the twelve T-scores.\n"
    "The program's start-up corrections of the norm tables run first. FILE is made\n"
    "readable by its owner only and appears under its name only when complete; an\n"
    "existing FILE is replaced only with --force, and only a regular file is replaced.\n"
    "Exit 1 when the database reported an error while the rows were read (FILE is then\n"
    "left as it was) or a norm row was missing (its T-score is written as 0).\n"};

// Reads LIST into the item flags. 1 read; 0 for anything but numbers 0 to 9 and
// ranges of them.
int ParseItems(const char* list, int selected[kExportItemCount])
{
    // Each round reads one number or range and the comma after it: "0,2-4" sets flags 0, 2, 3 and
    // 4.
    const char* p = list;
    while (*p) {
        // Items have one digit, so a second digit is refused here: "10" fails instead of being
        // read as 1. Looking at p[1] stays inside the text because *p is a digit, not the end.
        if (*p < '0' || *p > '9' || (p[1] >= '0' && p[1] <= '9')) {
            return 0;
        }
        int first = *p++ - '0';
        int last = first;
        if (*p == '-') {
            ++p;
            if (*p < '0' || *p > '9' || (p[1] >= '0' && p[1] <= '9')) {
                return 0;
            }
            last = *p++ - '0';
            // A backward range such as "5-3" is an error, not an empty choice.
            if (last < first) {
                return 0;
            }
        }
        // Overlaps do no harm: "0-4,2" just sets flag 2 again.
        for (int item = first; item <= last; ++item) {
            selected[item] = 1;
        }
        if (*p == ',') {
            ++p;
            // Without this test "0,2," would end the loop and be accepted. A doubled comma fails
            // at the top of the next round.
            if (*p == '\0') {
                return 0;
            }
        } else if (*p != '\0') {
            return 0;
        }
    }
    // An empty list never enters the loop and is refused here, as it chooses nothing.
    return list[0] != '\0';
}

// The system's text for `code`.
std::string SystemText(DWORD code)
{
    char text[256];
    GetSystemErrorText(code, text, sizeof text);
    return text;
}

} // namespace

int DoExportCommand(int argc, char** argv)
{
    const char* db = nullptr;
    const char* items = nullptr;
    int force = 0;
    const AdminOption options[] = {
        {"--db", &db, nullptr}, {"--items", &items, nullptr}, {"--force", nullptr, &force}};
    const char* file = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kExportText, argc, argv, options, 3, &file, 1, 1, &count);
    if (end >= 0) {
        return end;
    }
    int selected[kExportItemCount] = {0};
    if (items == nullptr) {
        for (int& s : selected) {
            s = 1;
        }
    } else if (!ParseItems(items, selected)) {
        return AdminUsageError(kExportText.usage,
                               "--items takes item numbers 0 to 9 and ranges, as 0-9 or 0,2,8");
    }
    // An early answer before the database is opened; `force` also goes to DoOpenExportFile, which
    // makes the file later.
    if (!force && access(file, F_OK) == 0) {
        return AdminFail("%s exists (--force replaces it)", file);
    }
    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    // The program corrects the norm tables at every start before it can export.
    DoFixNorms();
    AdminTakeMessageText();
    HDURABLE out = DoOpenExportFile(file, force);
    if (out == nullptr) {
        // Taken before the database is closed, since that may change the last error.
        const std::string reason = SystemText(GetLastError());
        AdminCloseDatabase();
        return AdminFail("cannot write %s: %s", file, reason.c_str());
    }
    FILE* stream = GetDurableFileStream(out);
    ExportOutcome outcome = {0, 0};
    const int complete = DoWriteExportLines(stream, selected, kNormsReadOnce, &outcome);
    // The stream belongs to `out`, so its error state must be read before DoCloseExportFile ends
    // it.
    const int writeFailed = std::ferror(stream);
    const std::string writeReason = std::strerror(errno);
    const int closed = DoCloseExportFile(out, complete);
    // Copied before the logging and closing below can replace the last error.
    const std::string reason = SystemText(GetLastError());
    // Runs for a failed export too, with `closed` telling the outcome.
    DoLogExport(selected, file, "tolvane-admin: ", &outcome, closed);
    const int reported = AdminMessageCount();
    AdminCloseDatabase();
    // The writer stopped although the stream has no error, so the cause lies with the database.
    if (!closed && !writeFailed && !complete) {
        return AdminFail("%s is not written: the database reported an error", file);
    }
    if (!closed) {
        return AdminFail("cannot write %s: %s", file,
                         writeFailed ? writeReason.c_str() : reason.c_str());
    }
    // The file is in place here, but the exit code is still 1, so a scheduled run notices that
    // rows may be faulty.
    if (reported > 0) {
        return AdminFail("%s is written, but the database reported errors", file);
    }
    std::printf("%s\n", file);
    return kExitOk;
}
