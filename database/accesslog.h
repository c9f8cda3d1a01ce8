// The access log: one row in ACCESSLOG for every access to a person's data and every
// change, with the time in UTC, the workstation, the user of the login, the action, the
// person's ID, a short detail that never holds patient data (no name, ID number, remark
// or answer), whether the action succeeded and, on a server, the role that wrote it.
// Nothing updates or deletes log rows. On a server rows are written only through the
// function ACCESSLOG_WRITE that the tables' owner makes: it takes the ID from a
// sequence, the time from the server's clock and the role from the session.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The actions, as they are written to ACCESSLOG.ACTION.
constexpr const char* kLogLogin = "login";
constexpr const char* kLogLoginRefused = "login-refused";
constexpr const char* kLogPasswordChange = "password-change";
constexpr const char* kLogSessionStart = "session-start";
constexpr const char* kLogResultStored = "result-stored";
constexpr const char* kLogResultViewed = "result-viewed";
constexpr const char* kLogReportPrinted = "report-printed";
// The change over time: the results of one ID number read together.
constexpr const char* kLogHistoryViewed = "history-viewed";
constexpr const char* kLogExport = "export";
constexpr const char* kLogBackup = "backup";
constexpr const char* kLogRestore = "restore";
constexpr const char* kLogPersonDeleted = "person-deleted";
constexpr const char* kLogAddUser = "add-user";
constexpr const char* kLogSetPassword = "set-password";
constexpr const char* kLogImportNorms = "import-norms";
constexpr const char* kLogImportReliability = "import-reliability";

// No person: the row's PERSON_ID is NULL.
constexpr int32_t kLogNoPerson = -1;

constexpr int kLogDetailChars = 100;

// The statements that make the table (the same as in data/schema.sql).
extern const char* const kAccessLogSchema[];
extern const int kAccessLogSchemaCount;

// The server function's name and argument types, as a grant names it.
extern const char kAccessLogWriterSignature[];

// On a server: makes the sequence and the function that write the rows, owned by the
// connection's role, callable by nobody else until granted. On a local file: nothing.
// Runs inside the open transaction (the function's search path is set for it only).
// 1, or 0 after the database's message.
int DoCreateAccessLogWriter();

// Makes the table (and on a server its writer) inside the open transaction. 1, or 0
// after the database's message.
[[nodiscard]] int DoCreateAccessLog();

// What the rows of one process share: whether the log is on and the user of the login.
// The program and its module link their own copies of this library; the program's copy
// owns the one context and hands it to the module with every call into it, whose copy
// then uses it (DoUseAccessLogContext). Nothing of it is in the environment, so no
// child process inherits the user.
struct AccessLogContext {
    int off;     // the log is off for this run (it could not be added)
    int hasUser; // 0 until a user is set: the rows' USERID is empty
    char user[4 * 50 + 1];
};

// The context this copy of the library writes with.
AccessLogContext* DoAccessLogContext();
// Makes this copy write with `context` (another copy's, handed over) from now on; null
// goes back to its own.
void DoUseAccessLogContext(AccessLogContext* context);

// Start-up: adds ACCESSLOG to a database that lacks it, leaving the other tables
// untouched; when it cannot be added (no right to), shows one message, `cannotAddText`
// with the driver's words, and turns logging off for this run, so the program goes on
// as it did without a log. An older log gains the columns SUCCEEDED and DBROLE, and on
// a server the sequence and the function; where the role may not make them, one
// message, `cannotUpgradeText`, and rows go on being written as that log takes them.
// Also forgets the user of an earlier login. Returns 1 when the log is on.
int DoEnsureAccessLog(const char* cannotAddText, const char* cannotUpgradeText);

// The user of the rows that follow: the name of the accepted login (in the program),
// the system account (in tolvane-admin).
void DoSetAccessLogUser(const char* user);

// 1 when the open connection's log has the columns SUCCEEDED and DBROLE (an older one
// that could not be brought up to date has not).
int DoAccessLogHasOutcome();

// Writes one row for the current user; inside the open transaction when there is one,
// so a change and its row are one. `personId` kLogNoPerson for none; `detail` may be
// null. 1 written (or the log is off for this run); 0 after the database's message.
int DoWriteAccessLog(const char* action, int32_t personId, const char* detail);

// The same for a named user (a refused login logs the name as typed).
int DoWriteAccessLogAs(const char* user, const char* action, int32_t personId, const char* detail);

// The row of an action that is over, done (`succeeded` 1) or failed (0), written once
// its outcome is known. A log without SUCCEEDED gets "failed; " before the detail of a
// failed action instead.
int DoWriteAccessLogOutcome(const char* action, int32_t personId, const char* detail,
                            int succeeded);
int DoWriteAccessLogResult(const char* user, const char* action, int32_t personId,
                           const char* detail, int succeeded);

// A row's detail that names what was chosen: `prefix` (may be null), `word`, then the
// numbers separated by commas ("items 0,3,7").
std::string DoLogDetailList(const char* prefix, const char* word, const std::vector<int>& numbers);
