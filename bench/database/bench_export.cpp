// The data export of many results on the embedded default, timed as the person waits
// for it (the file made, every line written, the file closed on disk, the access log's
// row written):
//   database_bench_export [RESULTS [RUNS [fast]]]   RUNS interleaved rounds (default 10,000
//       results, 5 rounds) of four exports: every item with one statement per norm
//       lookup (the yardstick), every item with the norm table read once, every item
//       but the scores, and the floor program (export_floor.h); prints each round, the
//       median and spread of each, the ratios, and whether the three files of every
//       item are the same bytes. "fast" leaves out the yardstick of one statement per
//       lookup (seconds per 10,000 results).
//   database_bench_export split RESULTS [RUNS]   where the score columns' time goes: RUNS
//       interleaved rounds (default 5) of the export of every item and of every item but
//       the scores, each into its file (closed on disk, the clock of the rounds above) and
//       into /dev/null (the same lines, no file); the norm table's read alone; and the
//       scoring of every result alone from answers held in memory. Prints the medians and
//       spreads and the split of the difference: the norm table, the scoring, the lines'
//       formatting, the bytes to the file and the file's sync.
//   database_bench_export memory RESULTS     one export of every item with the norm table
//       read once; prints the resident set size before and after and its peak during the
//       export, to compare across RESULTS.
//   database_bench_export server RESULTS [RUNS [nocursor]]   the same results on the test
//       server (TOLVANE_TEST_PG_HOST, _PORT, _USER): one export of every item with its
//       peak resident set size, then RUNS interleaved rounds of that export on the
//       server and on the embedded default; prints the median and spread of each, their
//       ratio and whether the files are the same bytes. "nocursor" connects without the
//       cursor fetch of the server setting, as the yardstick of what it saves.
#include <sys/stat.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench_db.h"
#include "export_floor.h"
#include "database/accesslog.h"
#include "database/connection.h"
#include "database/export_file.h"
#include "database/norms_bulk.h"
#include "database/settings.h"
#include "database/sql_script.h"
#include "database/statement.h"
#include "instrument/scoring.h"
#include "platform/seam_script.h"

static double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

static long StatusKb(const char* field)
{
    FILE* f = fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    const size_t n = strlen(field);
    while (f && fgets(line, sizeof line, f)) {
        if (strncmp(line, field, n) == 0) {
            sscanf(line + n, "%ld", &kb);
        }
    }
    if (f) {
        fclose(f);
    }
    return kb;
}

static double CpuNow()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Processor seconds of the last TimedExport: on a busy machine they vary less than the
// seconds on the clock, which also count the waits for other programs.
static double gLastCpuSeconds = 0.0;
// Seconds on the clock of the last TimedExport's close: the sync and the rename.
static double gLastCloseSeconds = 0.0;

// One whole export into `path` with its access-log row; returns the seconds it took on
// the clock.
static double TimedExport(const std::string& path, const int selected[kExportItemCount],
                          int normPath)
{
    const double cpuStart = CpuNow();
    const double start = Now();
    HDURABLE file = DoOpenExportFile(path.c_str(), 1);
    if (file == nullptr) {
        exit(1);
    }
    ExportOutcome outcome = {};
    const int complete =
        DoWriteExportLines(GetDurableFileStream(file), selected, normPath, &outcome);
    const double closeStart = Now();
    const int closed = DoCloseExportFile(file, complete);
    gLastCloseSeconds = Now() - closeStart;
    DoLogExport(selected, path.c_str(), nullptr, &outcome, closed);
    if (!closed) {
        exit(1);
    }
    const double seconds = Now() - start;
    gLastCpuSeconds = CpuNow() - cpuStart;
    return seconds;
}

static std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Figures {
    double median, low, high;
};

static Figures Summarise(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

// Clears the resident set's peak so that it counts from here.
static void ResetPeak()
{
    FILE* clear = fopen("/proc/self/clear_refs", "w");
    if (clear != nullptr) {
        fputs("5", clear);
        fclose(clear);
    }
}

// Connect string of `database` on the test server, or empty when none is named.
static std::string ServerConnect(const char* database, int cursor)
{
    const char* host = getenv("TOLVANE_TEST_PG_HOST");
    const char* port = getenv("TOLVANE_TEST_PG_PORT");
    const char* user = getenv("TOLVANE_TEST_PG_USER");
    if (host == nullptr || port == nullptr || user == nullptr) {
        return "";
    }
    return std::string("DRIVER={PostgreSQL Unicode};Servername=") + host + ";Port=" + port +
           ";Database=" + database + ";UID=" + user + ";CommLog=0;Debug=0;" +
           (cursor ? kPgCursorFetchPairs : "");
}

static void OnServer(const std::string& sql)
{
    if (!DoConnectDB(ServerConnect("postgres", 0).c_str()) ||
        !DoRunChange(sql.c_str(), nullptr, 0)) {
        exit(1);
    }
    DoDisconnectDB();
}

// The results of BenchAddResults, made on the server in two statements (row by row
// would take minutes at a million); the same-bytes check against the embedded file
// shows they are the same rows. The tables are then analysed, as the server's own
// autovacuum does soon after so many new rows: without statistics the planner takes the
// freshly filled tables for nearly empty ones and joins them by a nested loop, which at
// some thousands of results costs more than the export itself.
static void ServerAddResults(long count)
{
    const std::string n = std::to_string(count);
    const std::string persons =
        "INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, OTHER, "
        "PASECDATA_COUNT, EXTRA2) SELECT r, 'Person ' || r, 'SZ', 1 + r % 2, 18 + r % 60, "
        "'Leder', '2024-03-05', 'annet', 0, 1 FROM generate_series(1, " +
        n + ") r";
    const std::string results =
        "INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, QUESTIONNUMBER, MODE) "
        "SELECT r, '9' || (SELECT string_agg(CASE WHEN v > 4 THEN CASE WHEN v = 10 THEN '9' "
        "ELSE (v % 5)::text END ELSE v::text END, '' ORDER BY i) FROM (SELECT i, (i * 7 + r "
        "* 3) % 11 AS v FROM generate_series(1, 90) i) a), '2024-03-05', 90, 9 FROM "
        "generate_series(1, " +
        n + ") r";
    if (!DoBeginTransaction() || !DoRunChange(persons.c_str(), nullptr, 0) ||
        !DoRunChange(results.c_str(), nullptr, 0) ||
        !DoRunChange("ANALYZE PERSONALDATA, PASECDATA", nullptr, 0) || !DoEndTransaction(1)) {
        fprintf(stderr, "cannot store the results on the server\n");
        exit(1);
    }
}

static int ServerMain(long results, int runs, int cursor, const int all[kExportItemCount])
{
    // The embedded database is made first: making it closes the connection.
    const std::string dir = BenchStartDir();
    const std::string name = "tolvane_bench_export_" + std::to_string(getpid());
    const std::string connect = ServerConnect(name.c_str(), cursor);
    if (connect.empty()) {
        fprintf(stderr, "no test server named in the environment\n");
        return 1;
    }
    OnServer("CREATE DATABASE " + name);
    if (!DoConnectDB(connect.c_str()) || !DoRunSqlScript(TOLVANE_SCHEMA_SQL) ||
        !DoBeginTransaction()) {
        fprintf(stderr, "cannot make the benchmark's server database\n");
        return 1;
    }
    BenchAddNorms();
    if (!DoEndTransaction(DoCreateAccessLogWriter())) {
        return 1;
    }
    ServerAddResults(results);
    if (!DoEnsureAccessLog("cannot add the access log", "cannot upgrade the access log")) {
        return 1;
    }
    DoSetAccessLogUser("bench");
    ResetPeak();
    const long before = StatusKb("VmRSS:");
    const double first = TimedExport(dir + "/server.txt", all, kNormsReadOnce);
    printf("results\t%ld\ncursor\t%s\nseconds\t%.3f\nrss_before_kb\t%ld\n"
           "peak_rss_during_export_kb\t%ld\n",
           results, cursor ? "yes" : "no", first, before, StatusKb("VmHWM:"));
    DoDisconnectDB();
    if (runs == 0) {
        OnServer("DROP DATABASE " + name);
        return 0;
    }
    if (!DoOpenDatabase(dir.c_str()) ||
        !DoEnsureAccessLog("cannot add the access log", "cannot upgrade the access log")) {
        return 1;
    }
    BenchAddResults(results);
    DoDisconnectDB();
    std::vector<double> server, embedded;
    int same = 1;
    printf("round\tserver_s\tembedded_s\n");
    for (int run = 0; run < runs; ++run) {
        if (!DoConnectDB(connect.c_str())) {
            return 1;
        }
        DoSetAccessLogUser("bench");
        server.push_back(TimedExport(dir + "/server.txt", all, kNormsReadOnce));
        DoDisconnectDB();
        if (!DoOpenDatabase(dir.c_str())) {
            return 1;
        }
        DoSetAccessLogUser("bench");
        embedded.push_back(TimedExport(dir + "/embedded.txt", all, kNormsReadOnce));
        DoDisconnectDB();
        same = same && ReadAll(dir + "/server.txt") == ReadAll(dir + "/embedded.txt");
        printf("%d\t%.3f\t%.3f\n", run + 1, server.back(), embedded.back());
    }
    const Figures a = Summarise(server), b = Summarise(embedded);
    printf("server\tmedian %.3f s\tspread %.3f-%.3f s\n", a.median, a.low, a.high);
    printf("embedded\tmedian %.3f s\tspread %.3f-%.3f s\n", b.median, b.low, b.high);
    printf("server / embedded\t%.3fx\nsame bytes\t%s\n", a.median / b.median, same ? "yes" : "NO");
    OnServer("DROP DATABASE " + name);
    return same ? 0 : 1;
}

// The lines of one export written into /dev/null: the rows read, scored and formatted
// and handed to a stream, without a file to fill or sync. Returns the seconds.
static double LinesOnly(const int selected[kExportItemCount])
{
    FILE* sink = fopen("/dev/null", "w");
    const double start = Now();
    if (sink == nullptr || !DoWriteExportLines(sink, selected, kNormsReadOnce)) {
        exit(1);
    }
    fflush(sink);
    const double seconds = Now() - start;
    fclose(sink);
    return seconds;
}

// Sex and answers of every completed result, in the export's order.
struct HeldAnswers {
    std::vector<int32_t> sex;
    std::vector<std::string> answers;
};

static HeldAnswers ReadAnswers()
{
    HeldAnswers held;
    int32_t sex = 0;
    char answers[200];
    SQLLEN sexInd = 0, answersInd = 0;
    const DbColumn columns[] = {
        {SQL_C_SLONG, &sex, 0, &sexInd},
        {SQL_C_CHAR, answers, sizeof answers, &answersInd},
    };
    SQLHSTMT stmt = DoOpenQuery("SELECT SEX, ANSWERS FROM PERSONALDATA, PASECDATA WHERE ID = "
                                "PERSONALDATA_ID AND MODE=9 ORDER BY ID",
                                columns, 2);
    for (SQLRETURN rc = stmt != SQL_NULL_HSTMT ? DoFetchRow(stmt) : SQL_ERROR;
         rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; rc = DoFetchRow(stmt)) {
        held.sex.push_back(sex);
        held.answers.emplace_back(answers);
    }
    if (stmt == SQL_NULL_HSTMT || !DoFinishQuery(stmt)) {
        exit(1);
    }
    return held;
}

static void PrintFigures(const char* what, const std::vector<double>& times)
{
    const Figures f = Summarise(times);
    printf("%s\tmedian %.4f s\tspread %.4f-%.4f s\n", what, f.median, f.low, f.high);
}

static int SplitMain(const std::string& dir, int runs, const int all[kExportItemCount],
                     const int unscored[kExportItemCount])
{
    const HeldAnswers held = ReadAnswers();
    std::vector<double> scoredFile, unscoredFile, scoredClose, unscoredClose, scoredLines,
        unscoredLines, normTable, scoring;
    for (int run = 0; run < runs; ++run) {
        scoredFile.push_back(TimedExport(dir + "/split.txt", all, kNormsReadOnce));
        scoredClose.push_back(gLastCloseSeconds);
        unscoredFile.push_back(TimedExport(dir + "/split.txt", unscored, kNormsReadOnce));
        unscoredClose.push_back(gLastCloseSeconds);
        scoredLines.push_back(LinesOnly(all));
        unscoredLines.push_back(LinesOnly(unscored));
        double start = Now();
        if (!DoLoadNormTable()) {
            return 1;
        }
        normTable.push_back(Now() - start);
        start = Now();
        ScoreSet scores;
        for (size_t r = 0; r < held.answers.size(); ++r) {
            DoScore(held.answers[r].c_str(), held.sex[r], &scores, DoTScoresFromTable);
        }
        scoring.push_back(Now() - start);
        DoForgetNormTable();
    }
    printf("results\t%zu\nruns\t%d\n", held.answers.size(), runs);
    PrintFigures("export, every item", scoredFile);
    PrintFigures("export without the scores", unscoredFile);
    PrintFigures("close (sync), every item", scoredClose);
    PrintFigures("close (sync) without the scores", unscoredClose);
    PrintFigures("lines into /dev/null, every item", scoredLines);
    PrintFigures("lines into /dev/null without the scores", unscoredLines);
    PrintFigures("norm table read", normTable);
    PrintFigures("scoring every result", scoring);
    const double total = Summarise(scoredFile).median - Summarise(unscoredFile).median;
    const double lines = Summarise(scoredLines).median - Summarise(unscoredLines).median;
    const double sync = Summarise(scoredClose).median - Summarise(unscoredClose).median;
    const double table = Summarise(normTable).median;
    const double score = Summarise(scoring).median;
    printf("ratio (every item / without the scores)\t%.3fx\n",
           Summarise(scoredFile).median / Summarise(unscoredFile).median);
    printf("difference\t%.4f s\n  norm table\t%.4f s\n  scoring\t%.4f s\n"
           "  formatting and handing over the lines\t%.4f s\n  bytes into the file\t%.4f s\n"
           "  sync\t%.4f s\n",
           total, table, score, lines - table - score, total - lines - sync, sync);
    return 0;
}

int main(int argc, char** argv)
{
    if (argc > 2 && strcmp(argv[1], "server") == 0) {
        int all[kExportItemCount];
        for (int& item : all) {
            item = 1;
        }
        SeamScriptBegin();
        return ServerMain(atol(argv[2]), argc > 3 ? atoi(argv[3]) : 5,
                          !(argc > 4 && strcmp(argv[4], "nocursor") == 0), all);
    }
    const int memoryMode = argc > 1 && strcmp(argv[1], "memory") == 0;
    const int splitMode = argc > 1 && strcmp(argv[1], "split") == 0;
    const int named = memoryMode || splitMode;
    const long results = atol(argc > 1 + named ? argv[1 + named] : "10000");
    const int runs = memoryMode ? 1 : (argc > 2 + splitMode ? atoi(argv[2 + splitMode]) : 5);
    const int fast = !named && argc > 3 && strcmp(argv[3], "fast") == 0;
    SeamScriptBegin();
    const std::string dir = BenchStartDir();
    if (!DoOpenDatabase(dir.c_str())) {
        fprintf(stderr, "cannot open the benchmark database\n");
        return 1;
    }
    // Every export leaves its row, as in the program.
    if (!DoEnsureAccessLog("cannot add the access log", "cannot upgrade the access log")) {
        fprintf(stderr, "the access log is off\n");
        return 1;
    }
    DoSetAccessLogUser("bench");
    BenchAddResults(results);
    int all[kExportItemCount];
    int unscored[kExportItemCount];
    for (int i = 0; i < kExportItemCount; ++i) {
        all[i] = 1;
        unscored[i] = i != kExportRawScores && i != kExportTScores;
    }
    if (splitMode) {
        const int failed = SplitMain(dir, runs, all, unscored);
        DoDisconnectDB();
        return failed;
    }
    if (memoryMode) {
        // The peak is counted from here: the results' insertion before does not count.
        ResetPeak();
        const long before = StatusKb("VmRSS:");
        const double seconds = TimedExport(dir + "/export.txt", all, kNormsReadOnce);
        const long after = StatusKb("VmRSS:");
        const long peak = StatusKb("VmHWM:");
        struct stat st;
        const long bytes = stat((dir + "/export.txt").c_str(), &st) == 0 ? (long)st.st_size : -1;
        printf("results\t%ld\nseconds\t%.3f\nrss_before_kb\t%ld\nrss_after_kb\t%ld\n"
               "peak_rss_during_export_kb\t%ld\nfile_bytes\t%ld\n",
               results, seconds, before, after, peak, bytes);
        DoDisconnectDB();
        return 0;
    }
    std::vector<double> perStatement, readOnce, withoutScores, readOnceCpu, withoutScoresCpu, floor,
        floorCpu;
    int same = 1;
    printf("round\tper_statement_s\tread_once_s\twithout_scores_s\tfloor_s\tread_once_cpu_s\t"
           "without_scores_cpu_s\tfloor_cpu_s\n");
    for (int run = 0; run < runs; ++run) {
        perStatement.push_back(
            fast ? 0.0 : TimedExport(dir + "/per-statement.txt", all, kNormsPerStatement));
        readOnce.push_back(TimedExport(dir + "/read-once.txt", all, kNormsReadOnce));
        readOnceCpu.push_back(gLastCpuSeconds);
        withoutScores.push_back(TimedExport(dir + "/without-scores.txt", unscored, kNormsReadOnce));
        withoutScoresCpu.push_back(gLastCpuSeconds);
        const double cpuStart = CpuNow();
        const double start = Now();
        if (!FloorExport(dir + "/TOLVANE.mdb", dir + "/floor.txt")) {
            return 1;
        }
        floor.push_back(Now() - start);
        floorCpu.push_back(CpuNow() - cpuStart);
        const std::string scored = ReadAll(dir + "/read-once.txt");
        same = same && (fast || ReadAll(dir + "/per-statement.txt") == scored) &&
               ReadAll(dir + "/floor.txt") == scored;
        printf("%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n", run + 1, perStatement.back(),
               readOnce.back(), withoutScores.back(), floor.back(), readOnceCpu.back(),
               withoutScoresCpu.back(), floorCpu.back());
    }
    const Figures a = Summarise(perStatement), b = Summarise(readOnce),
                  c = Summarise(withoutScores);
    printf("results\t%ld\nruns\t%d\n", results, runs);
    printf("per_statement\tmedian %.3f s\tspread %.3f-%.3f s\n", a.median, a.low, a.high);
    printf("read_once\tmedian %.3f s\tspread %.3f-%.3f s\n", b.median, b.low, b.high);
    printf("without_scores\tmedian %.3f s\tspread %.3f-%.3f s\n", c.median, c.low, c.high);
    const Figures f = Summarise(floor), fc = Summarise(floorCpu);
    printf("floor\tmedian %.3f s\tspread %.3f-%.3f s\n", f.median, f.low, f.high);
    const Figures bc = Summarise(readOnceCpu), cc = Summarise(withoutScoresCpu);
    printf("read_once_cpu\tmedian %.3f s\tspread %.3f-%.3f s\n", bc.median, bc.low, bc.high);
    printf("without_scores_cpu\tmedian %.3f s\tspread %.3f-%.3f s\n", cc.median, cc.low, cc.high);
    printf("speed-up (per statement / read once)\t%.1fx\n", a.median / b.median);
    printf("cost of the scores (read once / without scores)\t%.3fx\n", b.median / c.median);
    printf("cost of the scores in processor time\t%.3fx\n", bc.median / cc.median);
    printf("floor\tcpu median %.3f s\tspread %.3f-%.3f s\n", fc.median, fc.low, fc.high);
    printf("export / floor\t%.3fx\nexport / floor in processor time\t%.3fx\n", b.median / f.median,
           bc.median / fc.median);
    printf("same bytes\t%s\nmessages\t%zu\n", same ? "yes" : "NO", ScriptedMessageBoxes().size());
    DoDisconnectDB();
    return same ? 0 : 1;
}
