// history: every completed result of one ID number, oldest first, as a tab-separated
// table with the numbers of the change over time.
#include "admin/admin.h"
#include "admin/messages.h"

#include <cstdio>
#include <string>

#include "database/accesslog.h"
#include "database/history.h"
#include "database/norms.h"
#include "instrument/instrument.h"
#include "instrument/reliable_change.h"

namespace
{

// Turns one ID number into a change-over-time table on standard output. The command checks its
// argument, opens the database, runs the norm corrections, then reads and scores all matching
// results into one HistoryRecord. The access-log row is written while the connection is still
// open, and the table is printed only after every check has passed. The printing helpers work
// purely from the record in memory, so the database is already closed by then.
const AdminCommandText kHistoryText = {
    "tolvane-admin history [--db PATH] ID-NUMBER",
    "Prints every completed result whose person has the ID number ID-NUMBER (compared\n"
    "without leading and trailing blanks), by test date and then by result ID, from the\n"
    "database of the data directory or of PATH (a directory or a database file): a\n"
    "header line, then one tab-separated line per result with its test date\n"
    "(YYYY-MM-DD), its result ID, how the answers were given (on-screen or typed-in),\n"
    "the T-scores of the profile's twelve columns and their raw scores with two\n"
    "decimals and a decimal point: the numbers of the change over time. Runs the\n"
    "program's start-up corrections of the norm tables first. Where names or sexes differ\n"
    "under the ID number, a line on standard error says so. Exit 1 when no completed\n"
    "result has that ID number or a norm lookup failed.\n"};

void PrintHeader()
{
    std::string line = "DATE\tRESULT_ID\tMODE";
    for (const char* prefix : {"T_", "R_"}) {
        // Column numbers start at 1, and all T columns come before the first R column.
        // PrintSession walks the same array in the same two passes, so a change of order here must
        // be made there too.
        for (int k = 1; k <= kProfileColumns; ++k) {
            line += std::string("\t") + prefix + MeasureCode(kMeasureOfProfileColumn[k]);
        }
    }
    std::printf("%s\n", line.c_str());
}

void PrintSession(const HistorySession& s)
{
    std::printf("%04d-%02d-%02d\t%d\t%s", s.testDate.year, s.testDate.month, s.testDate.day,
                s.personId, s.onScreen ? "on-screen" : "typed-in");
    for (int k = 1; k <= kProfileColumns; ++k) {
        std::printf("\t%d", s.scores.m[kMeasureOfProfileColumn[k]].t);
    }
    for (int k = 1; k <= kProfileColumns; ++k) {
        std::printf("\t%0.2f", s.scores.m[kMeasureOfProfileColumn[k]].raw);
    }
    std::printf("\n");
}

} // namespace

int DoHistoryCommand(int argc, char** argv)
{
    const char* db = nullptr;
    const AdminOption options[] = {{"--db", &db, nullptr}};
    const char* idNumber = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kHistoryText, argc, argv, options, 1, &idNumber, 1, 1, &count);
    if (end >= 0) {
        return end;
    }
    // Catches an empty argument as well as one of blanks only, since the search finds nothing in
    // either.
    if (std::string(idNumber).find_first_not_of(' ') == std::string::npos) {
        return AdminUsageError(kHistoryText.usage, "ID-NUMBER must not be empty");
    }
    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    // The start-up corrections first, as the program runs them before it scores.
    DoFixNorms();
    // Empties the messages left by the corrections, because the count after the read is taken as a
    // sign of a failed norm lookup.
    AdminTakeMessageText();
    HistoryRecord history;
    const int read = DoReadHistory(idNumber, 0, &history);
    const int lookupFailed = read && AdminMessageCount() > 0;
    // The person is known only once the results are read: the row follows the read and
    // tells how it ended, naming the latest result's person. A search that finds no
    // result has shown nobody's data and leaves no row.
    int logged = 1;
    if (!read || lookupFailed || !history.sessions.empty()) {
        // A failed lookup has already left messages, so the log write is judged by whether the
        // count grows, not by whether it is zero: 2 before and 2 after means the row was written.
        const int reported = AdminMessageCount();
        const std::string detail =
            "tolvane-admin: history, " + std::to_string(history.sessions.size()) + " results";
        DoWriteAccessLogOutcome(kLogHistoryViewed,
                                history.sessions.empty() ? kLogNoPerson
                                                         : history.sessions.back().personId,
                                detail.c_str(), read && !lookupFailed);
        logged = AdminMessageCount() == reported;
    }
    // Closed ahead of the checks below, so each of their early returns leaves no open connection.
    AdminCloseDatabase();
    if (!read) {
        return AdminFail("cannot read the results");
    }
    if (lookupFailed) {
        return AdminFail("a norm lookup failed, so a T-score is missing");
    }
    if (history.sessions.empty()) {
        return AdminFail("no completed result has that ID number");
    }
    // Without its log row the history is not shown: this return comes before the first line of
    // output.
    if (!logged) {
        return AdminFail("the access-log row of the history could not be written");
    }
    PrintHeader();
    for (const HistorySession& s : history.sessions) {
        PrintSession(s);
    }
    if (history.namesDiffer) {
        std::fprintf(stderr, "tolvane-admin: names or sexes differ under this ID number (a "
                             "typing error is likely); every result is shown\n");
    }
    return kExitOk;
}
