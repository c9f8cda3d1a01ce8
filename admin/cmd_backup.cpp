// backup: the program's database backup from the command line: a consistent copy of
// the SQLite file, or a pg_dump archive with the server setting.
#include "admin/admin.h"
#include "admin/messages.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "database/backup.h"
#include "database/settings.h"

namespace
{

// Checks the target name, opens the database, reads its settings and hands both settings and
// target to DoBackupDatabase, which does the copying. The connection stays open until the copy is
// done, and the name of the finished file goes to standard output.
const AdminCommandText kBackupText = {
    "tolvane-admin backup [--db PATH] [--force] FILE",
    "Saves a copy of the database of the data directory, or of PATH (a directory or a\n"
    "database file), as FILE, readable by its owner only. The SQLite file is copied\n"
    "through an open connection, so the copy holds every committed result even while a\n"
    "workstation is storing; with a PostgreSQL settings file FILE is a pg_dump archive\n"
    "in the custom format. The copy is checked before it takes the name FILE; a failure\n"
    "leaves FILE as it was. An existing FILE is replaced only with --force.\n"
    "\"tolvane-admin restore FILE\" puts the backup back in the database's place.\n"};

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
    // Refused before the database is opened, so an existing file costs no connection. With --force
    // the test is skipped and the replacing is left to the backup itself.
    if (!force && access(file, F_OK) == 0) {
        return AdminFail("%s exists (--force replaces it)", file);
    }
    DbSettings settings;
    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    // Read from the same `db` as the connection, so that the settings describe the database that
    // is open; a failure here must still close it.
    if (!AdminReadSettings(db, &settings)) {
        AdminCloseDatabase();
        return kExitFailure;
    }
    // The result is kept so that the database is closed on success and failure alike before
    // anything is reported.
    const int done = DoBackupDatabase(&settings, file);
    AdminCloseDatabase();
    if (!done) {
        return AdminFail("no backup written to %s", file);
    }
    std::printf("%s\n", file);
    return kExitOk;
}
