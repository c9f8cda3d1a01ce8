// Filling the previous-tests list, next to fetching the same rows through the same
// driver and statement path alone. The ratio of the two is the cost of the list itself.
// Target: the fill takes at most 1.2 times the fetch alone, at 10,000 and at 100,000
// persons.
//
// One process holds one database: the person count is the first argument (10,000 when
// left out). The fill and the fetch are measured in their own runs, never paired in one
// iteration (a fetch right after a fill meets a colder machine and flatters the pair).
// The list sits in a visible window, and both clocks run until the event loop has
// nothing left to do: the view takes in the rows and paints them in the event loop, and
// that is part of what a person waits for. Compare interleaved processes, e.g.
//   for i in 1 2 3 4 5 6 7; do
//     main_bench_list 100000 --benchmark_filter=Fetch; main_bench_list 100000
//     --benchmark_filter=Fill
//   done
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "database/connection.h"
#include "database/statement.h"
#include "main/program.h"
#include "platform/app.h"
#include "resources/identity.h"
#include "platform/controls.h"
#include "platform/message.h"
#include "platform/seam_script.h"
#include "platform/window.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"
#include "tests/common/test_environment.h"

static int gPersons = 10000;
static const char kQuery[] = "SELECT ID, NAME, SZID, PDDATE, SEX, AGE, TESTLEADER, OTHER FROM "
                             "PERSONALDATA ORDER BY ID DESC";

// A database made by tolvane-admin, with gPersons persons, connected.
static std::string MakeDatabase()
{
    const std::string dir = MakeTempDir("tolvane-bench-list");
    if (dir.empty() || RunProgram(TOLVANE_ADMIN, {"create-db", dir}).exitCode != 0 ||
        !DoOpenDatabase(dir.c_str()) || !DoBeginTransaction()) {
        fprintf(stderr, "cannot make the benchmark database\n");
        exit(1);
    }
    char sql[512];
    for (int id = 1; id <= gPersons; ++id) {
        snprintf(sql, sizeof sql,
                 "INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, "
                 "OTHER, PASECDATA_COUNT, EXTRA2) VALUES (%d, 'Testperson nummer %d', "
                 "'%08d', %d, %d, 'Testleder %d', '2024-%02d-%02d', 'Merknad %d', 0, 1)",
                 id, id, id, 1 + id % 2, 18 + id % 70, id % 17, 1 + id % 12, 1 + id % 28, id);
        if (!DoRunChange(sql, nullptr, 0)) {
            exit(1);
        }
    }
    if (!DoEndTransaction(1)) {
        exit(1);
    }
    return dir;
}

// Runs the event loop until it is idle: what the layer and the toolkit deferred (the
// view taking in the rows, its layout and its paint) is done when this returns.
static void RunEventLoopUntilIdle()
{
    MSG msg;
    for (int idleRounds = 0; idleRounds < 3;) {
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
            idleRounds = 0;
        } else {
            idleRounds++;
        }
    }
}

// The same columns into the same kind of buffers, fetched to the end; the row count.
static int FetchAllRows()
{
    SQLINTEGER id = 0, sex = 0, age = 0;
    char name[201], szid[201], leader[201], other[201];
    SQL_DATE_STRUCT date;
    SQLLEN ind[8];
    const DbColumn columns[8] = {
        {SQL_C_SLONG, &id, sizeof id, &ind[0]},
        {SQL_C_CHAR, name, sizeof name, &ind[1]},
        {SQL_C_CHAR, szid, sizeof szid, &ind[2]},
        {SQL_C_TYPE_DATE, &date, sizeof date, &ind[3]},
        {SQL_C_SLONG, &sex, sizeof sex, &ind[4]},
        {SQL_C_SLONG, &age, sizeof age, &ind[5]},
        {SQL_C_CHAR, leader, sizeof leader, &ind[6]},
        {SQL_C_CHAR, other, sizeof other, &ind[7]},
    };
    SQLHSTMT stmt = DoOpenQuery(kQuery, columns, 8);
    int rows = 0;
    while (DoFetchRow(stmt) == SQL_SUCCESS) {
        benchmark::DoNotOptimize(name[0]);
        ++rows;
    }
    DoFinishQuery(stmt);
    RunEventLoopUntilIdle();
    return rows;
}

static void BM_FetchRowsAlone(benchmark::State& state)
{
    for (auto _ : state) {
        if (FetchAllRows() != gPersons) {
            state.SkipWithError("wrong row count");
        }
    }
}

static HWND gParent = nullptr;

// The previous-tests list with its seven columns, shown.
static HWND MakeList()
{
    HWND list = CreateWindowEx(0, WC_LISTVIEW, "",
                               WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL |
                                   LVS_SHOWSELALWAYS,
                               5, 70, 780, 370, gParent, (HMENU)(intptr_t)1000, nullptr, nullptr);
    for (int i = 0; i < 7; ++i) {
        LVCOLUMN column = {
            LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM, LVCFMT_LEFT, 100, "Kolonne", 0, i};
        ListView_InsertColumn(list, i, &column);
    }
    RunEventLoopUntilIdle();
    return list;
}

// One fill as the list's screen does it, the view's work included. True when every
// person is in the list.
static bool FillOnce(HWND list)
{
    const int filled = FillPreviousTestsList(list);
    RunEventLoopUntilIdle();
    return filled && ListView_GetItemCount(list) == gPersons;
}

static void EmptyList(HWND list)
{
    ListView_DeleteAllItems(list);
    RunEventLoopUntilIdle();
}

static void BM_FillPreviousTestsList(benchmark::State& state)
{
    HWND list = MakeList();
    for (auto _ : state) {
        state.PauseTiming();
        EmptyList(list);
        state.ResumeTiming();
        if (!FillOnce(list)) {
            state.SkipWithError("the list was not filled");
        }
    }
    DestroyWindow(list);
}

BENCHMARK(BM_FetchRowsAlone)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FillPreviousTestsList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    if (argc > 1 && argv[1][0] != '-') {
        gPersons = atoi(argv[1]);
        if (gPersons <= 0) {
            fprintf(stderr, "usage: %s [PERSONS] [benchmark options]\n", argv[0]);
            return 1;
        }
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity)) {
        fprintf(stderr, "no display (set QT_QPA_PLATFORM=offscreen)\n");
        return 1;
    }
    DoRegisterProgramResources();
    gProgram.instance = DoRegisterProgramResources();
    gProgram.listSortColumn = kSortById;
    gProgram.listDescending = 1;
    // Database messages would wait for a person; here they only end up on stderr.
    SeamScriptBegin();
    const std::string dir = MakeDatabase();
    gParent = CreateWindowEx(0, "Static", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr,
                             nullptr, nullptr, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyWindow(gParent);
    DoDisconnectDB();
    SeamScriptEnd();
    RemoveTree(dir);
    PlatformExit();
    return 0;
}
