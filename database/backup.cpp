// The database backup: SQLite through the open connection (VACUUM INTO), PostgreSQL by
// pg_dump; the copy is a durable write, checked before it is put in place.
#include "database/backup.h"

#include "database/accesslog.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/backup_internal.h"
#include "database/db_internal.h"
#include "database/errors.h"
#include "database/settings.h"
#include "database/statement.h"
#include "database/text.h"
#include "platform/durable.h"
#include "platform/process.h"
#include "platform/seam.h"
#include "platform/services.h"
#include "support/ostrav_brennik_zadov.h"

// The tables a copy must hold to count as a backup of this system's database.
const char* const kBackupTables[] = {"PERSONALDATA", "PASECDATA", "NORMER_ZADOV",
                                     "NORMER",       "SEC",       "IDCOUNTER"};

// Shows `text` in the backup's error box: no owner, caption "Error". Returns 0.
int ShowBackupError(const char* text)
{
    MessageBox(nullptr, text, "Error", MB_OK | MB_ICONINFORMATION);
    return 0;
}

// Shows the system's text for `code`. Returns 0.
int ShowSystemError(int code)
{
    char text[512];
    GetSystemErrorText((DWORD)code, text, sizeof text);
    return ShowBackupError(text);
}

// An anonymous file in memory, readable by the user only, that is gone with its last
// descriptor: nothing of it ever lies on a disk. With `inherit` a started program
// inherits it (and reaches it as /dev/fd/N). The descriptor, or -1 with errno set.
int MakeMemoryFile(const char* name, int inherit)
{
    const int fd = memfd_create(name, inherit ? 0 : MFD_CLOEXEC);
    if (fd >= 0 && fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        const int code = errno;
        close(fd);
        errno = code;
        return -1;
    }
    return fd;
}

// Up to `limit` bytes of the memory file `fd` from its start.
std::string ReadMemoryFile(int fd, size_t limit)
{
    std::string text;
    char buf[4096];
    while (text.size() < limit) {
        const ssize_t got = pread(fd, buf, sizeof buf, (off_t)text.size());
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            break;
        }
        text.append(buf, (size_t)got);
    }
    return text;
}

// Writes the open database into the empty file at `path` (VACUUM INTO) without the
// syncs SQLite makes on the way: VACUUM INTO writes the copy at the synchronous level of
// the main database, and the copy is a temporary file that nobody reads before the
// durable write's commit has synced it, so those syncs would be work done twice. The
// main database is not written meanwhile, and its level is put back before this
// returns, whatever VACUUM INTO did: the log row that follows is committed at it.
// 1, or 0 after the driver's message.
static int VacuumInto(const std::string& path)
{
    int32_t level = 0;
    const DbColumn levelColumn = {SQL_C_SLONG, &level, 0, nullptr};
    SQLHSTMT stmt = DoOpenQuery("PRAGMA main.synchronous", &levelColumn, 1);
    int ok = stmt != SQL_NULL_HSTMT;
    if (ok && !DbSucceeded(DoFetchRow(stmt), 0)) {
        ok = 0;
        DoShowDBError(stmt);
    }
    ok = DoFinishQuery(stmt) && ok;
    if (!ok) {
        return 0;
    }
    const DbParam into = {SQL_C_CHAR, SQL_VARCHAR, (SQLULEN)path.size(), (SQLPOINTER)path.c_str()};
    ok = DoRunChange("PRAGMA main.synchronous = OFF", nullptr, 0) &&
         DoRunChange("VACUUM INTO ?", &into, 1);
    // The level is put back even when turning it off seemed to fail (it may have taken
    // effect before the commit that failed). A connection left without syncs would commit
    // every later change unsynced, the program's stores included: where putting the
    // level back fails (its message shown), the backup fails and one more attempt is made.
    char restore[64];
    snprintf(restore, sizeof restore, "PRAGMA main.synchronous = %d", (int)level);
    if (!DoRunChange(restore, nullptr, 0)) {
        static_cast<void>(DoRunChange(restore, nullptr, 0));
        return 0;
    }
    return ok;
}

// 1 when the schema of the attached copy names every table of kBackupTables as a table
// (names compare without case, as SQLite's do); else 0 after the message.
static int CopyHoldsTables()
{
    std::string sql = "SELECT COUNT(DISTINCT upper(name)) FROM tolvane_backup_copy.sqlite_master "
                      "WHERE type = 'table' AND upper(name) IN (";
    const char* separator = "";
    for (const char* table : kBackupTables) {
        sql = sql + separator + "'" + table + "'";
        separator = ", ";
    }
    sql += ")";
    int32_t found = 0;
    const DbColumn column = {SQL_C_SLONG, &found, 0, nullptr};
    SQLHSTMT stmt = DoOpenQuery(sql.c_str(), &column, 1);
    int ok = stmt != SQL_NULL_HSTMT;
    if (ok && !DbSucceeded(DoFetchRow(stmt), 0)) {
        ok = 0;
        DoShowDBError(stmt);
    }
    ok = DoFinishQuery(stmt) && ok;
    constexpr int kTables = (int)(sizeof kBackupTables / sizeof kBackupTables[0]);
    if (ok && found != kTables) {
        ok = ShowBackupError("The copy does not hold every table of the database.");
    }
    return ok;
}

// 1 when the connection has the copy attached; 0 when not, or when that cannot be read.
static int CopyIsAttached()
{
    int32_t attached = 0;
    const DbColumn column = {SQL_C_SLONG, &attached, 0, nullptr};
    SQLHSTMT stmt = DoOpenQuery(
        "SELECT COUNT(*) FROM pragma_database_list WHERE name = 'tolvane_backup_copy'", &column, 1);
    if (stmt != SQL_NULL_HSTMT && !DbSucceeded(DoFetchRow(stmt), 0)) {
        attached = 0;
    }
    DoFinishQuery(stmt);
    return attached > 0;
}

// After an ATTACH or DETACH that failed (its message shown): a copy that is attached all
// the same (the statement ran, its commit failed) is detached, or the next backup on
// this connection could not attach its own.
static void DropCopy()
{
    if (CopyIsAttached()) {
        static_cast<void>(DoRunChange("DETACH DATABASE tolvane_backup_copy", nullptr, 0));
    }
}

// Reads the SQLite copy at `path` back through the connection: it must attach, pass the
// quick integrity check (which walks every page of every table and index and checks the
// NOT NULL columns of every row) and name every table. 1, or 0 after the driver's message
// (or the check's text).
static int CheckSQLiteCopy(const char* path)
{
    const DbParam file = {SQL_C_CHAR, SQL_VARCHAR, (SQLULEN)strlen(path), (SQLPOINTER)path};
    if (!DoRunChange("ATTACH DATABASE ? AS tolvane_backup_copy", &file, 1)) {
        DropCopy();
        return 0;
    }
    char verdict[128] = "";
    SQLLEN verdictInd = 0;
    const DbColumn verdictColumn = {SQL_C_CHAR, verdict, sizeof verdict, &verdictInd};
    SQLHSTMT stmt = DoOpenQuery("PRAGMA tolvane_backup_copy.quick_check", &verdictColumn, 1);
    int ok = stmt != SQL_NULL_HSTMT;
    if (ok && (!DbSucceeded(DoFetchRow(stmt), 0) || strcmp(verdict, "ok") != 0)) {
        ok = 0;
        ShowBackupError(verdict[0] != '\0' ? verdict : "The copy cannot be read back.");
    }
    ok = DoFinishQuery(stmt) && ok;
    ok = ok && CopyHoldsTables();
    const int detached = DoRunChange("DETACH DATABASE tolvane_backup_copy", nullptr, 0);
    if (!detached) {
        DropCopy();
    }
    return ok && detached;
}

static int BackupSQLite(const DbSettings* settings, const char* target)
{
    // Renaming a copy over the open database file would leave the connection writing
    // to a file that no longer has a name.
    struct stat source, existing;
    if (stat(target, &existing) == 0 && stat(settings->file, &source) == 0 &&
        source.st_dev == existing.st_dev && source.st_ino == existing.st_ino) {
        return ShowSystemError(EBUSY);
    }
    HDURABLE copy = BeginDurableFile(target, DURABLE_REPLACE);
    if (copy == nullptr) {
        return ShowSystemError((int)GetLastError());
    }
    const std::string temp = GetDurableFilePath(copy);
    // VACUUM INTO writes into the empty file made above; anything it makes beside it
    // gets the user's permissions only.
    const mode_t previousMask = umask(077);
    int ok = VacuumInto(temp);
    if (ok) {
        StartDurableSync(copy);
        ok = CheckSQLiteCopy(temp.c_str());
    }
    umask(previousMask);
    if (!ok) {
        AbortDurableFile(copy);
        return 0;
    }
    // The commit waits for the sync started above (the check ran while the disk wrote),
    // syncs the copy, renames it over the target and syncs the folder.
    return CommitDurableFile(copy) ? 1 : ShowSystemError((int)GetLastError());
}

// Appends `value` to a password-file line, with ":" and "\" escaped as libpq reads them.
static void AppendPassField(std::string* line, const char* value)
{
    for (const char* p = value; *p; ++p) {
        if (*p == ':' || *p == '\\') {
            line->push_back('\\');
        }
        line->push_back(*p);
    }
}

// Writes a password file for `user` and `password` that matches any server, port and
// database into a memory file that started programs inherit. Its descriptor, or -1 with
// errno set (nothing left behind).
int WritePassFile(const char* user, const char* password)
{
    const int fd = MakeMemoryFile("tolvane-pgpass", 1);
    if (fd < 0) {
        return -1;
    }
    std::string line = "*:*:*:";
    AppendPassField(&line, user);
    line.push_back(':');
    AppendPassField(&line, password);
    line.push_back('\n');
    const int written = write(fd, line.data(), line.size()) == (ssize_t)line.size();
    const int code = errno;
    sodium_memzero(&line[0], line.size());
    if (!written) {
        close(fd);
        errno = code != 0 ? code : EIO;
        return -1;
    }
    return fd;
}

// The first line of `text` that is not empty, with the credentials masked; empty when
// there is none.
static void FirstLine(const std::string& text, const char* user, const char* password, char* out,
                      size_t size)
{
    out[0] = '\0';
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) {
            end = text.size();
        }
        if (end > start) {
            const std::string line = text.substr(start, end - start);
            DoCopyText(out, size, line.c_str(), size);
            break;
        }
        start = end + 1;
    }
    DoMaskSecret(out, size, password);
    DoMaskSecret(out, size, user);
}

// Runs a PostgreSQL client program with the connection in its environment only. 1 when
// it ran and succeeded; else 0 after its first error line (or the system's text) in the
// error box.
int RunClient(const char* program, const char* const* args, int argCount, const char* const* env,
              int envCount, const char* user, const char* password)
{
    // Its error output stays in memory: it may name the server, the role or a table.
    const int errors = MakeMemoryFile("tolvane-pgerr", 0);
    if (errors < 0) {
        return ShowSystemError(errno);
    }
    DWORD exitCode = 0;
    const BOOL ran = RunProgramAndWait(program, args, argCount, env, envCount, errors, &exitCode);
    int ok = ran && exitCode == 0;
    if (!ran) {
        ShowSystemError((int)GetLastError());
    } else if (!ok) {
        char text[kDBMessageChars + 1];
        std::string output = ReadMemoryFile(errors, 64 * 1024);
        FirstLine(output, user, password, text, sizeof text);
        sodium_memzero(&output[0], output.size());
        if (text[0] == '\0') {
            snprintf(text, sizeof text, "%s ended with exit code %u.", program, (unsigned)exitCode);
        }
        ShowBackupError(text);
    }
    close(errors);
    return ok;
}

// 1 when the archive's table of contents `list` holds the data of every table. A data
// entry reads "… TABLE DATA public personaldata owner": the server folds unquoted names
// to lower case.
int ArchiveHoldsTables(const std::string& list)
{
    constexpr size_t kTables = sizeof kBackupTables / sizeof kBackupTables[0];
    std::string names[kTables];
    for (size_t t = 0; t < kTables; ++t) {
        names[t] = " ";
        for (const char* p = kBackupTables[t]; *p; ++p) {
            names[t] += (char)(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
        }
        names[t] += " ";
    }
    int found[kTables] = {0};
    size_t start = 0;
    while (start < list.size()) {
        size_t end = list.find('\n', start);
        if (end == std::string::npos) {
            end = list.size();
        }
        const std::string entry = list.substr(start, end - start) + " ";
        start = end + 1;
        if (entry.find(" TABLE DATA ") == std::string::npos) {
            continue;
        }
        for (size_t t = 0; t < kTables; ++t) {
            found[t] |= entry.find(names[t]) != std::string::npos;
        }
    }
    for (int f : found) {
        if (!f) {
            return 0;
        }
    }
    return 1;
}

static int DumpPostgreSQL(const DbSettings* settings, const char* user, const char* password,
                          const char* target)
{
    if (strpbrk(user, "\r\n") != nullptr || strpbrk(password, "\r\n") != nullptr) {
        return ShowSystemError(EINVAL);
    }
    HDURABLE copy = BeginDurableFile(target, DURABLE_REPLACE);
    if (copy == nullptr) {
        return ShowSystemError((int)GetLastError());
    }
    // The password reaches pg_dump as a password file in memory that it inherits: it
    // never lies in a file on disk, and it is gone when both processes are.
    const int passFile = WritePassFile(user, password);
    if (passFile < 0) {
        const int code = errno;
        AbortDurableFile(copy);
        return ShowSystemError(code);
    }
    // The connection goes to the child in its environment, never on its command line,
    // where every user of the machine could read it; the database name there is taken
    // as a name, never as a connection string.
    std::string host = std::string("PGHOST=") + settings->server;
    std::string port = "PGPORT=" + std::to_string(settings->port);
    std::string database = std::string("PGDATABASE=") + settings->database;
    std::string userVar = std::string("PGUSER=") + user;
    std::string passVar = "PGPASSFILE=/dev/fd/" + std::to_string(passFile);
    const char* env[] = {host.c_str(), database.c_str(), userVar.c_str(), passVar.c_str(),
                         port.c_str()};
    const int envCount = settings->port != 0 ? 5 : 4;
    std::string fileArg = std::string("--file=") + GetDurableFilePath(copy);
    std::string lockArg = "--lock-wait-timeout=" + std::to_string(settings->lockTimeoutMs);
    const char* dumpArgs[] = {"--format=custom", "--no-password", lockArg.c_str(), fileArg.c_str()};
    int ok = RunClient("pg_dump", dumpArgs, 4, env, envCount, user, password);
    sodium_memzero(&userVar[0], userVar.size());
    close(passFile);
    if (ok) {
        // The table of contents is listed into memory as well.
        const int list = MakeMemoryFile("tolvane-pglist", 1);
        if (list < 0) {
            ok = ShowSystemError(errno);
        } else {
            std::string listArg = "--file=/dev/fd/" + std::to_string(list);
            const char* listArgs[] = {"--list", listArg.c_str(), GetDurableFilePath(copy)};
            ok = RunClient("pg_restore", listArgs, 3, nullptr, 0, user, password);
            if (ok && !ArchiveHoldsTables(ReadMemoryFile(list, 4 * 1024 * 1024))) {
                ok = ShowBackupError("The archive does not hold every table of the database.");
            }
            close(list);
        }
    }
    if (!ok) {
        AbortDurableFile(copy);
        return 0;
    }
    return CommitDurableFile(copy) ? 1 : ShowSystemError((int)GetLastError());
}

int DecipherCredentials(DbSettings* settings, char* user, char* password)
{
    snprintf(user, kSettingBytes, "%s", settings->user);
    snprintf(password, kSettingBytes, "%s", settings->password);
    sodium_memzero(settings->user, sizeof settings->user);
    sodium_memzero(settings->password, sizeof settings->password);
    DoDeCryptStr(user, settings->key1, settings->key2);
    DoDeCryptStr(password, settings->key1, settings->key2);
    return user[0] == '\0'
               ? ShowBackupError("The user name cannot be deciphered with key1 and key2.")
               : 1;
}

static int BackupPostgreSQL(DbSettings* settings, const char* target)
{
    char user[kSettingBytes];
    char password[kSettingBytes];
    const int ok = DecipherCredentials(settings, user, password) &&
                   DumpPostgreSQL(settings, user, password, target);
    sodium_memzero(user, sizeof user);
    sodium_memzero(password, sizeof password);
    return ok;
}

int DoBackupDatabase(DbSettings* settings, const char* target)
{
    // The copy replaces a regular file only: never a link (dangling or not), a folder,
    // a device or a pipe.
    int ok = 0;
    if (target == nullptr || target[0] == '\0') {
        ok = ShowSystemError(ENOENT);
    } else if (!CheckDurableTarget(target, DURABLE_REPLACE)) {
        ok = ShowSystemError((int)GetLastError());
    } else {
        ok = settings->kind == kDBKindPostgreSQL ? BackupPostgreSQL(settings, target)
                                                 : BackupSQLite(settings, target);
    }
    DoWipeDBSettings(settings);
    // Logged once the copy is in place or has failed, so the row says which; a row that
    // cannot be written has shown its message, and the backup's outcome stands.
    const char* name = target != nullptr ? target : "";
    const char* slash = std::strrchr(name, '/');
    DoWriteAccessLogOutcome(kLogBackup, kLogNoPerson, slash != nullptr ? slash + 1 : name, ok);
    return ok;
}
