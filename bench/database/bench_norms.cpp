// Norm lookups on the embedded default: DoScore with its twelve lookups against a bare
// program running the same twelve statements through the same ODBC calls, and one
// lookup through ODBC, through the SQLite C API, and through one prepared SQLite
// statement inside one read transaction.
//   bench_norms --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "bench_db.h"
#include "database/connection.h"
#include "database/norms.h"
#include "database/odbc.h"
#include "database/settings.h"
#include "instrument/scoring.h"
#include "platform/seam_script.h"

// A plausible answer string: answers spread over 0 to 4, a few unanswered.
static const char* Answers()
{
    static char answers[92];
    answers[0] = '0';
    for (int i = 1; i <= 90; ++i) {
        answers[i] = i % 17 == 0 ? '9' : (char)('0' + (i * 7) % 5);
    }
    answers[91] = '\0';
    return answers;
}

// Opens the layer's connection on the start directory once.
static void OpenLayer()
{
    static bool open = false;
    if (!open) {
        SeamScriptBegin();
        if (!DoOpenDatabase(BenchStartDir().c_str())) {
            fprintf(stderr, "cannot open the benchmark database\n");
            exit(1);
        }
        open = true;
    }
}

// The bare program's own connection, through the driver manager only.
struct BareConnection {
    SQLHENV env;
    SQLHDBC dbc;
};

static BareConnection* Bare()
{
    static BareConnection bare = {SQL_NULL_HENV, SQL_NULL_HDBC};
    if (bare.dbc == SQL_NULL_HDBC) {
        char connect[1024];
        std::string file = BenchStartDir() + "/TOLVANE.mdb";
        if (!DoSQLiteConnectString(file.c_str(), 0, connect, sizeof connect)) {
            exit(1);
        }
        SQLAllocEnv(&bare.env);
        SQLAllocConnect(bare.env, &bare.dbc);
        SQLCHAR out[kConnectStringBytes];
        SQLSMALLINT outLength;
        if (SQLDriverConnect(bare.dbc, nullptr, (SQLCHAR*)connect, SQL_NTS, out, sizeof out,
                             &outLength, SQL_DRIVER_COMPLETE) != SQL_SUCCESS) {
            fprintf(stderr, "bare connect failed\n");
            exit(1);
        }
    }
    return &bare;
}

// One lookup in the statements' shape with no layer around it.
static int BareLookup(BareConnection* bare, const char* sql, int32_t row[12])
{
    SQLHSTMT stmt;
    SQLAllocStmt(bare->dbc, &stmt);
    int found = 0;
    if (SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql, SQL_NTS))) {
        for (int i = 0; i < 12; ++i) {
            SQLBindCol(stmt, (SQLUSMALLINT)(i + 1), SQL_C_SLONG, &row[i], 0, nullptr);
        }
        found = SQL_SUCCEEDED(SQLFetch(stmt));
    }
    SQLTransact(bare->env, bare->dbc, SQL_COMMIT);
    SQLFreeStmt(stmt, SQL_DROP);
    return found;
}

// The twelve texts that scoring Answers() as a woman runs.
static void ScoreTexts(char texts[12][512])
{
    static const char select[] = "SELECT N1SOM, N2OBS, N3INT, N4DEP, N5ANG, N6AGG, N7FOB, N8PAR, "
                                 "N9PSY, GSI, PSDI, PST_T FROM NORMER_ZADOV WHERE ";
    ScoreSet s;
    DoScore(Answers(), 2, &s, nullptr);
    static const int byKey[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, kMeasureGSI, kMeasurePSDI};
    for (int i = 0; i < 11; ++i) {
        memset(texts[i], 0, 512);
        snprintf(texts[i], 512, "%sGRUPP='Kvinder' AND RAW=%f", select, s.m[byKey[i]].key);
    }
    memset(texts[11], 0, 512);
    snprintf(texts[11], 512, "%sPST_RAW=%d AND GRUPP='Kvinder'", select, s.pst);
}

static void BM_DoScoreTwelveLookups(benchmark::State& state)
{
    OpenLayer();
    ScoreSet s;
    for (auto _ : state) {
        DoScore(Answers(), 2, &s, DoTScores);
        benchmark::DoNotOptimize(s.m[1].t);
    }
    if (s.m[1].t == 0 || s.m[kMeasurePST].t == 0) {
        state.SkipWithError("a lookup found no row");
    }
}
BENCHMARK(BM_DoScoreTwelveLookups)->Unit(benchmark::kMicrosecond);

static void BM_BareTwelveStatements(benchmark::State& state)
{
    BareConnection* bare = Bare();
    char texts[12][512];
    ScoreTexts(texts);
    int32_t row[12];
    int found = 0;
    for (auto _ : state) {
        found = 0;
        for (int i = 0; i < 12; ++i) {
            found += BareLookup(bare, texts[i], row);
        }
        benchmark::DoNotOptimize(row[0]);
    }
    if (found != 12) {
        state.SkipWithError("a lookup found no row");
    }
}
BENCHMARK(BM_BareTwelveStatements)->Unit(benchmark::kMicrosecond);

static void BM_LookupThroughLayer(benchmark::State& state)
{
    OpenLayer();
    NormRow row;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DoReadNorm(2.38, -9, 2, &row));
    }
}
BENCHMARK(BM_LookupThroughLayer)->Unit(benchmark::kMicrosecond);

static void BM_LookupBareOdbc(benchmark::State& state)
{
    BareConnection* bare = Bare();
    char texts[12][512];
    BenchLookupTexts(2.38, 0, texts);
    int32_t row[12];
    for (auto _ : state) {
        benchmark::DoNotOptimize(BareLookup(bare, texts[0], row));
    }
}
BENCHMARK(BM_LookupBareOdbc)->Unit(benchmark::kMicrosecond);

static sqlite3* SqliteDb()
{
    static sqlite3* db = nullptr;
    if (!db) {
        std::string file = BenchStartDir() + "/TOLVANE.mdb";
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            fprintf(stderr, "sqlite open failed\n");
            exit(1);
        }
    }
    return db;
}

// The same text, parsed and run per lookup through the SQLite C API in auto-commit.
static void BM_LookupSqliteCApi(benchmark::State& state)
{
    sqlite3* db = SqliteDb();
    char texts[12][512];
    BenchLookupTexts(2.38, 0, texts);
    int32_t t = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db, texts[0], -1, &stmt, nullptr);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            t = sqlite3_column_int(stmt, 0);
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_LookupSqliteCApi)->Unit(benchmark::kMicrosecond);

// One prepared statement with bound group and key, inside one read transaction.
static void BM_LookupSqlitePreparedInTransaction(benchmark::State& state)
{
    sqlite3* db = SqliteDb();
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT N1SOM, N2OBS, N3INT, N4DEP, N5ANG, N6AGG, N7FOB, N8PAR, N9PSY, "
                       "GSI, PSDI, PST_T FROM NORMER_ZADOV WHERE GRUPP=? AND RAW=?",
                       -1, &stmt, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    int32_t t = 0;
    for (auto _ : state) {
        sqlite3_bind_text(stmt, 1, "Kvinder", -1, SQLITE_STATIC);
        sqlite3_bind_double(stmt, 2, 2.38);
        if (sqlite3_step(stmt) == SQLITE_ROW) {
            t = sqlite3_column_int(stmt, 0);
        }
        sqlite3_reset(stmt);
        benchmark::DoNotOptimize(t);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(stmt);
}
BENCHMARK(BM_LookupSqlitePreparedInTransaction)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
