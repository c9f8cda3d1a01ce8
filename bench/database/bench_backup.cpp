// The backup of the embedded database next to its floor: the sqlite3 shell writing the
// same database with VACUUM INTO, and then the copy synced to disk.
//   database_bench_backup [RESULTS [ROUNDS [DIR]]]   (default 100,000 results, 7 rounds)
// With DIR the database is kept in DIR/data for the next run: made there when absent,
// reused when it holds RESULTS results (a million take minutes to store). The copies go
// to DIR and are removed at the end. TOLVANE_BENCH_ADMIN names another build's
// tolvane-admin to time in place of this build's, so builds can be compared against
// the same floor.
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
#include "database/statement.h"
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

double TimedBackup(const std::string& admin, const std::string& dir, const std::string& copy)
{
    const double start = Now();
    Run(admin, {"backup", "--db", dir, "--force", copy});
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

// The number of results in the database of `dir`, or -1 when it has none that opens.
long ResultsIn(const std::string& dir)
{
    if (!std::filesystem::exists(dir + "/TOLVANE.mdb") || !DoOpenDatabase(dir.c_str())) {
        return -1;
    }
    int32_t rows = -1;
    const DbColumn column = {SQL_C_SLONG, &rows, 0, nullptr};
    SQLHSTMT stmt = DoOpenQuery("SELECT COUNT(*) FROM PASECDATA", &column, 1);
    if (stmt == SQL_NULL_HSTMT || DoFetchRow(stmt) != SQL_SUCCESS) {
        rows = -1;
    }
    DoFinishQuery(stmt);
    DoDisconnectDB();
    return rows;
}

// Makes the database of `dir` with `results` results. Exits when it cannot.
void MakeDatabase(const std::string& dir, long results)
{
    std::filesystem::create_directories(dir);
    Run(TOLVANE_ADMIN, {"create-db", dir});
    if (!DoOpenDatabase(dir.c_str())) {
        exit(1);
    }
    BenchAddResults(results);
    DoDisconnectDB();
}

} // namespace

int main(int argc, char** argv)
{
    const long results = argc > 1 ? atol(argv[1]) : 100000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 7;
    if (results <= 0 || rounds <= 0) {
        fprintf(stderr, "usage: %s [RESULTS [ROUNDS [DIR]]]\n", argv[0]);
        return 1;
    }
    const bool kept = argc > 3;
    const std::string top = kept ? std::string(argv[3]) : MakeTempDir("tolvane-bench-backup");
    const std::string dir = top + "/data";
    const long found = kept ? ResultsIn(dir) : -1;
    if (found >= 0 && found != results) {
        fprintf(stderr, "%s holds %ld results, not %ld\n", dir.c_str(), found, results);
        return 1;
    }
    if (found < 0) {
        RemoveTree(dir);
        MakeDatabase(dir, results);
    }
    const char* other = getenv("TOLVANE_BENCH_ADMIN");
    const std::string admin = other != nullptr && other[0] != '\0' ? other : TOLVANE_ADMIN;
    const std::string database = dir + "/TOLVANE.mdb";
    printf("%s\n%ld results, %ju bytes, %d rounds\n", admin.c_str(), results,
           (uintmax_t)std::filesystem::file_size(database), rounds);
    std::vector<double> backups, floors, ratios;
    for (int r = 0; r < rounds; ++r) {
        double backup = 0, floor = 0;
        if (r % 2 == 0) {
            backup = TimedBackup(admin, dir, top + "/backup.mdb");
            floor = TimedFloor(database, top + "/floor.mdb");
        } else {
            floor = TimedFloor(database, top + "/floor.mdb");
            backup = TimedBackup(admin, dir, top + "/backup.mdb");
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
    if (kept) {
        std::filesystem::remove(top + "/backup.mdb");
        std::filesystem::remove(top + "/floor.mdb");
    } else {
        RemoveTree(top);
    }
    return 0;
}
