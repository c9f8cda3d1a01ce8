// The optional database settings file in the start directory and the connect string
// built from it. Credentials are held enciphered until the connect string is built and
// are wiped from every buffer afterwards.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr const char* kDBSettingsFile = "tolvane-db.conf";
constexpr const char* kDefaultDatabaseFile = "TOLVANE.mdb";

constexpr int kDBKindSQLite = 1;
constexpr int kDBKindPostgreSQL = 2;

constexpr size_t kSettingBytes = 512;
constexpr size_t kConnectStringBytes = 2048;
constexpr int kDefaultLockTimeoutMs = 5000;

// How the PostgreSQL driver reads a query's rows: through a server cursor, this many at
// a time, so that a long result (the data export) never sits whole in memory. The
// connect string of the server setting carries these pairs. The driver then sends a
// statement that begins with SELECT or WITH as a query: a change begins with its verb.
constexpr const char* kPgCursorFetchPairs = "UseDeclareFetch=1;Fetch=1000;";

struct DbSettings {
    int kind;                     // kDBKindSQLite or kDBKindPostgreSQL
    char file[kSettingBytes];     // SQLite: full path of the database file
    char server[kSettingBytes];   // PostgreSQL: host name or socket directory
    int port;                     // PostgreSQL: 0 = the driver's default
    char database[kSettingBytes]; // PostgreSQL: database name
    char driver[kSettingBytes];   // PostgreSQL: ODBC driver name ("PostgreSQL Unicode")
    char user[kSettingBytes];     // PostgreSQL: user name, enciphered
    char password[kSettingBytes]; // PostgreSQL: password, enciphered
    int32_t key1, key2;           // PostgreSQL: the two keys of the cipher
    int lockTimeoutMs;            // busy / lock wait bound in milliseconds
};

// Reads `startDir`/tolvane-db.conf into `out`. Absent file: the SQLite default
// (`startDir`/TOLVANE.mdb), result 1. Unreadable, invalid or unsafe file (not a regular
// file, over 64 KB, not the user's own or the administrator's, writable by others, an
// odbc-driver given as a library path): a message box naming the file and line (never
// a value), result 0; never a silent switch to the default.
[[nodiscard]] int DoReadDBSettings(const char* startDir, DbSettings* out);

// Deciphers the credentials of `settings` in place and writes the connect string into
// `out` (`size` bytes, kConnectStringBytes is enough). The deciphered credentials are
// wiped from `settings` before returning; the caller wipes `out` after connecting.
// 1 written; 0 when it does not fit or a value holds a character the string cannot
// carry (a message box, never the value).
[[nodiscard]] int DoBuildConnectString(DbSettings* settings, char* out, size_t size);

// Wipes a settings record (credentials included).
void DoWipeDBSettings(DbSettings* settings);
