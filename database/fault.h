// The fault-injection point of the database layer and its call counters. Tests make a
// chosen call fail with the driver manager's or the driver's own diagnostic, then check
// what was shown, what ran and what was kept. Production never sets a fault.
#pragma once

// The kinds of call a fault can fail.
constexpr int kDBFaultStatement = 1; // a statement's first call (execute or prepare)
constexpr int kDBFaultFetch = 2;     // SQLFetch
constexpr int kDBFaultCommit = 4;    // SQLTransact with SQL_COMMIT
constexpr int kDBFaultRollback = 8;  // SQLTransact with SQL_ROLLBACK
constexpr int kDBFaultConnect = 16;  // SQLDriverConnect
constexpr int kDBFaultAnyCall = 31;

// Makes statements fail: the `nth` statement from now (1 = the next one; 0 = none),
// and every statement whose SQL text contains `containing` (null or "" = none). The
// failing statement is sent to the driver as a text that the driver rejects, so the
// diagnostic is the driver's own. Clears any call fault.
void DoSetDBFault(int nth, const char* containing);

// Makes the `nth` call from now (1 = the next one) among the kinds in `kinds` fail,
// once. With `rollbackToo` 1 the first rollback after that failure fails as well, once
// (a failure while undoing a failure). Clears any statement fault.
void DoSetDBCallFault(int kinds, int nth, int rollbackToo);

void DoClearDBFault();
// Makes the `nth` row fetch from now fail (0 = none), part-way through a query's rows:
// its cursor is closed and the fetch returns the driver manager's own error.
void DoSetDBFetchFault(int nth);

// Calls made through the database layer since the last reset.
struct DbCallCounts {
    long statementsAllocated;
    long statementsReleased;
    long executes; // SQLExecDirect, SQLPrepare
    long binds;    // SQLBindCol, SQLSetParam
    long fetches;  // SQLFetch
    long commits;
    long rollbacks;
    long connects;
    long faultsInjected;
};
DbCallCounts DoGetDBCallCounts();
void DoResetDBCallCounts();
