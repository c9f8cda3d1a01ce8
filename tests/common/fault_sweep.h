// One operation run with each call of the database layer failing in turn: call 1, 2,
// 3 … (a statement's first call, a fetch, a commit, a rollback, a connect), each with
// the first rollback after it failing too, until a run meets no fault. Each failing run
// must show exactly one database message; the caller's check says what else must hold
// (nothing half-stored, the recovery file where one is promised).
#pragma once

#include <cstddef>
#include <functional>

struct FaultSweep {
    // Runs the operation once, from the same starting point each time, and calls
    // ArmDBFault() just before the operation itself.
    std::function<void()> run;
    // The database messages shown so far.
    std::function<size_t()> messages;
    // After each run: `failed` is true when the operation failed on the armed fault.
    std::function<void(bool failed)> check;
    // Optional: true when the operation itself succeeded. A fault met after it belongs
    // to what the program does next, and the sweep ends there.
    std::function<bool()> succeeded;
};

// Arms the fault of the current run (outside a sweep it does nothing) and returns the
// number of the call that is to fail (0 outside a sweep).
int ArmDBFault();

// Runs the sweep; returns the number of calls that were made to fail. Fails the test
// when a run shows other than one message, when the fault was never armed, or when the
// operation still meets faults after many calls.
int RunFaultSweep(const FaultSweep& sweep);
