// The database backup: SQLite through the open connection (VACUUM INTO), PostgreSQL by
// pg_dump; the copy is made beside the target, checked, then renamed into place.
#include "database/backup.h"

#include "database/accesslog.h"

#include <fcntl.h>
#include <sodium.h>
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

// Makes an empty file readable by the user only beside `target`, for the copy. Its path
// goes to `temp`. 1, or 0 with errno set.
int MakeTempBeside(const char* target, std::string* temp)
{
    *temp = std::string(target) + ".XXXXXX";
    const int fd = mkostemp(&(*temp)[0], O_CLOEXEC);
    if (fd < 0) {
        temp->clear();
        return 0;
    }
    close(fd);
    return 1;
}

// Makes the copy's bytes durable and puts it in the target's place in one step. 1, or
// 0 with errno set.
int SyncAndRename(const std::string& temp, const char* target)
{
    const int fd = open(temp.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    const int synced = fsync(fd) == 0;
    const int code = errno;
    close(fd);
    if (!synced) {
        errno = code;
        return 0;
    }
    return rename(temp.c_str(), target) == 0;
}

// Reads the SQLite copy at `path` back through the connection: it must attach, pass
// the quick integrity check and hold every table. 1, or 0 after the driver's message
// (or the check's text).
static int CheckSQLiteCopy(const char* path)
{
    const DbParam file = {SQL_C_CHAR, SQL_VARCHAR, (SQLULEN)strlen(path), (SQLPOINTER)path};
    if (!DoRunChange("ATTACH DATABASE ? AS tolvane_backup_copy", &file, 1)) {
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
    DoFinishQuery(stmt);
    for (const char* table : kBackupTables) {
        if (!ok) {
            break;
        }
        char sql[128];
        snprintf(sql, sizeof sql, "SELECT COUNT(*) FROM tolvane_backup_copy.%s", table);
        int32_t rows = 0;
        const DbColumn column = {SQL_C_SLONG, &rows, 0, nullptr};
        stmt = DoOpenQuery(sql, &column, 1);
        ok = stmt != SQL_NULL_HSTMT;
        if (ok && !DbSucceeded(DoFetchRow(stmt), 0)) {
            ok = 0;
            DoShowDBError(stmt);
        }
        DoFinishQuery(stmt);
    }
    const int detached = DoRunChange("DETACH DATABASE tolvane_backup_copy", nullptr, 0);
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
    std::string temp;
    if (!MakeTempBeside(target, &temp)) {
        return ShowSystemError(errno);
    }
    // VACUUM INTO writes into the empty file made above; anything it makes beside it
    // gets the user's permissions only.
    const mode_t previousMask = umask(077);
    const DbParam into = {SQL_C_CHAR, SQL_VARCHAR, (SQLULEN)temp.size(), &temp[0]};
    int ok = DoRunChange("VACUUM INTO ?", &into, 1) && CheckSQLiteCopy(temp.c_str());
    umask(previousMask);
    if (ok && !SyncAndRename(temp, target)) {
        ok = ShowSystemError(errno);
    }
    if (!ok) {
        unlink(temp.c_str());
    }
    return ok;
}

// A directory of the user's only for the password and error files: the runtime
// directory, else the temporary directory (the files themselves are 0600).
static std::string PrivateDirectory()
{
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == getuid()) {
        return runtime;
    }
    const char* tmp = getenv("TMPDIR");
    return tmp != nullptr && tmp[0] == '/' ? tmp : "/tmp";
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
// database. Its path goes to `path`. 1, or 0 with errno set (nothing left behind).
int WritePassFile(const char* user, const char* password, std::string* path)
{
    *path = PrivateDirectory() + "/tolvane-pgpass.XXXXXX";
    const int fd = mkostemp(&(*path)[0], O_CLOEXEC);
    if (fd < 0) {
        path->clear();
        return 0;
    }
    std::string line = "*:*:*:";
    AppendPassField(&line, user);
    line.push_back(':');
    AppendPassField(&line, password);
    line.push_back('\n');
    const int written = write(fd, line.data(), line.size()) == (ssize_t)line.size();
    const int code = errno;
    sodium_memzero(&line[0], line.size());
    close(fd);
    if (!written) {
        unlink(path->c_str());
        path->clear();
        errno = code != 0 ? code : EIO;
        return 0;
    }
    return 1;
}

// The first line of the file at `path` that is not empty, with the credentials masked;
// empty when there is none.
static void FirstLine(const char* path, const char* user, const char* password, char* out,
                      size_t size)
{
    out[0] = '\0';
    FILE* file = fopen(path, "r");
    if (file == nullptr) {
        return;
    }
    char line[1024];
    while (fgets(line, sizeof line, file) != nullptr) {
        line[strcspn(line, "\r\n")] = '\0';
        if (line[0] != '\0') {
            DoCopyText(out, size, line, size);
            break;
        }
    }
    fclose(file);
    DoMaskSecret(out, size, password);
    DoMaskSecret(out, size, user);
}

// Runs a PostgreSQL client program with the connection in its environment only. 1 when
// it ran and succeeded; else 0 after its first error line (or the system's text) in the
// error box.
int RunClient(const char* program, const char* const* args, int argCount, const char* const* env,
              int envCount, const char* user, const char* password)
{
    std::string errors = PrivateDirectory() + "/tolvane-pgerr.XXXXXX";
    const int fd = mkostemp(&errors[0], O_CLOEXEC);
    if (fd < 0) {
        return ShowSystemError(errno);
    }
    close(fd);
    DWORD exitCode = 0;
    const BOOL ran =
        RunProgramAndWait(program, args, argCount, env, envCount, errors.c_str(), &exitCode);
    int ok = ran && exitCode == 0;
    if (!ran) {
        ShowSystemError((int)GetLastError());
    } else if (!ok) {
        char text[kDBMessageChars + 1];
        FirstLine(errors.c_str(), user, password, text, sizeof text);
        if (text[0] == '\0') {
            snprintf(text, sizeof text, "%s ended with exit code %u.", program, (unsigned)exitCode);
        }
        ShowBackupError(text);
    }
    unlink(errors.c_str());
    return ok;
}

// 1 when the archive's table of contents, listed into `listPath`, holds the data of
// every table. A data entry reads "… TABLE DATA public personaldata owner": the server
// folds unquoted names to lower case.
int ArchiveHoldsTables(const char* listPath)
{
    FILE* file = fopen(listPath, "r");
    if (file == nullptr) {
        return 0;
    }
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
    char line[1024];
    while (fgets(line, sizeof line, file) != nullptr) {
        line[strcspn(line, "\r\n")] = '\0';
        const std::string entry = std::string(line) + " ";
        if (entry.find(" TABLE DATA ") == std::string::npos) {
            continue;
        }
        for (size_t t = 0; t < kTables; ++t) {
            found[t] |= entry.find(names[t]) != std::string::npos;
        }
    }
    fclose(file);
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
    std::string passFile;
    if (!WritePassFile(user, password, &passFile)) {
        return ShowSystemError(errno);
    }
    std::string temp;
    if (!MakeTempBeside(target, &temp)) {
        const int code = errno;
        unlink(passFile.c_str());
        return ShowSystemError(code);
    }
    // The connection goes to the child in its environment, never on its command line,
    // where every user of the machine could read it; the database name there is taken
    // as a name, never as a connection string.
    std::string host = std::string("PGHOST=") + settings->server;
    std::string port = "PGPORT=" + std::to_string(settings->port);
    std::string database = std::string("PGDATABASE=") + settings->database;
    std::string userVar = std::string("PGUSER=") + user;
    std::string passVar = "PGPASSFILE=" + passFile;
    const char* env[] = {host.c_str(), database.c_str(), userVar.c_str(), passVar.c_str(),
                         port.c_str()};
    const int envCount = settings->port != 0 ? 5 : 4;
    std::string fileArg = "--file=" + temp;
    std::string lockArg = "--lock-wait-timeout=" + std::to_string(settings->lockTimeoutMs);
    const char* dumpArgs[] = {"--format=custom", "--no-password", lockArg.c_str(), fileArg.c_str()};
    int ok = RunClient("pg_dump", dumpArgs, 4, env, envCount, user, password);
    sodium_memzero(&userVar[0], userVar.size());
    unlink(passFile.c_str());
    if (ok) {
        std::string list;
        if (!MakeTempBeside(temp.c_str(), &list)) {
            ok = ShowSystemError(errno);
        } else {
            std::string listArg = "--file=" + list;
            const char* listArgs[] = {"--list", listArg.c_str(), temp.c_str()};
            ok = RunClient("pg_restore", listArgs, 3, nullptr, 0, user, password);
            if (ok && !ArchiveHoldsTables(list.c_str())) {
                ok = ShowBackupError("The archive does not hold every table of the database.");
            }
            unlink(list.c_str());
        }
    }
    if (ok && !SyncAndRename(temp, target)) {
        ok = ShowSystemError(errno);
    }
    if (!ok) {
        unlink(temp.c_str());
    }
    return ok;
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
    // The copy replaces a file (or a link); renaming it over a device or a pipe would put
    // the copy where the system keeps that node.
    struct stat existing;
    int ok = 0;
    if (target == nullptr || target[0] == '\0') {
        ok = ShowSystemError(ENOENT);
    } else if (lstat(target, &existing) == 0 && !S_ISREG(existing.st_mode) &&
               !S_ISLNK(existing.st_mode) && !S_ISDIR(existing.st_mode)) {
        ok = ShowSystemError(EINVAL);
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
