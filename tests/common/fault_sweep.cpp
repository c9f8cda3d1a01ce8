// The fault sweep over an operation's database calls.
#include "tests/common/fault_sweep.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "database/fault.h"

namespace
{

// The call of the current run that is to fail; 0 outside a sweep.
int gArmedCall = 0;
bool gArmed = false;

// An operation with more calls than this is not one a person waits on.
constexpr int kMostCalls = 2000;

} // namespace

int ArmDBFault()
{
    if (gArmedCall > 0) {
        DoResetDBCallCounts();
        DoSetDBCallFault(kDBFaultAnyCall, gArmedCall, 1);
        gArmed = true;
    }
    return gArmedCall;
}

int RunFaultSweep(const FaultSweep& sweep)
{
    int failedRuns = 0;
    for (int call = 1; call <= kMostCalls; ++call) {
        SCOPED_TRACE("database call " + std::to_string(call) + " failing");
        gArmedCall = call;
        gArmed = false;
        size_t before = sweep.messages();
        sweep.run();
        const bool faultMet = DoGetDBCallCounts().faultsInjected > 0;
        DoClearDBFault();
        gArmedCall = 0;
        EXPECT_TRUE(gArmed) << "the run never armed its fault";
        if (!gArmed) {
            return failedRuns;
        }
        const bool beyond = faultMet && sweep.succeeded && sweep.succeeded();
        const bool failed = faultMet && !beyond;
        size_t shown = sweep.messages() - before;
        if (!beyond) {
            EXPECT_EQ(shown, failed ? 1u : 0u);
        }
        sweep.check(failed);
        if (!failed) {
            std::printf("fault sweep: %d database calls failed in turn\n", failedRuns);
            testing::Test::RecordProperty("faultPoints", failedRuns);
            return failedRuns;
        }
        ++failedRuns;
        if (testing::Test::HasFatalFailure()) {
            return failedRuns;
        }
    }
    ADD_FAILURE() << "still failing after " << kMostCalls << " calls";
    return failedRuns;
}
