// The access log: one row in ACCESSLOG for every access to a person's data and every
// change, with the time in UTC, the workstation, the user of the login, the action, the
// person's ID and a short detail that never holds patient data (no name, ID number,
// remark or answer). Nothing updates or deletes log rows.
#pragma once

#include <cstdint>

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
constexpr const char* kLogPersonDeleted = "person-deleted";
constexpr const char* kLogAddUser = "add-user";
constexpr const char* kLogSetPassword = "set-password";
constexpr const char* kLogImportNorms = "import-norms";
constexpr const char* kLogImportReliability = "import-reliability";

// No person: the row's PERSON_ID is NULL.
constexpr int32_t kLogNoPerson = -1;

constexpr int kLogDetailChars = 100;

// The statements that make the table and its counter (the same as in data/schema.sql).
extern const char* const kAccessLogSchema[];
extern const int kAccessLogSchemaCount;

// Makes the table and its counter in the open connection. 1, or 0 after the database's
// message.
int DoCreateAccessLog();

// Start-up of the program: adds ACCESSLOG to a database that lacks it, leaving the
// other tables untouched. When the table cannot be added (no right to), shows one
// message that says so and turns logging off for this run, so the program goes on as
// it did without a log. Also forgets any user a parent process left in the
// environment. Returns 1 when the log is on.
int DoEnsureAccessLog(const char* cannotAddText);

// The user of the rows that follow: the name of the accepted login (in the program),
// the system account (in tolvane-admin). The program and its module link their own
// copies of this library; both read the user and whether the log is on from the
// process environment, which they share.
void DoSetAccessLogUser(const char* user);

// Writes one row for the current user; inside the open transaction when there is one,
// so a change and its row are one. `personId` kLogNoPerson for none; `detail` may be
// null. 1 written (or the log is off for this run); 0 after the database's message.
int DoWriteAccessLog(const char* action, int32_t personId, const char* detail);

// The same for a named user (a refused login logs the name as typed).
int DoWriteAccessLogAs(const char* user, const char* action, int32_t personId, const char* detail);
