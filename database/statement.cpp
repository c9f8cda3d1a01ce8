// The checked statement path: the query and change shapes, the finishing rule, the
// fault-injection point and the call counters.
#include "database/statement.h"

#include <cstdio>
#include <cstring>

#include "database/db_internal.h"
#include "database/errors.h"
#include "database/fault.h"
#include "database/text.h"

struct DbFaultState {
    int countdown;        // statements until the injected one; 0 = none
    int fetchCountdown;   // fetches until the injected one; 0 = none
    char containing[256]; // inject into every statement whose text holds this
};

static DbFaultState gDbFault;
static DbCallCounts gDbCounts;

// The driver rejects this text on every engine: the table does not exist.
static const char kRejectedStatement[] = "SELECT FAULT FROM TOLVANE_INJECTED_FAULT";

void DoSetDBFault(int nth, const char* containing)
{
    gDbFault.countdown = nth > 0 ? nth : 0;
    gDbFault.containing[0] = '\0';
    if (containing) {
        DoCopyText(gDbFault.containing, sizeof gDbFault.containing, containing,
                   sizeof gDbFault.containing);
    }
}

void DoClearDBFault()
{
    DoSetDBFault(0, nullptr);
    gDbFault.fetchCountdown = 0;
}

void DoSetDBFetchFault(int nth)
{
    gDbFault.fetchCountdown = nth > 0 ? nth : 0;
}

DbCallCounts DoGetDBCallCounts()
{
    return gDbCounts;
}

void DoResetDBCallCounts()
{
    memset(&gDbCounts, 0, sizeof gDbCounts);
}

// The text that goes to the driver for `sql`: itself, or the rejected statement when a
// fault is due. Every statement passes here exactly once, at its first call.
static const char* StatementText(const char* sql)
{
    int inject = 0;
    if (gDbFault.countdown > 0 && --gDbFault.countdown == 0) {
        inject = 1;
    }
    if (gDbFault.containing[0] && strstr(sql, gDbFault.containing)) {
        inject = 1;
    }
    if (inject) {
        ++gDbCounts.faultsInjected;
        return kRejectedStatement;
    }
    return sql;
}

int DbSucceeded(SQLRETURN rc, int noDataIsSuccess)
{
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO ||
           (noDataIsSuccess && rc == SQL_NO_DATA);
}

SQLHSTMT DbAllocStatement()
{
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    if (!DbSucceeded(SQLAllocStmt(gDbConnection.dbc, &stmt), 0)) {
        DoShowDBError(SQL_NULL_HSTMT);
        return SQL_NULL_HSTMT;
    }
    ++gDbCounts.statementsAllocated;
    return stmt;
}

void DbReleaseStatement(SQLHSTMT* stmt)
{
    if (*stmt == SQL_NULL_HSTMT) {
        return;
    }
    SQLFreeStmt(*stmt, SQL_DROP);
    *stmt = SQL_NULL_HSTMT;
    ++gDbCounts.statementsReleased;
}

int DbCommitUnlessInTransaction()
{
    if (gDbConnection.inTransaction) {
        return 1;
    }
    if (!DbSucceeded(SQLTransact(gDbConnection.env, gDbConnection.dbc, SQL_COMMIT), 0)) {
        DoShowDBError(SQL_NULL_HSTMT);
        return 0;
    }
    return 1;
}

// Shows the failing call's message and releases the statement. Returns 0.
static int FailStatement(SQLHSTMT* stmt)
{
    DoShowDBError(*stmt);
    DbReleaseStatement(stmt);
    return 0;
}

int DbPrepareBindExecute(SQLHSTMT* stmt, const char* sql, const DbParam* params, int count,
                         int noDataIsSuccess)
{
    ++gDbCounts.executes;
    const char* text = StatementText(sql);
    if (text != sql) {
        // An injected fault fails this first call on every driver: some drivers only
        // check a prepared text when it is executed.
        SQLExecDirect(*stmt, (SQLCHAR*)text, SQL_NTS);
        return FailStatement(stmt);
    }
    if (!DbSucceeded(SQLPrepare(*stmt, (SQLCHAR*)sql, SQL_NTS), 0)) {
        return FailStatement(stmt);
    }
    // Texts are NUL-terminated; the lengths must live until the execute.
    SQLLEN lengths[32];
    if (count > (int)(sizeof lengths / sizeof lengths[0])) {
        return FailStatement(stmt);
    }
    for (int i = 0; i < count; ++i) {
        lengths[i] = params[i].cType == SQL_C_CHAR ? SQL_NTS : 0;
        ++gDbCounts.binds;
        // SQLBindParameter as an input parameter: the driver manager maps SQLSetParam
        // to an input-output parameter of unbounded length, which psqlODBC then reads
        // past the end of a text's buffer.
        SQLLEN bufferLength =
            params[i].cType == SQL_C_CHAR ? (SQLLEN)strlen((const char*)params[i].value) + 1 : 0;
        SQLRETURN rc = SQLBindParameter(*stmt, (SQLUSMALLINT)(i + 1), SQL_PARAM_INPUT,
                                        params[i].cType, params[i].sqlType, params[i].columnSize, 0,
                                        params[i].value, bufferLength, &lengths[i]);
        if (!DbSucceeded(rc, 0)) {
            return FailStatement(stmt);
        }
    }
    if (!DbSucceeded(SQLExecute(*stmt), noDataIsSuccess)) {
        return FailStatement(stmt);
    }
    return 1;
}

// Binds `count` result columns in order. 0 after the message (statement released).
static int BindColumns(SQLHSTMT* stmt, const DbColumn* columns, int count)
{
    for (int i = 0; i < count; ++i) {
        ++gDbCounts.binds;
        SQLRETURN rc = SQLBindCol(*stmt, (SQLUSMALLINT)(i + 1), columns[i].cType, columns[i].target,
                                  columns[i].size, columns[i].indicator);
        if (!DbSucceeded(rc, 0)) {
            return FailStatement(stmt);
        }
    }
    return 1;
}

SQLHSTMT DoOpenQuery(const char* sql, const DbColumn* columns, int count)
{
    SQLHSTMT stmt = DbAllocStatement();
    if (stmt == SQL_NULL_HSTMT) {
        return SQL_NULL_HSTMT;
    }
    ++gDbCounts.executes;
    if (!DbSucceeded(SQLExecDirect(stmt, (SQLCHAR*)StatementText(sql), SQL_NTS), 0)) {
        FailStatement(&stmt);
        return SQL_NULL_HSTMT;
    }
    if (!BindColumns(&stmt, columns, count)) {
        return SQL_NULL_HSTMT;
    }
    return stmt;
}

SQLHSTMT DoOpenBoundQuery(const char* sql, const DbParam* params, int paramCount,
                          const DbColumn* columns, int columnCount)
{
    SQLHSTMT stmt = DbAllocStatement();
    if (stmt == SQL_NULL_HSTMT) {
        return SQL_NULL_HSTMT;
    }
    if (!DbPrepareBindExecute(&stmt, sql, params, paramCount, 0)) {
        return SQL_NULL_HSTMT;
    }
    if (!BindColumns(&stmt, columns, columnCount)) {
        return SQL_NULL_HSTMT;
    }
    return stmt;
}

SQLRETURN DoFetchRow(SQLHSTMT stmt)
{
    ++gDbCounts.fetches;
    if (gDbFault.fetchCountdown > 0 && --gDbFault.fetchCountdown == 0) {
        // A fetch on a closed cursor is a sequence error on every driver.
        ++gDbCounts.faultsInjected;
        SQLFreeStmt(stmt, SQL_CLOSE);
    }
    return SQLFetch(stmt);
}

int DoFinishQuery(SQLHSTMT stmt)
{
    if (stmt == SQL_NULL_HSTMT) {
        return 1;
    }
    // The cursor is closed first so the commit does not meet an open result set.
    SQLFreeStmt(stmt, SQL_CLOSE);
    int committed = DbCommitUnlessInTransaction();
    DbReleaseStatement(&stmt);
    return committed;
}

int DoRunChange(const char* sql, const DbParam* params, int count)
{
    SQLHSTMT stmt = DbAllocStatement();
    if (stmt == SQL_NULL_HSTMT) {
        return 0;
    }
    if (!DbPrepareBindExecute(&stmt, sql, params, count, 1)) {
        return 0;
    }
    int committed = DbCommitUnlessInTransaction();
    DbReleaseStatement(&stmt);
    return committed;
}

void DoFixReadText(char* text, SQLLEN size, SQLLEN indicator)
{
    if (size <= 0) {
        return;
    }
    if (indicator == SQL_NULL_DATA) {
        text[0] = '\0';
        return;
    }
    text[size - 1] = '\0';
    DoTrimPartialUtf8(text);
}

// Runs one statement of a script. Trailing blanks and the ";" are left out.
static int RunScriptStatement(char* sql)
{
    size_t n = strlen(sql);
    while (n > 0 && (sql[n - 1] == ';' || sql[n - 1] == ' ' || sql[n - 1] == '\n' ||
                     sql[n - 1] == '\r' || sql[n - 1] == '\t')) {
        sql[--n] = '\0';
    }
    if (n == 0) {
        return 1;
    }
    return DoRunChange(sql, nullptr, 0);
}

int DoRunSqlScript(const char* path)
{
    FILE* file = fopen(path, "r");
    if (!file) {
        char text[600];
        snprintf(text, sizeof text, "Cannot read %s.", path);
        DoShowDBText(text);
        return 0;
    }
    if (!DoBeginTransaction()) {
        fclose(file);
        return 0;
    }
    static char sql[65536];
    size_t used = 0;
    char line[4096];
    int ok = 1;
    while (ok && fgets(line, sizeof line, file)) {
        const char* p = line;
        while (*p == ' ' || *p == '\t') {
            ++p;
        }
        if (p[0] == '-' && p[1] == '-') {
            continue;
        }
        size_t n = strlen(line);
        if (used + n + 1 > sizeof sql) {
            DoShowDBText("SQL script statement too long.");
            ok = 0;
            break;
        }
        memcpy(sql + used, line, n + 1);
        used += n;
        // A statement ends with a line whose last non-blank character is ";".
        size_t end = n;
        while (end > 0 && (line[end - 1] == '\n' || line[end - 1] == '\r' || line[end - 1] == ' ' ||
                           line[end - 1] == '\t')) {
            --end;
        }
        if (end > 0 && line[end - 1] == ';') {
            ok = RunScriptStatement(sql);
            used = 0;
            sql[0] = '\0';
        }
    }
    if (ok && used > 0) {
        ok = RunScriptStatement(sql);
    }
    fclose(file);
    return DoEndTransaction(ok) && ok;
}
