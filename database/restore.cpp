// The restore's steps on the database layer: whether a server database is in use or
// empty, the checks of a backup, and putting it in place.
#include "database/restore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "database/backup_internal.h"
#include "database/db_internal.h"
#include "database/errors.h"
#include "database/settings.h"
#include "database/statement.h"
#include "platform/durable.h"
#include "platform/services.h"

// The first column of the single row of `sql` on the open connection, or -1 after the
// database's message.
static int32_t QueryCount(const char* sql)
{
    int32_t count = -1;
    SQLLEN ind = 0;
    const DbColumn column = {SQL_C_SLONG, &count, 0, &ind};
    SQLHSTMT stmt = DoOpenQuery(sql, &column, 1);
    if (stmt == SQL_NULL_HSTMT) {
        return -1;
    }
    if (!DbSucceeded(DoFetchRow(stmt), 0) || ind == SQL_NULL_DATA) {
        DoShowDBError(stmt);
        count = -1;
    }
    return DoFinishQuery(stmt) ? count : -1;
}

int DoServerDatabaseIdle()
{
    // Only clients count: the server's own workers (autovacuum) come and go on their own.
    return QueryCount("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                      "AND pid <> pg_backend_pid() AND backend_type = 'client backend'") == 0;
}

int DoServerDatabaseEmpty()
{
    const int32_t tables = QueryCount(
        "SELECT COUNT(*) FROM information_schema.tables WHERE table_schema = current_schema() AND "
        "lower(table_name) IN ('personaldata', 'pasecdata', 'normer_zadov', 'normer', 'sec', "
        "'idcounter', 'accesslog', 'accesslogcounter')");
    return tables < 0 ? -1 : tables == 0;
}

// The SQLite file at `path` opened on its own: the integrity check and every table.
static int CheckSQLiteBackup(const char* path)
{
    char connect[kConnectStringBytes];
    if (!DoSQLiteConnectString(path, 0, connect, sizeof connect) || !DoConnectDB(connect)) {
        return 0;
    }
    char verdict[128] = "";
    SQLLEN verdictInd = 0;
    const DbColumn verdictColumn = {SQL_C_CHAR, verdict, sizeof verdict, &verdictInd};
    SQLHSTMT stmt = DoOpenQuery("PRAGMA integrity_check", &verdictColumn, 1);
    int ok = stmt != SQL_NULL_HSTMT;
    if (ok && (!DbSucceeded(DoFetchRow(stmt), 0) || strcmp(verdict, "ok") != 0)) {
        ok = ShowBackupError(verdict[0] != '\0' ? verdict : "The file is not a database.");
    }
    DoFinishQuery(stmt);
    for (const char* table : kBackupTables) {
        char sql[64];
        snprintf(sql, sizeof sql, "SELECT COUNT(*) FROM %s", table);
        ok = ok && QueryCount(sql) >= 0;
    }
    DoDisconnectDB();
    return ok;
}

// pg_restore lists the archive (into memory) and the list names every table's data.
static int CheckServerArchive(const char* path)
{
    const int list = MakeMemoryFile("tolvane-pglist", 1);
    if (list < 0) {
        return ShowSystemError(errno);
    }
    const std::string listArg = "--file=/dev/fd/" + std::to_string(list);
    const char* args[] = {"--list", listArg.c_str(), path};
    int ok = RunClient("pg_restore", args, 3, nullptr, 0, "", "");
    if (ok && !ArchiveHoldsTables(ReadMemoryFile(list, 4 * 1024 * 1024))) {
        ok = ShowBackupError("The archive does not hold every table of the database.");
    }
    close(list);
    return ok;
}

int DoCheckBackupFile(int kind, const char* backup)
{
    struct stat st;
    if (stat(backup, &st) != 0) {
        return ShowSystemError(errno);
    }
    if (!S_ISREG(st.st_mode)) {
        return ShowSystemError(EINVAL);
    }
    return kind == kDBKindPostgreSQL ? CheckServerArchive(backup) : CheckSQLiteBackup(backup);
}

int DoPlaceSQLiteBackup(const char* backup, const char* target, unsigned mode)
{
    const int in = open(backup, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        return ShowSystemError(errno);
    }
    HDURABLE file = BeginDurableFile(target, DURABLE_REPLACE);
    int ok = file != nullptr;
    DWORD code = ok ? 0 : GetLastError();
    char buffer[1 << 16];
    while (ok) {
        const ssize_t got = read(in, buffer, sizeof buffer);
        if (got == 0) {
            break;
        }
        if (got < 0 && errno == EINTR) {
            continue;
        }
        ok = got > 0 && WriteDurableFile(file, buffer, (size_t)got);
        code = got < 0 ? (DWORD)errno : EIO;
    }
    close(in);
    if (!ok) {
        AbortDurableFile(file);
        return ShowSystemError((int)code);
    }
    if (!CommitDurableFile(file)) {
        return ShowSystemError((int)GetLastError());
    }
    // The durable write makes the file the user's only; a folder shared by a group keeps
    // the group's rights the replaced file had.
    return (mode & 0777) == 0600 || chmod(target, (mode_t)mode) == 0 ? 1 : ShowSystemError(errno);
}

// A value for a libpq connection string in single quotes, with ' and \ escaped.
static std::string QuotedConnValue(const char* value)
{
    std::string quoted = "'";
    for (const char* p = value; *p; ++p) {
        if (*p == '\'' || *p == '\\') {
            quoted.push_back('\\');
        }
        quoted.push_back(*p);
    }
    return quoted + "'";
}

int DoRestoreServerArchive(DbSettings* settings, const char* backup, int replace)
{
    char user[kSettingBytes];
    char password[kSettingBytes];
    int ok = DecipherCredentials(settings, user, password);
    int passFile = -1;
    if (ok && (strpbrk(user, "\r\n") != nullptr || strpbrk(password, "\r\n") != nullptr)) {
        ok = ShowSystemError(EINVAL);
    }
    if (ok && (passFile = WritePassFile(user, password)) < 0) {
        ok = ShowSystemError(errno);
    }
    if (ok) {
        // As for the backup, the connection reaches the child through its environment;
        // the database is named inside a quoted connection-string value.
        const std::string host = std::string("PGHOST=") + settings->server;
        const std::string port = "PGPORT=" + std::to_string(settings->port);
        std::string userVar = std::string("PGUSER=") + user;
        const std::string passVar = "PGPASSFILE=/dev/fd/" + std::to_string(passFile);
        const char* env[] = {host.c_str(), userVar.c_str(), passVar.c_str(), port.c_str()};
        const std::string dbArg = "--dbname=dbname=" + QuotedConnValue(settings->database);
        const char* args[] = {
            "--single-transaction", "--no-owner", "--no-password", "--exit-on-error",
            dbArg.c_str(),          backup,       "--clean",       "--if-exists"};
        ok = RunClient("pg_restore", args, replace ? 8 : 6, env, settings->port != 0 ? 4 : 3, user,
                       password);
        sodium_memzero(&userVar[0], userVar.size());
    }
    if (passFile >= 0) {
        close(passFile);
    }
    sodium_memzero(user, sizeof user);
    sodium_memzero(password, sizeof password);
    DoWipeDBSettings(settings);
    return ok;
}
