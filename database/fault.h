// The fault-injection point of the statement path and its call counters. Tests make a
// chosen statement fail at its first call (execute or prepare) with a real driver
// error, then check what was shown, what ran and what was kept. Production never sets
// a fault.
#pragma once

// Makes statements fail: the `nth` statement from now (1 = the next one; 0 = none),
// and every statement whose SQL text contains `containing` (null or "" = none). The
// failing statement is sent to the driver as a text that the driver rejects, so the
// diagnostic is the driver's own.
void DoSetDBFault(int nth, const char* containing);
void DoClearDBFault();
// Makes the `nth` row fetch from now fail (0 = none), part-way through a query's rows:
// its cursor is closed and the fetch returns the driver manager's own error.
void DoSetDBFetchFault(int nth);

// Calls made through the statement path since the last reset.
struct DbCallCounts {
    long statementsAllocated;
    long statementsReleased;
    long executes; // SQLExecDirect, SQLPrepare
    long binds;    // SQLBindCol, SQLSetParam
    long fetches;  // SQLFetch
    long faultsInjected;
};
DbCallCounts DoGetDBCallCounts();
void DoResetDBCallCounts();
