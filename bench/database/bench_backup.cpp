// The backup of the embedded database next to its floor: the sqlite3 shell writing the
// same database with VACUUM INTO, and then the copy synced to disk.
//   database_bench_backup [RESULTS [ROUNDS]]   (default 100,000 results, 7 rounds)
// Each round runs "tolvane-admin backup --force FILE" and the floor (sqlite3 DB
// "VACUUM INTO 'COPY'" followed by "sync COPY"), in an order that alternates from round
// to round, each timed from the start of its first process to the end of its last. The
// earlier copy is removed outside the clocks. Prints every round, then the median and
// spread of both and of their ratio. Target: the backup takes at most 1.2 times the floor.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_db.h"
#include "database/connection.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace
{

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Runs `program` with `args`; exits with its error output when it fails.
void Run(const std::string& program, const std::vector<std::string>& args)
{
    const ProgramRun run = RunProgram(program, args);
    if (run.exitCode != 0) {
        fprintf(stderr, "%s %s failed: %s", program.c_str(), args[0].c_str(), run.err.c_str());
        exit(1);
    }
}

double TimedBackup(const std::string& dir, const std::string& copy)
{
    const double start = Now();
    Run(TOLVANE_ADMIN, {"backup", "--db", dir, "--force", copy});
    return Now() - start;
}

double TimedFloor(const std::string& database, const std::string& copy)
{
    std::filesystem::remove(copy);
    const double start = Now();
    Run(SQLITE3_SHELL, {database, "VACUUM INTO '" + copy + "'"});
    Run(SYNC_PROGRAM, {copy});
    return Now() - start;
}

void Report(const char* what, std::vector<double> values, const char* unit)
{
    std::sort(values.begin(), values.end());
    printf("  %-7s median %7.3f%s, spread %7.3f … %7.3f%s\n", what, values[values.size() / 2], unit,
           values.front(), values.back(), unit);
}

} // namespace

int main(int argc, char** argv)
{
    const long results = argc > 1 ? atol(argv[1]) : 100000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 7;
    if (results <= 0 || rounds <= 0) {
        fprintf(stderr, "usage: %s [RESULTS [ROUNDS]]\n", argv[0]);
        return 1;
    }
    const std::string top = MakeTempDir("tolvane-bench-backup");
    const std::string dir = top + "/data";
    std::filesystem::create_directories(dir);
    Run(TOLVANE_ADMIN, {"create-db", dir});
    if (!DoOpenDatabase(dir.c_str())) {
        exit(1);
    }
    BenchAddResults(results);
    DoDisconnectDB();
    const std::string database = dir + "/TOLVANE.mdb";
    printf("%ld results, %ju bytes, %d rounds\n", results,
           (uintmax_t)std::filesystem::file_size(database), rounds);
    std::vector<double> backups, floors, ratios;
    for (int r = 0; r < rounds; ++r) {
        double backup = 0, floor = 0;
        if (r % 2 == 0) {
            backup = TimedBackup(dir, top + "/backup.mdb");
            floor = TimedFloor(database, top + "/floor.mdb");
        } else {
            floor = TimedFloor(database, top + "/floor.mdb");
            backup = TimedBackup(dir, top + "/backup.mdb");
        }
        backups.push_back(backup);
        floors.push_back(floor);
        ratios.push_back(backup / floor);
        printf("round %d backup %.3f s floor %.3f s ratio %.2f\n", r + 1, backup, floor,
               backup / floor);
    }
    Report("backup", backups, " s");
    Report("floor", floors, " s");
    Report("ratio", ratios, "x");
    RemoveTree(top);
    return 0;
}
