// Opening the database a command works on: a directory with its settings file or
// TOLVANE.mdb (the data directory unless --db names another), or an SQLite database
// file named directly.
#include "admin/admin.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "admin/data_dir.h"
#include "database/accesslog.h"
#include "database/connection.h"
#include "database/settings.h"
#include "database/statement.h"

// The tables every database of ours holds from the start.
static const char* const kOurTables[] = {"PERSONALDATA", "PASECDATA", "IDCOUNTER",
                                         "SEC",          "NORMER",    "NORMER_ZADOV"};
const int kOurTableCount = (int)(sizeof kOurTables / sizeof kOurTables[0]);

int AdminCountOurTables()
{
    int readable = 0;
    for (const char* table : kOurTables) {
        std::string sql = std::string("SELECT COUNT(*) FROM ") + table + " WHERE 1 = 0";
        SQLINTEGER rows = 0;
        DbColumn column = {SQL_C_SLONG, &rows, 0, nullptr};
        SQLHSTMT stmt = DoOpenQuery(sql.c_str(), &column, 1);
        if (stmt != SQL_NULL_HSTMT) {
            const int fetched = DoFetchRow(stmt) == SQL_SUCCESS;
            readable += DoFinishQuery(stmt) && fetched;
        }
    }
    return readable;
}

void AdminSetLogUser()
{
    const struct passwd* account = getpwuid(geteuid());
    DoSetAccessLogUser(account != nullptr ? account->pw_name : "");
}

// A database of ours gets its log brought up to date (the reason it cannot be is on
// standard error, and the command goes on); any other database is refused before
// anything is written to it. The rows this run writes name the system account that runs
// tolvane-admin. 1, or 0 after AdminFail with the connection closed.
static int StartAccessLog(const char* path)
{
    const int found = AdminCountOurTables();
    if (found != kOurTableCount) {
        DoDisconnectDB();
        AdminFail("%s is not a TOLVANE database (%d of its %d tables could be read); it is "
                  "left as it is",
                  path, found, kOurTableCount);
        return 0;
    }
    DoEnsureAccessLog("the database has no access log and it cannot be added; going on "
                      "without it",
                      "the access log cannot be brought up to date (its columns SUCCEEDED "
                      "and DBROLE, on a server its function ACCESSLOG_WRITE); going on as "
                      "it is");
    AdminSetLogUser();
    return 1;
}

int AdminDatabasePath(const char* db, char* path, int* isDirectory)
{
    std::string named;
    if (db != nullptr) {
        named = db;
    } else if (!AdminDataDirectory(nullptr, &named)) {
        return 0;
    }
    struct stat st;
    if (realpath(named.c_str(), path) == nullptr || stat(path, &st) != 0) {
        AdminFail("no database at %s: %s%s", named.c_str(), std::strerror(errno),
                  db == nullptr ? " (\"tolvane-admin setup\" readies the data directory)" : "");
        return 0;
    }
    *isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
    return 1;
}

int AdminOpenDatabase(const char* db)
{
    char path[PATH_MAX];
    int isDirectory = 0;
    if (!AdminDatabasePath(db, path, &isDirectory)) {
        return 0;
    }
    if (isDirectory) {
        // The driver only says that the connect failed; a missing file is named here.
        DbSettings settings;
        if (!DoReadDBSettings(path, &settings)) {
            AdminFail("cannot read the settings of %s", path);
            return 0;
        }
        int missing = settings.kind == kDBKindSQLite && access(settings.file, F_OK) != 0;
        std::string file = settings.file;
        DoWipeDBSettings(&settings);
        if (missing) {
            AdminFail("no database file %s (\"tolvane-admin setup\" makes one)", file.c_str());
            return 0;
        }
        if (!DoOpenDatabase(path)) {
            AdminFail("cannot open the database of %s", path);
            return 0;
        }
        return StartAccessLog(path);
    }
    char connect[kConnectStringBytes];
    if (!DoSQLiteConnectString(path, 0, connect, sizeof connect)) {
        AdminFail("the path %s is too long", path);
        return 0;
    }
    if (!DoConnectDB(connect)) {
        AdminFail("cannot open the database %s", path);
        return 0;
    }
    return StartAccessLog(path);
}

int AdminReadSettings(const char* db, DbSettings* settings)
{
    char path[PATH_MAX];
    int isDirectory = 0;
    if (!AdminDatabasePath(db, path, &isDirectory)) {
        return 0;
    }
    if (isDirectory) {
        if (!DoReadDBSettings(path, settings)) {
            AdminFail("cannot read the settings of %s", path);
            return 0;
        }
        return 1;
    }
    const size_t n = std::strlen(path);
    if (n >= sizeof settings->file) {
        AdminFail("the path %s is too long", path);
        return 0;
    }
    std::memset(settings, 0, sizeof *settings);
    settings->kind = kDBKindSQLite;
    std::memcpy(settings->file, path, n + 1);
    settings->lockTimeoutMs = kDefaultLockTimeoutMs;
    return 1;
}

void AdminCloseDatabase()
{
    DoDisconnectDB();
}
