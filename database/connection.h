// The one ODBC connection: module-wide environment and connection handles, opening
// from a connect string or from the start directory's settings, closing, and the
// transaction switch the atomic operations use.
#pragma once

#include "database/odbc.h"

#include <cstddef>

// Module-wide connection state. The program that opened the connection owns the pair;
// a library that is handed the pair (DoSetDBHandles) only uses it and never frees it.
struct DbConnectionState {
    SQLHENV env;
    SQLHDBC dbc;
    int owned;         // 1 when DoConnectDB allocated the pair (DoDisconnectDB frees it)
    int inTransaction; // 1 between DoBeginTransaction and DoEndTransaction
    int doomed;        // non-zero: the open transaction can only be rolled back
};

// Connects with `connectString` (SQL_DRIVER_COMPLETE, no window). Allocates the
// environment and the connection and stores them module-wide. On failure shows the
// driver's diagnostic (DoShowDBError without a statement), frees what it allocated
// and returns 0. The driver's completed connect string is wiped, never kept. The
// caller wipes `connectString` itself when it holds a password.
[[nodiscard]] int DoConnectDB(const char* connectString);

// Builds the connect string from the settings file in `startDir` (see
// database/README.md; absent = the embedded SQLite default "TOLVANE.mdb" in
// `startDir`), connects with it and wipes every deciphered credential and the string
// before returning. 1 connected; 0 failed (a message has been shown).
[[nodiscard]] int DoOpenDatabase(const char* startDir);

// Disconnects and frees the connection and the environment, in that order, when this
// module owns them; forgets handed-in handles. Safe to call twice. Returns 0.
int DoDisconnectDB();

// Stores a pair opened elsewhere (the module is handed the program's handles with
// every call); statements then run on it. Does not take ownership.
void DoSetDBHandles(SQLHENV env, SQLHDBC dbc);
SQLHENV DoGetDBEnv();
SQLHDBC DoGetDBConnection();

// Replaces every occurrence of `secret` (when at least one character) in the text in
// `text` (`size` bytes, at most kDBMessageChars + 1 used) by "***", so a driver message
// never shows a credential. Where the longer mask does not fit, the end of the message
// gives way (the mask may lose its last stars there, the secret is never shown); the
// text is never cut inside a character.
void DoMaskSecret(char* text, size_t size, const char* secret);

// Connect string of an SQLite database file at `path` for the SQLite3 ODBC driver with
// a bounded busy wait. `create` 0 makes a missing file fail the connect (the normal
// case); 1 lets the driver create it (only for making a new database). 1 written; 0
// when it does not fit into `size` bytes.
[[nodiscard]] int DoSQLiteConnectString(const char* path, int create, char* out, size_t size);

// Transactions for operations that must be all or nothing. DoBeginTransaction turns
// auto-commit off; DoEndTransaction commits (`commit` 1) or rolls back (0) and turns
// auto-commit back on; a failed commit rolls back. Each returns 1, or 0 after the
// message. Transactions do not nest: a begin inside an open transaction is refused
// with a programming-error message and dooms the open one, whose end then rolls back
// and returns 0. End only a transaction whose begin returned 1.
[[nodiscard]] int DoBeginTransaction();
[[nodiscard]] int DoEndTransaction(int commit);
