// backup: the program's database backup from the command line: a consistent copy of
// the SQLite file, or a pg_dump archive with the server setting.
#include "admin/admin.h"
#include "admin/messages.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "database/backup.h"
#include "database/settings.h"

namespace
{

const AdminCommandText kBackupText = {
    "tolvane-admin backup [--db PATH] [--force] FILE",
    "Saves a copy of the database of the current directory, or of PATH (a directory or a\n"
    "database file), as FILE, readable by its owner only. The SQLite file is copied\n"
    "through an open connection, so the copy holds every committed result even while a\n"
    "workstation is storing; with a PostgreSQL settings file FILE is a pg_dump archive\n"
    "in the custom format (restore it with pg_restore). The copy is checked before it\n"
    "takes the name FILE; a failure leaves FILE as it was. An existing FILE is replaced\n"
    "only with --force.\n"};

// The settings of the database that `db` names, as AdminOpenDatabase reads them. 1, or 0
// after the failure line.
int ReadSettings(const char* db, DbSettings* settings)
{
    char path[PATH_MAX];
    int isDirectory = 0;
    if (!AdminResolveDatabase(db, path, &isDirectory)) {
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

} // namespace

int DoBackupCommand(int argc, char** argv)
{
    const char* db = nullptr;
    int force = 0;
    const AdminOption options[] = {{"--db", &db, nullptr}, {"--force", nullptr, &force}};
    const char* file = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kBackupText, argc, argv, options, 2, &file, 1, 1, &count);
    if (end >= 0) {
        return end;
    }
    if (!force && access(file, F_OK) == 0) {
        return AdminFail("%s exists (--force replaces it)", file);
    }
    DbSettings settings;
    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    if (!ReadSettings(db, &settings)) {
        AdminCloseDatabase();
        return kExitFailure;
    }
    const int done = DoBackupDatabase(&settings, file);
    AdminCloseDatabase();
    if (!done) {
        return AdminFail("no backup written to %s", file);
    }
    std::printf("%s\n", file);
    return kExitOk;
}
