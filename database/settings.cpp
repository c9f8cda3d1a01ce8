// The database settings file and the connect string built from it.
#include "database/settings.h"

#include <sodium.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "database/db_internal.h"
#include "database/errors.h"
#include "database/text.h"
#include "platform/durable.h"
#include "platform/services.h"
#include "support/ostrav_brennik_zadov.h"

// Where a settings value goes: a text field of DbSettings or an integer.
struct SettingKey {
    const char* name;
    size_t textOffset; // offset of a text field, or 0 for an integer
    size_t intOffset;  // offset of an integer field when textOffset is 0
};

// The most a settings file may hold: a dozen short lines.
constexpr size_t kSettingsFileMaxBytes = 64 * 1024;

static const SettingKey kSettingKeys[] = {
    {"file", offsetof(DbSettings, file), 0},
    {"server", offsetof(DbSettings, server), 0},
    {"database", offsetof(DbSettings, database), 0},
    {"odbc-driver", offsetof(DbSettings, driver), 0},
    {"user", offsetof(DbSettings, user), 0},
    {"password", offsetof(DbSettings, password), 0},
    {"port", 0, offsetof(DbSettings, port)},
    {"key1", 0, offsetof(DbSettings, key1)},
    {"key2", 0, offsetof(DbSettings, key2)},
    {"lock-timeout", 0, offsetof(DbSettings, lockTimeoutMs)},
};

void DoWipeDBSettings(DbSettings* settings)
{
    sodium_memzero(settings, sizeof *settings);
}

// Shows a problem of the settings file. Never shows a value: it may be a credential.
static int SettingsError(const char* path, int line, const char* what)
{
    char text[kSettingBytes + 600];
    if (line > 0) {
        snprintf(text, sizeof text, "%s, line %d: %s", path, line, what);
    } else {
        snprintf(text, sizeof text, "%s: %s", path, what);
    }
    DoShowDBText(text);
    return 0;
}

// Joins `dir` and `name` unless `name` is absolute. 0 when it does not fit.
static int JoinPath(const char* dir, const char* name, char* out, size_t size)
{
    int n =
        name[0] == '/' ? snprintf(out, size, "%s", name) : snprintf(out, size, "%s/%s", dir, name);
    return n > 0 && (size_t)n < size;
}

// Strips blanks at both ends of `text` in place and returns its start.
static char* Trim(char* text)
{
    while (*text && isspace((unsigned char)*text)) {
        ++text;
    }
    size_t n = strlen(text);
    while (n > 0 && isspace((unsigned char)text[n - 1])) {
        text[--n] = '\0';
    }
    return text;
}

// Applies one "name = value" line. 0 after the message.
static int ApplySetting(DbSettings* out, const char* path, int lineNo, char* name, char* value)
{
    if (strcmp(name, "driver") == 0) {
        if (strcmp(value, "sqlite") == 0) {
            out->kind = kDBKindSQLite;
        } else if (strcmp(value, "postgresql") == 0) {
            out->kind = kDBKindPostgreSQL;
        } else {
            return SettingsError(path, lineNo, "driver must be sqlite or postgresql.");
        }
        return 1;
    }
    // A driver is a name the system's registration knows, never a library to load.
    if (strcmp(name, "odbc-driver") == 0 && strchr(value, '/') != nullptr) {
        return SettingsError(path, lineNo,
                             "odbc-driver names a registered ODBC driver, not a library path.");
    }
    for (const SettingKey& key : kSettingKeys) {
        if (strcmp(name, key.name) != 0) {
            continue;
        }
        if (key.textOffset) {
            char* field = (char*)out + key.textOffset;
            if (strlen(value) >= kSettingBytes) {
                return SettingsError(path, lineNo, "value too long.");
            }
            strcpy(field, value);
            return 1;
        }
        char* end = nullptr;
        long number = strtol(value, &end, 10);
        if (value[0] == '\0' || *end != '\0' || number < -2147483647L - 1 || number > 2147483647L) {
            return SettingsError(path, lineNo, "a whole number is expected.");
        }
        *(int32_t*)((char*)out + key.intOffset) = (int32_t)number;
        return 1;
    }
    return SettingsError(path, lineNo, "unknown setting.");
}

// Reads the settings file at `path` into *text (null when there is none; released with
// FreeBoundedFile). It must be a regular file of at most kSettingsFileMaxBytes, owned
// by the user (or the system administrator) and writable by nobody else: whoever may
// change it chooses the server and the driver this user's process loads. 1 read or
// absent; 0 after the message (an unreadable file is a failure, never "absent").
static int ReadSettingsText(const char* path, char** text, size_t* size)
{
    *text = nullptr;
    *size = 0;
    struct stat st;
    if (lstat(path, &st) != 0 && errno == ENOENT) {
        return 1;
    }
    if (!ReadBoundedFile(path, kSettingsFileMaxBytes, text, size)) {
        char reason[256];
        GetSystemErrorText(GetLastError(), reason, sizeof reason);
        return SettingsError(path, 0, reason);
    }
    if (fstatat(AT_FDCWD, path, &st, 0) != 0 || (st.st_uid != getuid() && st.st_uid != 0) ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        FreeBoundedFile(*text, *size);
        *text = nullptr;
        return SettingsError(path, 0, "the file must belong to you and be writable by you alone.");
    }
    return 1;
}

int DoReadDBSettings(const char* startDir, DbSettings* out)
{
    memset(out, 0, sizeof *out);
    out->kind = kDBKindSQLite;
    out->lockTimeoutMs = kDefaultLockTimeoutMs;
    strcpy(out->driver, "PostgreSQL Unicode");
    char path[kSettingBytes];
    if (!JoinPath(startDir, kDBSettingsFile, path, sizeof path)) {
        return SettingsError(kDBSettingsFile, 0, "start directory path too long.");
    }
    char* text = nullptr;
    size_t size = 0;
    if (!ReadSettingsText(path, &text, &size)) {
        return 0;
    }
    int ok = 1;
    if (text != nullptr) {
        char line[kSettingBytes + 64];
        int lineNo = 0;
        size_t start = 0;
        while (ok && start < size) {
            ++lineNo;
            const char* end = (const char*)memchr(text + start, '\n', size - start);
            const size_t length = end != nullptr ? (size_t)(end - (text + start)) : size - start;
            if (length >= sizeof line) {
                ok = SettingsError(path, lineNo, "line too long.");
                break;
            }
            memcpy(line, text + start, length);
            line[length] = '\0';
            start += length + 1;
            if (strlen(line) != length) {
                ok = SettingsError(path, lineNo, "a NUL byte in the line.");
                break;
            }
            char* entry = Trim(line);
            if (entry[0] == '\0' || entry[0] == '#') {
                continue;
            }
            char* equals = strchr(entry, '=');
            if (!equals) {
                ok = SettingsError(path, lineNo, "expected name = value.");
                break;
            }
            *equals = '\0';
            ok = ApplySetting(out, path, lineNo, Trim(entry), Trim(equals + 1));
        }
        sodium_memzero(line, sizeof line);
        FreeBoundedFile(text, size);
    }
    if (!ok) {
        return 0;
    }
    if (out->kind == kDBKindSQLite) {
        char name[kSettingBytes];
        strcpy(name, out->file[0] ? out->file : kDefaultDatabaseFile);
        if (!JoinPath(startDir, name, out->file, sizeof out->file)) {
            return SettingsError(path, 0, "database file path too long.");
        }
    } else if (out->server[0] == '\0' || out->database[0] == '\0' || out->user[0] == '\0') {
        return SettingsError(path, 0, "server, database and user are required for postgresql.");
    }
    if (out->lockTimeoutMs <= 0) {
        return SettingsError(path, 0, "lock-timeout must be above 0.");
    }
    return 1;
}

// Appends `text` (pairs of our own, already in the string's form) to `out`.
static int AppendText(char* out, size_t size, const char* text)
{
    const size_t used = strlen(out);
    const int written = snprintf(out + used, size - used, "%s", text);
    return written > 0 && (size_t)written < size - used;
}

// Appends "KEY=value;" to `out`. A value with ";" or blanks at its ends is braced; one
// with a brace or a control character cannot be carried (0).
static int AppendPair(char* out, size_t size, const char* key, const char* value)
{
    for (const char* p = value; *p; ++p) {
        if (*p == '{' || *p == '}' || (unsigned char)*p < 0x20) {
            return 0;
        }
    }
    size_t n = strlen(value);
    int brace =
        strchr(value, ';') != nullptr ||
        (n > 0 && (isspace((unsigned char)value[0]) || isspace((unsigned char)value[n - 1])));
    size_t used = strlen(out);
    int written = snprintf(out + used, size - used, brace ? "%s={%s};" : "%s=%s;", key, value);
    return written > 0 && (size_t)written < size - used;
}

int DoBuildConnectString(DbSettings* settings, char* out, size_t size)
{
    out[0] = '\0';
    if (settings->kind == kDBKindSQLite) {
        if (!DbSQLiteConnectString(settings->file, 0, settings->lockTimeoutMs, out, size)) {
            return SettingsError(kDBSettingsFile, 0, "the database file path cannot be used.");
        }
        return 1;
    }
    DoDeCryptStr(settings->user, settings->key1, settings->key2);
    DoDeCryptStr(settings->password, settings->key1, settings->key2);
    if (settings->user[0] == '\0') {
        // The cipher leaves a text empty when it does not match the keys.
        sodium_memzero(settings->password, sizeof settings->password);
        return SettingsError(kDBSettingsFile, 0,
                             "the user name cannot be deciphered with key1 and key2.");
    }
    char port[16] = "";
    char timeout[64];
    snprintf(port, sizeof port, "%d", settings->port);
    snprintf(timeout, sizeof timeout, "SET lock_timeout=%d", settings->lockTimeoutMs);
    // Communication and debug logs stay off: they would write patient data to files.
    int ok = AppendPair(out, size, "DRIVER", settings->driver) &&
             AppendPair(out, size, "Servername", settings->server) &&
             (settings->port == 0 || AppendPair(out, size, "Port", port)) &&
             AppendPair(out, size, "Database", settings->database) &&
             AppendPair(out, size, "UID", settings->user) &&
             AppendPair(out, size, "PWD", settings->password) &&
             AppendPair(out, size, "CommLog", "0") && AppendPair(out, size, "Debug", "0") &&
             AppendText(out, size, kPgCursorFetchPairs) &&
             AppendPair(out, size, "ConnSettings", timeout);
    sodium_memzero(settings->user, sizeof settings->user);
    sodium_memzero(settings->password, sizeof settings->password);
    if (!ok) {
        sodium_memzero(out, size);
        return SettingsError(kDBSettingsFile, 0,
                             "a setting holds a character a connect string cannot carry.");
    }
    return 1;
}
