// Storing a finished test with its access-log row, next to the same store with the log
// off, on the embedded default database and, when the test server is named in the
// environment (TOLVANE_TEST_PG_HOST, _PORT, _USER, as scripts/pg-test-server exports
// them), on a database of its own there, the row written through the server's function.
// Runs alternate, A B A B …, so both see the same machine; each run stores a batch and
// reports the time per store.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "bench_db.h"
#include "database/accesslog.h"
#include "database/connection.h"
#include "database/records.h"
#include "database/sql_script.h"
#include "database/statement.h"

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

// Interleaved runs on the open connection; prints each and the medians and spread.
// `ensure` 0 keeps the log as it is (an older one is not brought up to date).
void CompareOn(const char* driver, int ensure = 1)
{
    if (ensure) {
        DoEnsureAccessLog("no log", "old log");
    }
    DoSetAccessLogUser("bench");
    StoreBatch(true); // warm-up
    std::vector<double> with, without, ratio;
    for (int run = 0; run < kRuns; run++) {
        double a = StoreBatch(true);
        double b = StoreBatch(false);
        with.push_back(a);
        without.push_back(b);
        ratio.push_back(a / b);
        std::printf("%s run %d: with log %.1f us, without %.1f us, ratio %.3f\n", driver, run + 1,
                    a, b, a / b);
    }
    std::printf("%s median: with log %.1f us, without %.1f us; ratio median %.3f (min %.3f, "
                "max %.3f)\n",
                driver, Median(with), Median(without), Median(ratio),
                *std::min_element(ratio.begin(), ratio.end()),
                *std::max_element(ratio.begin(), ratio.end()));
}

// Connect string of `database` on the test server, or empty when none is named.
std::string ServerConnect(const char* database)
{
    const char* host = std::getenv("TOLVANE_TEST_PG_HOST");
    const char* port = std::getenv("TOLVANE_TEST_PG_PORT");
    const char* user = std::getenv("TOLVANE_TEST_PG_USER");
    if (host == nullptr || port == nullptr || user == nullptr) {
        return "";
    }
    return std::string("DRIVER={PostgreSQL Unicode};Servername=") + host + ";Port=" + port +
           ";Database=" + database + ";UID=" + user + ";CommLog=0;Debug=0;";
}

bool OnServer(const std::string& sql)
{
    const std::string connect = ServerConnect("postgres");
    bool ok = DoConnectDB(connect.c_str()) && DoRunChange(sql.c_str(), nullptr, 0);
    DoDisconnectDB();
    return ok;
}

} // namespace

int main()
{
    if (!DoOpenDatabase(BenchStartDir().c_str())) {
        return 1;
    }
    CompareOn("SQLite");
    DoDisconnectDB();
    if (ServerConnect("postgres").empty()) {
        std::printf("PostgreSQL: no test server named in the environment\n");
        return 0;
    }
    const std::string name = "tolvane_bench_" + std::to_string(getpid());
    const std::string connect = ServerConnect(name.c_str());
    if (!OnServer("CREATE DATABASE " + name) || !DoConnectDB(connect.c_str()) ||
        !DoRunSqlScript(TOLVANE_SCHEMA_SQL) || !DoBeginTransaction() ||
        !DoEndTransaction(DoCreateAccessLogWriter())) {
        std::fprintf(stderr, "cannot make the benchmark's server database\n");
        return 1;
    }
    CompareOn("PostgreSQL");
    // The same with the older server log, numbered by a counter row stepped in each
    // store's transaction, as the yardstick of what the function costs against it.
    const char* const older[] = {
        "DROP FUNCTION ACCESSLOG_WRITE(VARCHAR, VARCHAR, VARCHAR, VARCHAR, INTEGER, INTEGER)",
        "DROP SEQUENCE ACCESSLOG_ID_SEQ",
        "CREATE TABLE ACCESSLOGCOUNTER ( LOGNOW INTEGER NOT NULL )",
        "INSERT INTO ACCESSLOGCOUNTER (LOGNOW) SELECT COALESCE(MAX(ID), 0) FROM ACCESSLOG",
    };
    for (const char* sql : older) {
        if (!DoRunChange(sql, nullptr, 0)) {
            return 1;
        }
    }
    DoDisconnectDB();
    if (!DoConnectDB(connect.c_str())) {
        return 1;
    }
    CompareOn("PostgreSQL, counter row", 0);
    DoDisconnectDB();
    OnServer("DROP DATABASE " + name);
    return 0;
}
