// The data export of many results on the embedded default, timed as the person waits
// for it (the file made, every line written, the file closed on disk, the access log's
// row written):
//   database_bench_export [RESULTS [RUNS]]   RUNS interleaved rounds (default 10,000
//       results, 5 rounds) of three exports: every item with one statement per norm
//       lookup (the yardstick), every item with the norm table read once, and every item
//       but the scores; prints each round, the median and spread of each, the ratios,
//       and whether the two scored files are the same bytes.
//   database_bench_export memory RESULTS     one export of every item with the norm table
//       read once; prints the resident set size before and after and its peak during the
//       export, to compare across RESULTS.
#include <sys/stat.h>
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
#include "database/accesslog.h"
#include "database/connection.h"
#include "database/export_file.h"
#include "database/statement.h"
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
    const int closed = DoCloseExportFile(file, complete);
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

int main(int argc, char** argv)
{
    const int memoryMode = argc > 1 && strcmp(argv[1], "memory") == 0;
    const long results = atol(argc > 1 + memoryMode ? argv[1 + memoryMode] : "10000");
    const int runs = memoryMode ? 1 : (argc > 2 ? atoi(argv[2]) : 5);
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
    if (memoryMode) {
        // The peak is counted from here: the results' insertion before does not count.
        FILE* clear = fopen("/proc/self/clear_refs", "w");
        if (clear != nullptr) {
            fputs("5", clear);
            fclose(clear);
        }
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
    std::vector<double> perStatement, readOnce, withoutScores, readOnceCpu, withoutScoresCpu;
    int same = 1;
    printf("round\tper_statement_s\tread_once_s\twithout_scores_s\tread_once_cpu_s\t"
           "without_scores_cpu_s\n");
    for (int run = 0; run < runs; ++run) {
        perStatement.push_back(TimedExport(dir + "/per-statement.txt", all, kNormsPerStatement));
        readOnce.push_back(TimedExport(dir + "/read-once.txt", all, kNormsReadOnce));
        readOnceCpu.push_back(gLastCpuSeconds);
        withoutScores.push_back(TimedExport(dir + "/without-scores.txt", unscored, kNormsReadOnce));
        withoutScoresCpu.push_back(gLastCpuSeconds);
        same = same && ReadAll(dir + "/per-statement.txt") == ReadAll(dir + "/read-once.txt");
        printf("%d\t%.3f\t%.3f\t%.3f\t%.3f\t%.3f\n", run + 1, perStatement.back(), readOnce.back(),
               withoutScores.back(), readOnceCpu.back(), withoutScoresCpu.back());
    }
    const Figures a = Summarise(perStatement), b = Summarise(readOnce),
                  c = Summarise(withoutScores);
    printf("results\t%ld\nruns\t%d\n", results, runs);
    printf("per_statement\tmedian %.3f s\tspread %.3f-%.3f s\n", a.median, a.low, a.high);
    printf("read_once\tmedian %.3f s\tspread %.3f-%.3f s\n", b.median, b.low, b.high);
    printf("without_scores\tmedian %.3f s\tspread %.3f-%.3f s\n", c.median, c.low, c.high);
    const Figures bc = Summarise(readOnceCpu), cc = Summarise(withoutScoresCpu);
    printf("read_once_cpu\tmedian %.3f s\tspread %.3f-%.3f s\n", bc.median, bc.low, bc.high);
    printf("without_scores_cpu\tmedian %.3f s\tspread %.3f-%.3f s\n", cc.median, cc.low, cc.high);
    printf("speed-up (per statement / read once)\t%.1fx\n", a.median / b.median);
    printf("cost of the scores (read once / without scores)\t%.3fx\n", b.median / c.median);
    printf("cost of the scores in processor time\t%.3fx\n", bc.median / cc.median);
    printf("same bytes\t%s\nmessages\t%zu\n", same ? "yes" : "NO", ScriptedMessageBoxes().size());
    DoDisconnectDB();
    return same ? 0 : 1;
}
