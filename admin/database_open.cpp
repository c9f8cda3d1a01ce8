// Opening the database a command works on: a directory with its settings file or
// TOLVANE.mdb, or an SQLite database file named directly.
#include "admin/admin.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/accesslog.h"
#include "database/connection.h"
#include "database/settings.h"

// The rows this run writes name the system account that runs tolvane-admin. A database
// made before the access log gets it added; where it cannot be, the command goes on
// without it (the reason is on standard error).
static int StartAccessLog()
{
    const struct passwd* account = getpwuid(geteuid());
    DoEnsureAccessLog("the database has no access log and it cannot be added; going on "
                      "without it");
    DoSetAccessLogUser(account != nullptr ? account->pw_name : "");
    return 1;
}

int AdminResolveDatabase(const char* db, char* path, int* isDirectory)
{
    if (db == nullptr) {
        db = ".";
    }
    struct stat st;
    if (realpath(db, path) == nullptr || stat(path, &st) != 0) {
        AdminFail("no database at %s: %s", db, std::strerror(errno));
        return 0;
    }
    *isDirectory = S_ISDIR(st.st_mode) ? 1 : 0;
    return 1;
}

int AdminOpenDatabase(const char* db)
{
    char path[PATH_MAX];
    int isDirectory = 0;
    if (!AdminResolveDatabase(db, path, &isDirectory)) {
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
            AdminFail("no database file %s (tolvane-admin create-db makes one)", file.c_str());
            return 0;
        }
        if (!DoOpenDatabase(path)) {
            AdminFail("cannot open the database of %s", path);
            return 0;
        }
        return StartAccessLog();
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
    return StartAccessLog();
}

void AdminCloseDatabase()
{
    DoDisconnectDB();
}
