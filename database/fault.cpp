// The fault-injection point and the call counters of the database layer.
#include "database/fault.h"

#include <cstring>

#include "database/db_internal.h"
#include "database/text.h"

// The rollback fault that follows an injected call (DbFaultState.rollbackToo).
constexpr int kRollbackFaultWaiting = 1; // asked for; armed by the next injected fault
constexpr int kRollbackFaultArmed = 2;   // the next rollback fails

struct DbFaultState {
    int countdown;        // statements until the injected one; 0 = none
    char containing[256]; // inject into every statement whose text holds this
    int callKinds;        // kinds counted by callCountdown
    int callCountdown;    // calls of those kinds until the injected one; 0 = none
    int rollbackToo;      // 0, kRollbackFaultWaiting or kRollbackFaultArmed
};

static DbFaultState gDbFault;
DbCallCounts gDbCounts;

void DoSetDBFault(int nth, const char* containing)
{
    memset(&gDbFault, 0, sizeof gDbFault);
    gDbFault.countdown = nth > 0 ? nth : 0;
    if (containing) {
        DoCopyText(gDbFault.containing, sizeof gDbFault.containing, containing,
                   sizeof gDbFault.containing);
    }
}

void DoSetDBCallFault(int kinds, int nth, int rollbackToo)
{
    memset(&gDbFault, 0, sizeof gDbFault);
    gDbFault.callKinds = kinds;
    gDbFault.callCountdown = nth > 0 ? nth : 0;
    gDbFault.rollbackToo = rollbackToo ? kRollbackFaultWaiting : 0;
}

void DoSetDBFetchFault(int nth)
{
    DoSetDBCallFault(kDBFaultFetch, nth, 0);
}

void DoClearDBFault()
{
    memset(&gDbFault, 0, sizeof gDbFault);
}

DbCallCounts DoGetDBCallCounts()
{
    return gDbCounts;
}

void DoResetDBCallCounts()
{
    memset(&gDbCounts, 0, sizeof gDbCounts);
}

// Counts one injected fault; a pending rollback fault is armed by it.
static int Inject()
{
    ++gDbCounts.faultsInjected;
    if (gDbFault.rollbackToo == kRollbackFaultWaiting) {
        gDbFault.rollbackToo = kRollbackFaultArmed;
    }
    return 1;
}

int DbFaultDue(int kind, const char* sql)
{
    if (kind == kDBFaultRollback && gDbFault.rollbackToo == kRollbackFaultArmed) {
        gDbFault.rollbackToo = 0;
        ++gDbCounts.faultsInjected;
        return 1;
    }
    if ((gDbFault.callKinds & kind) && gDbFault.callCountdown > 0 &&
        --gDbFault.callCountdown == 0) {
        return Inject();
    }
    if (kind != kDBFaultStatement) {
        return 0;
    }
    int due = 0;
    if (gDbFault.countdown > 0 && --gDbFault.countdown == 0) {
        due = 1;
    }
    if (gDbFault.containing[0] && sql && strstr(sql, gDbFault.containing)) {
        due = 1;
    }
    return due && Inject();
}
