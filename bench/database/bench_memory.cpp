// Memory over many results: scores 100,000 results with all twelve lookups on the
// embedded default and prints the resident set size before and after, and the
// statements allocated and released. Flat means every statement was released.
#include <cstdio>
#include <cstring>

#include "bench_db.h"
#include "database/connection.h"
#include "database/fault.h"
#include "database/norms.h"
#include "instrument/scoring.h"
#include "platform/seam_script.h"

// Resident set size in kB, from /proc/self/status.
static long ResidentKb()
{
    FILE* f = fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (f && fgets(line, sizeof line, f)) {
        if (strncmp(line, "VmRSS:", 6) == 0) {
            sscanf(line + 6, "%ld", &kb);
        }
    }
    if (f) {
        fclose(f);
    }
    return kb;
}

// Scores `count` results with answers that vary from result to result.
static void ScoreResults(long count)
{
    char answers[92];
    answers[0] = '0';
    answers[91] = '\0';
    ScoreSet s;
    for (long r = 0; r < count; ++r) {
        for (int i = 1; i <= 90; ++i) {
            answers[i] = (char)('0' + (i * 7 + r) % 5);
        }
        DoScore(answers, 1 + (int)(r % 2), &s, DoTScores);
    }
}

int main(int argc, char** argv)
{
    long results = argc > 1 ? atol(argv[1]) : 100000;
    SeamScriptBegin();
    if (!DoOpenDatabase(BenchStartDir().c_str())) {
        fprintf(stderr, "cannot open the benchmark database\n");
        return 1;
    }
    ScoreResults(1000); // warm-up: driver caches and allocator pools settle
    DoResetDBCallCounts();
    long before = ResidentKb();
    ScoreResults(results);
    long after = ResidentKb();
    DbCallCounts counts = DoGetDBCallCounts();
    printf("results\t%ld\nrss_before_kb\t%ld\nrss_after_kb\t%ld\nrss_growth_kb\t%ld\n", results,
           before, after, after - before);
    printf("statements_allocated\t%ld\nstatements_released\t%ld\nmessages\t%zu\n",
           counts.statementsAllocated, counts.statementsReleased, ScriptedMessageBoxes().size());
    DoDisconnectDB();
    return counts.statementsAllocated == counts.statementsReleased ? 0 : 1;
}
