// Shared parts of tolvane-admin: exit codes, the command procedures, reporting on
// standard error, option reading and opening the database a command works on.
#pragma once

#include <cstddef>

#include <string>
#include <vector>

struct DbSettings;

constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// A command procedure gets the arguments after the command name and returns an exit
// code. It prints its result on standard output and at most one failure line on
// standard error.
typedef int (*AdminCommandProc)(int argc, char** argv);

int DoCreateDbCommand(int argc, char** argv);
int DoImportNormsCommand(int argc, char** argv);
int DoScoreCommand(int argc, char** argv);
int DoEncipherCommand(int argc, char** argv);
int DoAddUserCommand(int argc, char** argv);
int DoSetPasswordCommand(int argc, char** argv);
int DoRecoverCommand(int argc, char** argv);
int DoSetupCommand(int argc, char** argv);
int DoExportCommand(int argc, char** argv);
int DoBackupCommand(int argc, char** argv);
int DoPrintCommand(int argc, char** argv);
int DoLogCommand(int argc, char** argv);
int DoImportReliabilityCommand(int argc, char** argv);
int DoHistoryCommand(int argc, char** argv);
int DoRestoreCommand(int argc, char** argv);
int DoDemoCommand(int argc, char** argv);

// The files that make the delivered database, embedded at build time.
extern const char kEmbeddedSchema[];
extern const char kEmbeddedNorms[];
extern const char kEmbeddedNormer[];

// Prints "tolvane-admin: " and the formatted text as one line on standard error,
// followed by the texts the database layer reported since the last failure line.
// Returns kExitFailure.
int AdminFail(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Prints the formatted text and the command's usage line on standard error. Returns
// kExitUsage.
int AdminUsageError(const char* usage, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

// Number of database messages reported since the last failure line (or start).
int AdminMessageCount();

// Reads the whole file at `path` into `out` when it is a regular file of at most `limit`
// bytes (a pipe or device is refused at once, never waited on or read without end). 1
// read; 0 after AdminFail naming the file and the reason.
int AdminReadFile(const char* path, size_t limit, std::string* out);

// The usage line and the help text of one command.
struct AdminCommandText {
    const char* usage;
    const char* help;
};

// One option of a command: `--name VALUE` (also `--name=VALUE`) sets `*value`; a flag
// (`value` null) sets `*flag` to 1.
struct AdminOption {
    const char* name;
    const char** value;
    int* flag;
};

// Reads the arguments of a command: the options, then between `minPositional` and
// `maxPositional` other arguments into `positional` (their number in `*count`); "--"
// ends the options. Returns -1 to go on; otherwise the exit code to end with: kExitOk
// after printing the help for `--help`, kExitUsage after a usage error.
int AdminReadArguments(const AdminCommandText* text, int argc, char** argv,
                       const AdminOption* options, int optionCount, const char** positional,
                       int minPositional, int maxPositional, int* count);

// Parses a whole decimal number that fits into an int, with an optional minus sign.
// 1 and `*value` set; 0 for anything else.
int AdminParseInt(const char* text, int* value);

// Parses a valid date "YYYY-MM-DD" into `yyyymmdd` (may be null). 1, or 0 for anything
// else.
int AdminParseDate(const char* text, int* yyyymmdd);

// The note every command with `--db` prints under its help.
extern const char kAdminDbNote[];

// Resolves the database a command names with `--db PATH` (null: the data directory, as
// the launcher finds it) into the real absolute path `path` (PATH_MAX bytes) and says
// whether it is a directory. 1, or 0 after AdminFail (a missing data directory names
// setup).
int AdminDatabasePath(const char* db, char* path, int* isDirectory);

// Opens the database a command names with `--db PATH`: a directory (its settings file,
// or TOLVANE.mdb in it) or a database file; null means the data directory. A
// database that lacks any of our six tables is refused unchanged. 1 open; 0 after
// AdminFail.
int AdminOpenDatabase(const char* db);
void AdminCloseDatabase();

// The settings of the database that `db` names (null: the data directory), as
// AdminOpenDatabase reads them; a file named directly is an SQLite database. 1, or 0
// after AdminFail. The caller wipes them.
int AdminReadSettings(const char* db, DbSettings* settings);

// The number of our six tables the open connection can read; a missing one is the
// database layer's message, kept for the failure line.
int AdminCountOurTables();
extern const int kOurTableCount;

// The user of the access-log rows this run writes: the system account.
void AdminSetLogUser();

// 1 when `role` is a server role name that stands unquoted in a statement: lower-case
// letters, digits and "_", not starting with a digit, at most 63 characters.
int AdminIsRoleName(const char* role);
// The statements that give the workstations' role `role` (checked with
// AdminIsRoleName) what the program uses on a server whose tables this role does not
// own.
std::vector<std::string> AdminServerGrants(const char* role);
// Runs them on the open connection in one transaction. 1, or 0 after the message.
int AdminApplyServerGrants(const char* role);
