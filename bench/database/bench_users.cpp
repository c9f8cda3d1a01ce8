// One login check against the Argon2id verification alone, side by side:
//   bench_users --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <cstdio>
#include <cstdlib>

#include "bench_db.h"
#include "database/connection.h"
#include "database/users.h"
#include "platform/seam_script.h"

// Times CheckUserPassword on an account added to the benchmark database, then a bare libsodium
// verify of the same password, to set the whole login check beside the hash work. The first opens
// the database once per process; the second needs no database and makes its own hash before its
// loop.
static void OpenWithUser()
{
    // Google Benchmark may call the function several times to settle the iteration count; the flag
    // keeps those calls from adding the user again.
    static bool open = false;
    if (!open) {
        SeamScriptBegin();
        if (!DoOpenDatabase(BenchStartDir().c_str()) || !DoAddUser("bench", "Passord12")) {
            fprintf(stderr, "cannot open the benchmark database\n");
            exit(1);
        }
        open = true;
    }
}

static void BM_CheckUserPassword(benchmark::State& state)
{
    OpenWithUser();
    for (auto _ : state) {
        if (CheckUserPassword("bench", "Passord12") != 1) {
            state.SkipWithError("the check failed");
            break;
        }
    }
}
BENCHMARK(BM_CheckUserPassword)->Unit(benchmark::kMillisecond);

static void BM_Argon2idVerifyAlone(benchmark::State& state)
{
    if (sodium_init() < 0) {
        state.SkipWithError("sodium_init failed");
        return;
    }
    char hash[crypto_pwhash_STRBYTES];
    // Hashing stays outside the timed loop; 9 is the password's length without its terminator.
    if (crypto_pwhash_str(hash, "Passord12", 9, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        state.SkipWithError("no memory for the hash");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(crypto_pwhash_str_verify(hash, "Passord12", 9));
    }
}
BENCHMARK(BM_Argon2idVerifyAlone)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
