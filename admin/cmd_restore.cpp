// restore: a backup made by backup (or the list's backup) put back in the database's
// place, after it has been checked, with the database it replaces kept beside it.
#include "admin/admin.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "database/accesslog.h"
#include "database/backup.h"
#include "database/connection.h"
#include "database/in_use.h"
#include "database/restore.h"
#include "database/settings.h"
#include "database/statement.h"

namespace
{

const AdminCommandText kRestoreText = {
    "tolvane-admin restore [--db PATH] [--force] BACKUP",
    "Puts the backup BACKUP (made by backup or by the program's backup button) in the\n"
    "place of the database of the data directory, or of PATH (a directory or a database\n"
    "file). BACKUP is checked first: an SQLite file must open, pass the integrity check\n"
    "and hold the program's tables; a PostgreSQL archive must be one pg_restore can list\n"
    "and hold the tables' data. A failed check changes nothing. The restore is refused\n"
    "while TOLVANE (or anything else) has the database open. The database it replaces is\n"
    "kept beside it as TOLVANE-before-restore-YYYYMMDD-HHMMSS.mdb (a pg_dump archive\n"
    "tolvane-before-restore-YYYYMMDD-HHMMSS.dump for a server), readable by its owner\n"
    "only; its path is printed. An SQLite backup is copied beside the database and put in\n"
    "its place in one step. On a PostgreSQL server the archive is restored into an empty\n"
    "database, or with --force replaces the program's tables, in one transaction. The\n"
    "restore is logged in the restored database.\n"};

// AdminFail's line with `format`, then 0 for the helpers that return 1 or 0.
template <typename... Args>
int Refused(const char* format, Args... args)
{
    AdminFail(format, args...);
    return 0;
}

// `dir`/`prefix`-YYYYMMDD-HHMMSS`suffix` for the database a restore replaces, with "-2",
// "-3" … before the suffix when a file of that name is there (two restores in one
// second keep both).
std::string KeptName(const std::string& dir, const char* prefix, const char* suffix)
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local);
    const std::string base = dir + "/" + prefix + stamp;
    std::string name = base + suffix;
    for (int n = 2; n < 1000 && access(name.c_str(), F_OK) == 0; n++) {
        name = base + "-" + std::to_string(n) + suffix;
    }
    return name;
}

std::string FolderOf(const char* file)
{
    const char* slash = std::strrchr(file, '/');
    return slash == nullptr ? std::string(".") : std::string(file, (size_t)(slash - file));
}

const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash != nullptr ? slash + 1 : path;
}

// Writes the restore's row into the restored database. 1, or 0 after AdminFail. A
// restored server database first gets its planner statistics (an archive holds none):
// until the server's own autovacuum came by, every join over the restored rows would be
// planned as if the tables were empty, and an export of many results would take minutes.
// Statistics only speed queries up, so a failure there is told and the restore stands.
int LogRestore(const char* db, const char* backup, int kind)
{
    if (!AdminOpenDatabase(db)) {
        return 0;
    }
    // The tables the opening has just found there; ANALYZE without names would warn of
    // the server's shared catalogs, which only a superuser may analyse.
    const char kAnalyse[] = "ANALYZE PERSONALDATA, PASECDATA, NORMER_ZADOV, NORMER, SEC, IDCOUNTER";
    if (kind == kDBKindPostgreSQL && !DoRunChange(kAnalyse, nullptr, 0)) {
        std::fprintf(stderr, "tolvane-admin: the restored tables could not be analysed; the "
                             "server's autovacuum will do it\n");
    }
    const int logged = DoWriteAccessLog(kLogRestore, kLogNoPerson, BaseName(backup));
    AdminCloseDatabase();
    return logged ? 1 : Refused("the restore is done but its log row could not be written%s", "");
}

// The SQLite file `settings->file` replaced by `backup`; the old file stays as `kept`
// (empty when there was none). 1, or 0 after AdminFail with the database as it was.
int RestoreSQLite(const DbSettings* settings, const char* backup, std::string* kept)
{
    const char* target = settings->file;
    if (!DoCheckBackupFile(kDBKindSQLite, backup)) {
        return Refused("%s is not a backup of a TOLVANE database; nothing was changed", backup);
    }
    if (!DoLockDatabaseForRestore(target)) {
        return Refused("%s is open in TOLVANE (or another program); end it first", target);
    }
    // A journal beside the file holds an unfinished change of that file; it would be
    // played into the backup once the backup has the file's name.
    for (const char* suffix : {"-journal", "-wal"}) {
        if (access((std::string(target) + suffix).c_str(), F_OK) == 0) {
            return Refused("%s%s is there: open the database with TOLVANE once, end it, and "
                           "restore again",
                           target, suffix);
        }
    }
    struct stat st;
    const int existed = stat(target, &st) == 0;
    const unsigned mode = existed ? (unsigned)(st.st_mode & 0660) | 0600 : 0600;
    kept->clear();
    if (existed) {
        // The old file keeps its bytes under the dated name: a second name for it now,
        // the only one once the backup has taken the database's name.
        *kept = KeptName(FolderOf(target), "TOLVANE-before-restore", ".mdb");
        if (link(target, kept->c_str()) != 0) {
            return Refused("cannot keep %s as %s: %s", target, kept->c_str(), std::strerror(errno));
        }
    }
    if (!DoPlaceSQLiteBackup(backup, target, mode)) {
        if (existed) {
            unlink(kept->c_str());
        }
        return Refused("%s was not restored; the database is as it was", backup);
    }
    if (existed && chmod(kept->c_str(), 0600) != 0) {
        return Refused("cannot make %s readable by its owner only: %s", kept->c_str(),
                       std::strerror(errno));
    }
    return 1;
}

// The server database replaced by the archive `backup`; with `replace` the tables
// there are kept first as a pg_dump archive in `kept`. 1, or 0 after AdminFail.
int RestoreServer(const char* db, const char* backup, int replace, std::string* kept)
{
    if (!DoCheckBackupFile(kDBKindPostgreSQL, backup)) {
        return Refused("%s is not a backup of a TOLVANE database; nothing was changed", backup);
    }
    // Opened as it is: the access log that the commands add to an older database would
    // make an empty one look used.
    char path[PATH_MAX];
    int isDirectory = 0;
    if (!AdminDatabasePath(db, path, &isDirectory)) {
        return 0;
    }
    if (!DoOpenDatabase(path)) {
        return Refused("cannot open the database of %s", path);
    }
    const int idle = DoServerDatabaseIdle();
    const int empty = idle ? DoServerDatabaseEmpty() : 0;
    int ok = 1;
    if (!idle) {
        ok = Refused("%s", "the database is open in TOLVANE (or another program); end it first");
    } else if (empty < 0) {
        ok = Refused("%s", "cannot read which tables the database holds");
    } else if (empty == 0 && !replace) {
        ok = Refused("%s", "the database holds TOLVANE's tables (--force replaces them)");
    }
    DbSettings settings;
    kept->clear();
    if (ok && empty == 0) {
        ok = AdminReadSettings(db, &settings);
        *kept = KeptName(path, "tolvane-before-restore", ".dump");
        if (ok && !DoBackupDatabase(&settings, kept->c_str())) {
            ok = Refused("the tables could not be kept as %s; nothing was changed", kept->c_str());
        }
    }
    AdminCloseDatabase();
    if (!ok || !AdminReadSettings(db, &settings)) {
        return 0;
    }
    if (!DoRestoreServerArchive(&settings, backup, empty == 0)) {
        return Refused("%s was not restored; the database is as it was", backup);
    }
    return 1;
}

} // namespace

int DoRestoreCommand(int argc, char** argv)
{
    const char* db = nullptr;
    int force = 0;
    const AdminOption options[] = {{"--db", &db, nullptr}, {"--force", nullptr, &force}};
    const char* backup = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kRestoreText, argc, argv, options, 2, &backup, 1, 1, &count);
    if (end >= 0) {
        return end;
    }
    DbSettings settings;
    if (!AdminReadSettings(db, &settings)) {
        return kExitFailure;
    }
    const int kind = settings.kind;
    std::string kept;
    const int ok = kind == kDBKindPostgreSQL ? RestoreServer(db, backup, force, &kept)
                                             : RestoreSQLite(&settings, backup, &kept);
    DoWipeDBSettings(&settings);
    if (!ok || !LogRestore(db, backup, kind)) {
        return kExitFailure;
    }
    if (!kept.empty()) {
        std::printf("%s\n", kept.c_str());
    }
    return kExitOk;
}
