// Shared between the files of the database layer only: the connection record and the
// checked call that every ODBC call goes through.
#pragma once

#include <cstddef>

#include "database/odbc.h"

#include "database/connection.h"
#include "database/fault.h"

extern DbConnectionState gDbConnection;
extern DbCallCounts gDbCounts;

// 1 when the call of `kind` (kDBFault…; `sql` the text of a statement, else null) is
// to fail now; counts the injected fault.
int DbFaultDue(int kind, const char* sql);

// Commits or rolls back the connection (SQL_COMMIT, SQL_ROLLBACK) through the
// fault-injection point. Returns the driver's return code; shows nothing.
SQLRETURN DbTransact(SQLSMALLINT completion);

// 1 when `rc` counts as success: SQL_SUCCESS, SQL_SUCCESS_WITH_INFO, and SQL_NO_DATA
// when `noDataIsSuccess` (an UPDATE or DELETE that matched no row).
int DbSucceeded(SQLRETURN rc, int noDataIsSuccess);

// Allocates a statement on the shared connection; SQL_NULL_HSTMT after the message.
SQLHSTMT DbAllocStatement();

// Releases a statement and clears the handle; safe with SQL_NULL_HSTMT and twice.
void DbReleaseStatement(SQLHSTMT* stmt);

// Commits the connection unless a transaction is open. 1, or 0 after the message.
int DbCommitUnlessInTransaction();

// Prepares `sql` (through the fault-injection point), binds `count` parameters and
// executes. On failure shows the message and releases the statement (0).
int DbPrepareBindExecute(SQLHSTMT* stmt, const char* sql, const struct DbParam* params, int count,
                         int noDataIsSuccess);

// Shows the module's or the program's form of a driver text, caption "TOLVANE".
void DbShowDriverText(const char* text);

// DoSQLiteConnectString with a chosen busy wait in milliseconds.
int DbSQLiteConnectString(const char* path, int create, int timeoutMs, char* out, size_t size);

// Forgets what is known of the log of the connection that is going (database/accesslog.cpp).
void DbForgetAccessLogLayout();
