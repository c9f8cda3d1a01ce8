// One login check (the SEC lookup on a real SQLite database and the verification of the
// stored Argon2id form) beside the Argon2id verification alone, in one run. The check
// should cost at most 1.1 times the verification.
#include <benchmark/benchmark.h>
#include <sodium.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "database/connection.h"
#include "database/sql_script.h"
#include "database/statement.h"
#include "database/users.h"
#include "platform/app.h"
#include "resources/identity.h"
#include "platform/seam_script.h"
#include "tests/common/schema_database.h"
#include "tests/common/temp_dir.h"
#include "tests/common/test_environment.h"

static const char kUser[] = "anna";
static const char kPassword[] = "Hemmelig1";

static char gHash[crypto_pwhash_STRBYTES];

// Makes a database with one user whose password is stored as Argon2id, and the same
// form for the verification alone. 1 ready; 0 after a message on stderr.
static int SetUpDatabase(std::string* dir)
{
    *dir = MakeTempDir("tolvane-bench-login");
    if (dir->empty() || !MakeSchemaDatabase(*dir) || !DoAddUser(kUser, kPassword)) {
        fprintf(stderr, "the benchmark database could not be made\n");
        return 0;
    }
    if (crypto_pwhash_str(gHash, kPassword, sizeof kPassword - 1,
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
        fprintf(stderr, "out of memory for the hash\n");
        return 0;
    }
    return 1;
}

static void BM_Argon2idVerifyAlone(benchmark::State& state)
{
    for (auto _ : state) {
        int rc = crypto_pwhash_str_verify(gHash, kPassword, sizeof kPassword - 1);
        benchmark::DoNotOptimize(rc);
        if (rc != 0) {
            state.SkipWithError("the verification failed");
            break;
        }
    }
}

static void BM_LoginCheck(benchmark::State& state)
{
    for (auto _ : state) {
        int rc = CheckUserPassword(kUser, kPassword);
        benchmark::DoNotOptimize(rc);
        if (rc != 1) {
            state.SkipWithError("the login check failed");
            break;
        }
    }
}

BENCHMARK(BM_Argon2idVerifyAlone)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_LoginCheck)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity) || sodium_init() < 0) {
        return 1;
    }
    // A database message would otherwise wait for a person.
    SeamScriptBegin();
    benchmark::Initialize(&argc, argv);
    std::string dir;
    int ready = SetUpDatabase(&dir);
    if (ready) {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();
    for (const std::string& call : UnscriptedCalls()) {
        fprintf(stderr, "unexpected message: %s\n", call.c_str());
    }
    int failed = !ready || !ScriptedMessageBoxes().empty();
    SeamScriptEnd();
    DoDisconnectDB();
    RemoveTree(dir);
    PlatformExit();
    return failed;
}
