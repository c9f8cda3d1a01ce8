// The two statement shapes and the finishing rule, through one checked path. Every
// ODBC call of the layer goes through it: success is SQL_SUCCESS or
// SQL_SUCCESS_WITH_INFO (and SQL_NO_DATA from an UPDATE or DELETE that matched no
// row); a failure shows DoShowDBError with the statement at the point it happens,
// releases the statement and runs none of the calls that would follow.
#pragma once

#include "database/odbc.h"

// One result column bound for a query. `cType` is SQL_C_SLONG, SQL_C_CHAR,
// SQL_C_DOUBLE or SQL_C_TYPE_DATE; `size` is the buffer size in bytes (texts).
struct DbColumn {
    SQLSMALLINT cType;
    SQLPOINTER target;
    SQLLEN size;
    SQLLEN* indicator; // may be null; SQL_NULL_DATA for a NULL column
};

// One parameter bound for a change. `cType`/`sqlType` pairs: SQL_C_SLONG/SQL_INTEGER,
// SQL_C_CHAR/SQL_VARCHAR (NUL-terminated text), SQL_C_TYPE_DATE/SQL_TYPE_DATE,
// SQL_C_DOUBLE/SQL_DOUBLE. `columnSize` is the column size for texts.
struct DbParam {
    SQLSMALLINT cType;
    SQLSMALLINT sqlType;
    SQLULEN columnSize;
    SQLPOINTER value;
};

// Query shape: allocates a statement, executes `sql` directly and binds `count`
// columns in order. Returns the open statement, or SQL_NULL_HSTMT after the message
// of the failing call (nothing after it ran). The caller fetches with DoFetchRow and
// always ends with DoFinishQuery.
SQLHSTMT DoOpenQuery(const char* sql, const DbColumn* columns, int count);

// Query with bound parameters: allocates a statement, prepares `sql`, binds
// `paramCount` parameters, executes, then binds `columnCount` columns. Returns the open
// statement or SQL_NULL_HSTMT after the message of the failing call; finish it with
// DoFinishQuery. Text typed by a person reaches a query only this way.
SQLHSTMT DoOpenBoundQuery(const char* sql, const DbParam* params, int paramCount,
                          const DbColumn* columns, int columnCount);

// Fetches the next row. Returns the driver's return code unchanged and shows nothing:
// the caller decides (SQL_NO_DATA is the end of the rows). Goes through the
// fault-injection point like every call.
SQLRETURN DoFetchRow(SQLHSTMT stmt);

// Finishes a query: commits the connection (unless a transaction is open) and releases
// the statement. Safe with SQL_NULL_HSTMT. Returns 1, or 0 after the commit's message.
int DoFinishQuery(SQLHSTMT stmt);

// Change shape: allocates a statement, prepares `sql`, binds `count` parameters in
// marker order, executes, commits (unless a transaction is open) and releases the
// statement. 1 on success (a change that matched no row included); 0 after the message
// of the failing call.
[[nodiscard]] int DoRunChange(const char* sql, const DbParam* params, int count);

// Clears text read into a bound buffer: a NULL column gives an empty text, and text
// the driver cut at the end of the buffer is cut back to its last whole UTF-8
// character.
void DoFixReadText(char* text, SQLLEN size, SQLLEN indicator);
