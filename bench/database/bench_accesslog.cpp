// Storing a finished test with its access-log row, next to the same store with the log
// off, on the embedded default database. Runs alternate, A B A B …, so both see the
// same machine; each run stores a batch and reports the time per store.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <algorithm>
#include <chrono>
#include <vector>

#include "bench_db.h"
#include "database/accesslog.h"
#include "database/connection.h"
#include "database/records.h"

namespace
{

constexpr int kRuns = 7;
constexpr int kStoresPerRun = 200;

PersonRecord Person()
{
    PersonRecord p = {};
    std::strcpy(p.NAME, "Bench Person");
    std::strcpy(p.SZID, "010190-12345");
    p.SEX = 2;
    p.AGE = 40;
    return p;
}

ResultRecord Result()
{
    ResultRecord r = {};
    r.answers[0] = '0';
    for (int i = 1; i <= 90; ++i) {
        r.answers[i] = (char)('0' + i % 5);
    }
    r.answers[91] = '\0';
    r.questionNumber = 90;
    return r;
}

// Microseconds per store of one batch; the log on or off for the whole batch.
double StoreBatch(bool logged)
{
    // The program turns the log off only when it cannot be added; here the same switch
    // gives the yardstick.
    DoAccessLogContext()->off = logged ? 0 : 1;
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kStoresPerRun; i++) {
        PersonRecord p = Person();
        ResultRecord r = Result();
        if (!DoStoreNewResult(&p, &r, "on screen")) {
            std::fprintf(stderr, "store failed\n");
            std::exit(1);
        }
    }
    auto us = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start);
    return us.count() / kStoresPerRun;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main()
{
    if (!DoOpenDatabase(BenchStartDir().c_str())) {
        return 1;
    }
    DoEnsureAccessLog("no log");
    DoSetAccessLogUser("bench");
    StoreBatch(true); // warm-up
    std::vector<double> with, without, ratio;
    for (int run = 0; run < kRuns; run++) {
        double a = StoreBatch(true);
        double b = StoreBatch(false);
        with.push_back(a);
        without.push_back(b);
        ratio.push_back(a / b);
        std::printf("run %d: with log %.1f us, without %.1f us, ratio %.3f\n", run + 1, a, b,
                    a / b);
    }
    std::printf("median: with log %.1f us, without %.1f us; ratio median %.3f (min %.3f, max "
                "%.3f)\n",
                Median(with), Median(without), Median(ratio),
                *std::min_element(ratio.begin(), ratio.end()),
                *std::max_element(ratio.begin(), ratio.end()));
    DoDisconnectDB();
    return 0;
}
