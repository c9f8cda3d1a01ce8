// create-db: makes the delivered database: the schema, the sample norms of both norm
// tables, the counter row and optionally a first user, all in one transaction. The
// embedded SQLite file is built under a temporary name beside its place, readable by
// its owner only, and put in its place only when complete; an existing file is never
// overwritten.
#include "admin/admin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sodium.h>

#include "admin/norm_file.h"
#include "admin/password_input.h"
#include "database/accesslog.h"
#include "database/connection.h"
#include "database/settings.h"
#include "database/sql_script.h"
#include "database/users.h"
#include "platform/durable.h"
#include "platform/services.h"

namespace
{

const AdminCommandText kCreateDbText = {
    "tolvane-admin create-db [--user NAME [--stdin]] [DIR]",
    "Makes the database in DIR (default: the current directory): the tables, the sample\n"
    "norm tables (synthetic, not for clinical use) and the person counter at 0. Without a\n"
    "settings file (tolvane-db.conf) in DIR this is the file DIR/TOLVANE.mdb, created\n"
    "readable by its owner only and put in its place only when complete; an existing file\n"
    "is never overwritten. With a settings file for a PostgreSQL server the tables are\n"
    "made in the configured database, which must not hold them yet. --user adds a first\n"
    "user; the password is asked for as add-user asks for it.\n"};

// What the command was asked for, and what it is made from.
struct CreateRequest {
    const char* user; // the first user, or null
    int fromStdin;
    char dir[PATH_MAX];
    int kind;         // kDBKindSQLite or kDBKindPostgreSQL
    std::string file; // SQLite: the database file
    std::vector<NormFileRow> zadov;
    std::vector<NormFileRow> normer;
    char password[kPasswordInputBytes];
};

// Reads the arguments into `request`. -1 to go on, else the exit code.
int ReadRequest(int argc, char** argv, CreateRequest* request)
{
    const AdminOption options[] = {{"--user", &request->user, nullptr},
                                   {"--stdin", nullptr, &request->fromStdin}};
    const char* dirArg = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kCreateDbText, argc, argv, options, 2, &dirArg, 0, 1, &count);
    if (end >= 0) {
        return end;
    }
    if (request->user == nullptr && request->fromStdin) {
        return AdminUsageError(kCreateDbText.usage, "--stdin reads the password for --user");
    }
    if (request->user != nullptr && !AdminCheckUserName(kCreateDbText.usage, request->user, &end)) {
        return end;
    }
    if (realpath(dirArg != nullptr ? dirArg : ".", request->dir) == nullptr) {
        return AdminFail("no directory %s: %s", dirArg != nullptr ? dirArg : ".",
                         std::strerror(errno));
    }
    return -1;
}

// The embedded tables were checked when they were made; a build that broke them must
// not deliver a database. 1, or 0 after AdminFail.
int ReadEmbeddedNorms(CreateRequest* request)
{
    std::string error;
    if (!DoReadNormFile(kEmbeddedNorms, "norms-sample.tsv", &kNorskNormRules, &request->zadov,
                        &error) ||
        !DoReadNormFile(kEmbeddedNormer, "normer-sample.tsv", &kDanskNormRules, &request->normer,
                        &error)) {
        AdminFail("the embedded sample norms are broken: %s", error.c_str());
        return 0;
    }
    return 1;
}

// Which database the settings of the directory name. 1, or 0 after AdminFail.
int ReadTarget(CreateRequest* request)
{
    DbSettings settings;
    if (!DoReadDBSettings(request->dir, &settings)) {
        AdminFail("cannot read the settings of %s", request->dir);
        return 0;
    }
    request->kind = settings.kind;
    request->file = settings.file;
    DoWipeDBSettings(&settings);
    return 1;
}

// Fills the open database in one transaction: the tables with the log's writer, both
// norm tables and the first user with its log row, as add-user leaves one. 1
// committed; 0 after a message, nothing kept.
int FillDatabase(const CreateRequest* request)
{
    if (!DoBeginTransaction()) {
        return 0;
    }
    AdminSetLogUser();
    int filled = DoRunSqlText(kEmbeddedSchema) && DoCreateAccessLogWriter() &&
                 DoStoreNormRows("NORMER_ZADOV", &kNorskNormRules, request->zadov) &&
                 DoStoreNormRows("NORMER", &kDanskNormRules, request->normer) &&
                 (request->user == nullptr ||
                  (DoAddUser(request->user, request->password) &&
                   DoWriteAccessLog(kLogAddUser, kLogNoPerson, "tolvane-admin")));
    return DoEndTransaction(filled) && filled;
}

// Removes the database file this run made and could not finish, with its journal.
void RemoveUnfinishedFile(HDURABLE file)
{
    unlink((std::string(GetDurableFilePath(file)) + "-journal").c_str());
    AbortDurableFile(file);
}

// Reports why `target` could not be made, from GetLastError. Returns 0.
int FailToCreate(const std::string& target)
{
    if (GetLastError() == ERROR_FILE_EXISTS) {
        AdminFail("%s exists already; it is not overwritten", target.c_str());
    } else {
        char reason[256];
        GetSystemErrorText(GetLastError(), reason, sizeof reason);
        AdminFail("cannot create %s: %s", target.c_str(), reason);
    }
    return 0;
}

// The embedded SQLite database: a durable write of its file, built beside its place and
// put there when complete, so an interrupted run leaves no file under the database's
// name (and the next run removes what it left). 1, or 0 after AdminFail.
int MakeSQLiteDatabase(const CreateRequest* request)
{
    const std::string& target = request->file;
    HDURABLE file = BeginDurableFile(target.c_str(), DURABLE_NEW);
    if (file == nullptr) {
        return FailToCreate(target);
    }
    const std::string temp = GetDurableFilePath(file);
    char connect[kConnectStringBytes];
    if (!DoSQLiteConnectString(temp.c_str(), 0, connect, sizeof connect) || !DoConnectDB(connect)) {
        RemoveUnfinishedFile(file);
        AdminFail("cannot open the new database %s", temp.c_str());
        return 0;
    }
    int filled = FillDatabase(request);
    AdminCloseDatabase();
    if (!filled) {
        RemoveUnfinishedFile(file);
        AdminFail("cannot make the database %s; no file was left", target.c_str());
        return 0;
    }
    if (!CommitDurableFile(file)) {
        return FailToCreate(target);
    }
    return 1;
}

// The tables in the configured server database, in one transaction. 1, or 0 after
// AdminFail.
int MakeServerTables(const CreateRequest* request)
{
    if (!DoOpenDatabase(request->dir)) {
        AdminFail("cannot connect to the database configured in %s", request->dir);
        return 0;
    }
    int filled = FillDatabase(request);
    AdminCloseDatabase();
    if (!filled) {
        AdminFail("cannot make the tables in the configured database (do they exist "
                  "already?); nothing was changed");
    }
    return filled;
}

} // namespace

int DoCreateDbCommand(int argc, char** argv)
{
    CreateRequest request = {};
    int end = ReadRequest(argc, argv, &request);
    if (end >= 0) {
        return end;
    }
    if (!ReadEmbeddedNorms(&request) || !ReadTarget(&request)) {
        return kExitFailure;
    }
    if (request.user != nullptr &&
        !AdminReadNewPassword(request.user, request.fromStdin, request.password)) {
        return kExitFailure;
    }
    int made =
        request.kind == kDBKindSQLite ? MakeSQLiteDatabase(&request) : MakeServerTables(&request);
    sodium_memzero(request.password, sizeof request.password);
    if (!made) {
        return kExitFailure;
    }
    std::printf("made the database %s\n", request.kind == kDBKindSQLite
                                              ? request.file.c_str()
                                              : "configured in tolvane-db.conf");
    return kExitOk;
}
