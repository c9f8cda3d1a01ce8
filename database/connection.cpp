// The one ODBC connection: opening, handing over, closing and transactions.
#include "database/connection.h"
#include "database/in_use.h"

#include <sodium.h>

#include <cassert>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "database/db_internal.h"
#include "database/driver_registration.h"
#include "database/embedded_engine.h"
#include "database/errors.h"
#include "database/settings.h"
#include "database/text.h"

DbConnectionState gDbConnection = {SQL_NULL_HENV, SQL_NULL_HDBC, 0, 0, 0};

SQLHENV DoGetDBEnv()
{
    return gDbConnection.env;
}

SQLHDBC DoGetDBConnection()
{
    return gDbConnection.dbc;
}

void DoSetDBHandles(SQLHENV env, SQLHDBC dbc)
{
    if (dbc != gDbConnection.dbc) {
        DbForgetAccessLogLayout();
    }
    gDbConnection.env = env;
    gDbConnection.dbc = dbc;
    gDbConnection.owned = 0;
    gDbConnection.inTransaction = 0;
    gDbConnection.doomed = 0;
}

void DoMaskSecret(char* text, size_t size, const char* secret)
{
    size_t secretLength = strlen(secret);
    if (secretLength == 0 || size == 0) {
        return;
    }
    char masked[kDBMessageChars + 1];
    size_t room = size < sizeof masked ? size : sizeof masked;
    size_t used = 0;
    for (const char* p = text; *p != '\0' && used + 1 < room;) {
        if (strncmp(p, secret, secretLength) == 0) {
            for (int i = 0; i < 3 && used + 1 < room; ++i) {
                masked[used++] = '*';
            }
            p += secretLength;
        } else {
            masked[used++] = *p++;
        }
    }
    masked[used] = '\0';
    // A message cut short may end inside a character.
    DoTrimPartialUtf8(masked);
    memcpy(text, masked, strlen(masked) + 1);
    sodium_memzero(masked, sizeof masked);
}

// Copies the value of `key` (case-insensitive, e.g. "PWD") from a connect string into
// `out`; empty when absent. Braced values lose their braces.
static void ConnectValue(const char* connectString, const char* key, char* out, size_t size)
{
    out[0] = '\0';
    size_t keyLength = strlen(key);
    const char* p = connectString;
    while (*p) {
        while (*p == ';' || *p == ' ' || *p == '\t') {
            ++p;
        }
        const char* end;
        if (strncasecmp(p, key, keyLength) == 0 && p[keyLength] == '=') {
            const char* value = p + keyLength + 1;
            if (*value == '{') {
                ++value;
                end = strchr(value, '}');
            } else {
                end = strchr(value, ';');
            }
            if (!end) {
                end = value + strlen(value);
            }
            size_t n = (size_t)(end - value) < size - 1 ? (size_t)(end - value) : size - 1;
            memcpy(out, value, n);
            out[n] = '\0';
            return;
        }
        end = strchr(p, ';');
        if (!end) {
            return;
        }
        p = end;
    }
}

// Shows the connect failure's diagnostic with the credentials of `connectString`
// masked out.
static void ShowConnectError(const char* connectString)
{
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR message[kDBMessageChars + 1] = {0};
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLError(gDbConnection.env, gDbConnection.dbc, SQL_NULL_HSTMT, state, &native,
                            message, (SQLSMALLINT)sizeof message, &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
        message[0] = '\0';
    }
    char text[kDBMessageChars + 1];
    DoCopyText(text, sizeof text, (const char*)message, kDBMessageChars);
    char secret[kSettingBytes];
    ConnectValue(connectString, "PWD", secret, sizeof secret);
    DoMaskSecret(text, sizeof text, secret);
    ConnectValue(connectString, "UID", secret, sizeof secret);
    DoMaskSecret(text, sizeof text, secret);
    sodium_memzero(secret, sizeof secret);
    DbShowDriverText(text);
}

int DoConnectDB(const char* connectString)
{
    DoDisconnectDB();
    DoSetUpEmbeddedEngine();
    // The driver manager is pointed at a registration without driver logs before its
    // first call.
    if (!DoUseOwnDriverRegistration()) {
        return 0;
    }
    if (!DbSucceeded(SQLAllocEnv(&gDbConnection.env), 0)) {
        gDbConnection.env = SQL_NULL_HENV;
        DbShowDriverText("");
        return 0;
    }
    gDbConnection.owned = 1;
    if (!DbSucceeded(SQLAllocConnect(gDbConnection.env, &gDbConnection.dbc), 0)) {
        gDbConnection.dbc = SQL_NULL_HDBC;
        DoShowDBError(SQL_NULL_HSTMT);
        DoDisconnectDB();
        return 0;
    }
    // The completed connect string holds the password: it is wiped at once, never kept.
    SQLCHAR completed[kConnectStringBytes];
    SQLSMALLINT completedLength = 0;
    // An injected fault names a driver that is not installed: the driver manager's own
    // diagnostic.
    ++gDbCounts.connects;
    const char* connectText =
        DbFaultDue(kDBFaultConnect, nullptr) ? "DRIVER={TOLVANE injected fault};" : connectString;
    SQLRETURN rc =
        SQLDriverConnect(gDbConnection.dbc, nullptr, (SQLCHAR*)connectText, SQL_NTS, completed,
                         (SQLSMALLINT)sizeof completed, &completedLength, SQL_DRIVER_COMPLETE);
    sodium_memzero(completed, sizeof completed);
    if (!DbSucceeded(rc, 0)) {
        ShowConnectError(connectString);
        SQLFreeConnect(gDbConnection.dbc);
        gDbConnection.dbc = SQL_NULL_HDBC;
        DoDisconnectDB();
        return 0;
    }
    return 1;
}

int DoOpenDatabase(const char* startDir)
{
    DbSettings settings;
    if (!DoReadDBSettings(startDir, &settings)) {
        DoWipeDBSettings(&settings);
        return 0;
    }
    char connectString[kConnectStringBytes];
    int ok = DoBuildConnectString(&settings, connectString, sizeof connectString);
    if (ok) {
        ok = DoConnectDB(connectString);
    }
    if (ok) {
        DoMarkDatabaseOpen(&settings);
    }
    DoWipeDBSettings(&settings);
    sodium_memzero(connectString, sizeof connectString);
    return ok;
}

int DoDisconnectDB()
{
    DoReleaseDatabaseLock();
    DbForgetAccessLogLayout();
    if (gDbConnection.owned) {
        if (gDbConnection.dbc != SQL_NULL_HDBC) {
            SQLDisconnect(gDbConnection.dbc);
            SQLFreeConnect(gDbConnection.dbc);
        }
        if (gDbConnection.env != SQL_NULL_HENV) {
            SQLFreeEnv(gDbConnection.env);
        }
    }
    gDbConnection.env = SQL_NULL_HENV;
    gDbConnection.dbc = SQL_NULL_HDBC;
    gDbConnection.owned = 0;
    gDbConnection.inTransaction = 0;
    gDbConnection.doomed = 0;
    return 0;
}

int DbSQLiteConnectString(const char* path, int create, int timeoutMs, char* out, size_t size)
{
    // A ";" would end the value early and let the rest of the path set other keys.
    if (strchr(path, ';') || strchr(path, '{') || strchr(path, '}')) {
        return 0;
    }
    // StepAPI: rows are fetched one by one from the database as they are asked for; the
    // driver otherwise reads a query's whole result into memory at once.
    int n = snprintf(out, size, "DRIVER=SQLite3;Database=%s;%sTimeout=%d;StepAPI=1;", path,
                     create ? "" : "NoCreat=1;", timeoutMs);
    return n > 0 && (size_t)n < size;
}

int DoSQLiteConnectString(const char* path, int create, char* out, size_t size)
{
    return DbSQLiteConnectString(path, create, kDefaultLockTimeoutMs, out, size);
}

// A completion type that no driver manager accepts: an injected commit or rollback
// fault gets the driver manager's own diagnostic on the connection.
constexpr SQLSMALLINT kRejectedCompletion = 99;

// Why an open transaction can only end in a rollback (DbConnectionState.doomed).
constexpr int kNestedBegin = 1;    // a begin inside it was refused
constexpr int kRollbackFailed = 2; // its rollback failed; the next begin tries again

SQLRETURN DbTransact(SQLSMALLINT completion)
{
    int kind = completion == SQL_COMMIT ? kDBFaultCommit : kDBFaultRollback;
    ++(completion == SQL_COMMIT ? gDbCounts.commits : gDbCounts.rollbacks);
    if (DbFaultDue(kind, nullptr)) {
        completion = kRejectedCompletion;
    }
    return SQLTransact(gDbConnection.env, gDbConnection.dbc, (SQLUSMALLINT)completion);
}

static int SetAutoCommit(int on)
{
    SQLRETURN rc =
        SQLSetConnectAttr(gDbConnection.dbc, SQL_ATTR_AUTOCOMMIT,
                          (SQLPOINTER)(uintptr_t)(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF), 0);
    return DbSucceeded(rc, 0);
}

// Rolls the open transaction back. A rollback that fails is tried once more before it
// is reported: turning auto-commit back on would commit what is still open. 1 rolled
// back; 0 after the message (auto-commit stays off, so nothing of it is committed).
static int RollBack()
{
    if (DbSucceeded(DbTransact(SQL_ROLLBACK), 0) || DbSucceeded(DbTransact(SQL_ROLLBACK), 0)) {
        return 1;
    }
    DoShowDBError(SQL_NULL_HSTMT);
    return 0;
}

int DoBeginTransaction()
{
    if (gDbConnection.inTransaction && gDbConnection.doomed == kRollbackFailed) {
        // The last transaction could not be rolled back: that is tried again first.
        if (!RollBack()) {
            return 0;
        }
        gDbConnection.inTransaction = 0;
    }
    // A caller that breaks the contract stops here in a debug build.
    assert(!gDbConnection.inTransaction && "transactions never nest");
    if (gDbConnection.inTransaction) {
        // Transactions do not nest: an inner end would commit the outer one early. The
        // open transaction is doomed, so its own end rolls it back.
        gDbConnection.doomed = kNestedBegin;
        DoShowDBText("Programming error: a transaction was begun inside another one; nothing "
                     "of it is stored.");
        return 0;
    }
    if (!SetAutoCommit(0)) {
        DoShowDBError(SQL_NULL_HSTMT);
        return 0;
    }
    gDbConnection.inTransaction = 1;
    gDbConnection.doomed = 0;
    return 1;
}

int DoEndTransaction(int commit)
{
    if (!gDbConnection.inTransaction) {
        DoShowDBText("Programming error: a transaction was ended that was not begun.");
        return 0;
    }
    int ok = 1;
    if (gDbConnection.doomed) {
        commit = 0; // the refused inner transaction has been reported
        ok = 0;
    }
    if (commit && !DbSucceeded(DbTransact(SQL_COMMIT), 0)) {
        DoShowDBError(SQL_NULL_HSTMT);
        commit = 0;
        ok = 0;
    }
    if (!commit && !RollBack()) {
        gDbConnection.doomed = kRollbackFailed;
        return 0;
    }
    gDbConnection.inTransaction = 0;
    gDbConnection.doomed = 0;
    if (!SetAutoCommit(1) && ok) {
        DoShowDBError(SQL_NULL_HSTMT);
        ok = 0;
    }
    return ok;
}
