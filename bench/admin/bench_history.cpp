// `tolvane-admin history` for one ID number with 50 completed results among 100,000 in
// the delivered SQLite database (the sample norms): the whole command as a person waits
// for it, from opening the database to the last line written, the table going to
// /dev/null. Target: at most 20 ms. Beside it the read alone. The database is made once per process
// by the create-db command, and the results in two statements.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "admin/admin.h"
#include "database/connection.h"
#include "database/history.h"
#include "database/statement.h"
#include "tests/common/temp_dir.h"

namespace
{

constexpr int kResults = 100000;
constexpr int kSessions = 50;
// Every 2000th person has the ID number of the history.
constexpr int kStep = kResults / kSessions;
const char kIdNumber[] = "150180 12345";

std::string gDir;

// One person and one completed result for every ID from 1 to kResults.
int MakeResults()
{
    std::vector<std::string> args = {"create-db", gDir};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(&a[0]);
    }
    if (DoCreateDbCommand(1, argv.data() + 1) != kExitOk || !AdminOpenDatabase(gDir.c_str())) {
        return 0;
    }
    char sql[1024];
    std::snprintf(sql, sizeof sql,
                  "INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, "
                  "OTHER, PASECDATA_COUNT, EXTRA2) SELECT i, 'Person ' || i, CASE WHEN i %% %d "
                  "= 0 THEN '%s' ELSE printf('%%06d %%05d', i %% 311111, i) END, 1 + i %% 2, "
                  "20 + i %% 60, 'Leder', date('2000-01-01', '+' || (i %% 9000) || ' days'), '', "
                  "0, 1 FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                  "WHERE i < %d) SELECT i FROM n)",
                  kStep, kIdNumber, kResults);
    const int people = DoRunChange(sql, nullptr, 0);
    // Answers that differ from person to person: 90 of a run of the five answers, from a
    // place that the ID chooses.
    std::string run;
    for (int i = 0; i < 160; ++i) {
        run += (char)('0' + (i * 7 / 3) % 5);
    }
    const std::string answers = "INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, "
                                "QUESTIONNUMBER, MODE) SELECT ID, '9' || substr('" +
                                run +
                                "', 1 + ID % 70, 90), PDDATE, 90 * (ID % 2), 9 FROM "
                                "PERSONALDATA";
    const int results = DoRunChange(answers.c_str(), nullptr, 0);
    HistoryRecord history;
    const int found = DoReadHistory(kIdNumber, 0, &history) && history.sessions.size() == kSessions;
    AdminCloseDatabase();
    return people && results && found;
}

void BM_HistoryCommand(benchmark::State& state)
{
    std::vector<std::string> args = {"--db", gDir, kIdNumber};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(&a[0]);
    }
    std::fflush(stdout);
    const int saved = dup(STDOUT_FILENO);
    const int sink = open("/dev/null", O_WRONLY);
    dup2(sink, STDOUT_FILENO);
    int failed = 0;
    for (auto _ : state) {
        failed += DoHistoryCommand((int)argv.size(), argv.data()) != kExitOk;
        std::fflush(stdout);
    }
    dup2(saved, STDOUT_FILENO);
    close(sink);
    close(saved);
    if (failed > 0) {
        state.SkipWithError("the history command failed");
    }
}

// The part of it that reads: the one statement of the results and their scoring, on a
// connection already open. What the command costs beyond it is opening the database,
// the start-up norm corrections and committing the access-log row, which waits for the
// disk.
void BM_HistoryRead(benchmark::State& state)
{
    if (!AdminOpenDatabase(gDir.c_str())) {
        state.SkipWithError("cannot open the database");
        return;
    }
    for (auto _ : state) {
        HistoryRecord history;
        DoReadHistory(kIdNumber, 0, &history);
        benchmark::DoNotOptimize(history.sessions.data());
    }
    AdminCloseDatabase();
}

BENCHMARK(BM_HistoryCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HistoryRead)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    std::setlocale(LC_NUMERIC, "C");
    benchmark::Initialize(&argc, argv);
    gDir = MakeTempDir("tolvane-bench-history");
    if (gDir.empty() || !MakeResults()) {
        std::fprintf(stderr, "cannot make the database of %d results\n", kResults);
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    RemoveTree(gDir);
    return 0;
}
