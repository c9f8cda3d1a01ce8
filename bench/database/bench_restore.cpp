// The backup and restore round trip of tolvane-admin at many results, on the embedded
// database and (when the test PostgreSQL variables name a server) on PostgreSQL:
//   database_bench_restore [RESULTS [ROUNDS]]   (default 10,000 results, 5 rounds)
// Each round runs, driver after driver, "backup --force FILE" and then "restore FILE"
// (on the server "restore --force"), each as the administrator waits for it: the
// process started until it has ended. Prints every round, then the median and spread
// of backup, restore and their sum per driver.
#include <time.h>

#include <unistd.h>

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

// The test server's maintenance connection and the database made there.
std::string gServerConnect, gServerDatabase;

double Now()
{
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec * 1e-9;
}

// Runs tolvane-admin with `args`; exits with its error output when it fails.
double TimedAdmin(const std::vector<std::string>& args, const std::string& input = "")
{
    const double start = Now();
    const ProgramRun run = RunProgram(TOLVANE_ADMIN, args, input);
    const double seconds = Now() - start;
    if (run.exitCode != 0) {
        fprintf(stderr, "tolvane-admin %s failed: %s", args[0].c_str(), run.err.c_str());
        exit(1);
    }
    return seconds;
}

struct Driver {
    std::string name;
    std::string dir;    // the data directory
    std::string backup; // the backup file
    bool server;
    std::vector<double> backups, restores;
};

// A data directory with `results` results made by create-db and filled here.
void Fill(const Driver& d, long results)
{
    TimedAdmin({"create-db", d.dir});
    if (!DoOpenDatabase(d.dir.c_str())) {
        exit(1);
    }
    BenchAddResults(results);
    DoDisconnectDB();
}

std::string Encipher(const std::string& value)
{
    const ProgramRun run = RunProgram(
        TOLVANE_ADMIN, {"encipher", "--key1", "4242", "--key2", "77", "--stdin"}, value + "\n");
    return run.out.substr(0, run.out.find('\n'));
}

// A fresh database on the test server and a data directory whose settings name it.
bool ServerDriver(const std::string& top, Driver* d)
{
    const char* host = getenv("TOLVANE_TEST_PG_HOST");
    const char* port = getenv("TOLVANE_TEST_PG_PORT");
    const char* user = getenv("TOLVANE_TEST_PG_USER");
    if (host == nullptr || port == nullptr || user == nullptr) {
        return false;
    }
    const std::string name = "tolvane_bench_restore_" + std::to_string(getpid());
    const std::string server = std::string("DRIVER=PostgreSQL Unicode;Servername=") + host +
                               ";Port=" + port + ";UID=" + user +
                               ";CommLog=0;Debug=0;Database=postgres;";
    if (!DoConnectDB(server.c_str()) ||
        !DoRunChange(("CREATE DATABASE " + name).c_str(), nullptr, 0)) {
        exit(1);
    }
    DoDisconnectDB();
    gServerConnect = server;
    gServerDatabase = name;
    d->name = "postgresql";
    d->dir = top + "/server";
    d->backup = top + "/server.dump";
    d->server = true;
    std::filesystem::create_directories(d->dir);
    FILE* f = fopen((d->dir + "/tolvane-db.conf").c_str(), "w");
    fprintf(f,
            "driver = postgresql\nserver = %s\nport = %s\ndatabase = %s\nuser = %s\n"
            "password = %s\nkey1 = 4242\nkey2 = 77\n",
            host, port, name.c_str(), Encipher(user).c_str(), Encipher("x").c_str());
    fclose(f);
    return true;
}

void Report(const char* what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    printf("  %-8s median %7.3f s, spread %7.3f … %7.3f s\n", what, values[values.size() / 2],
           values.front(), values.back());
}

} // namespace

int main(int argc, char** argv)
{
    const long results = argc > 1 ? atol(argv[1]) : 10000;
    const int rounds = argc > 2 ? atoi(argv[2]) : 5;
    const std::string top = MakeTempDir("tolvane-bench-restore");
    std::vector<Driver> drivers(1);
    drivers[0] = {"sqlite", top + "/sqlite", top + "/sqlite.mdb", false, {}, {}};
    std::filesystem::create_directories(drivers[0].dir);
    Driver server;
    if (ServerDriver(top, &server)) {
        drivers.push_back(server);
    } else {
        printf("no test PostgreSQL server named: the embedded database only\n");
    }
    for (const Driver& d : drivers) {
        Fill(d, results);
    }
    printf("%ld results, %d rounds\n", results, rounds);
    for (int r = 1; r <= rounds; ++r) {
        for (Driver& d : drivers) {
            d.backups.push_back(TimedAdmin({"backup", "--db", d.dir, "--force", d.backup}));
            std::vector<std::string> restore = {"restore", "--db", d.dir, d.backup};
            if (d.server) {
                restore.insert(restore.begin() + 3, "--force");
            }
            d.restores.push_back(TimedAdmin(restore));
            printf("round %d %-10s backup %.3f s restore %.3f s\n", r, d.name.c_str(),
                   d.backups.back(), d.restores.back());
        }
    }
    // The restored databases hold every result.
    for (const Driver& d : drivers) {
        int32_t stored = 0;
        const DbColumn column = {SQL_C_SLONG, &stored, 0, nullptr};
        if (!DoOpenDatabase(d.dir.c_str())) {
            exit(1);
        }
        SQLHSTMT stmt = DoOpenQuery("SELECT COUNT(*) FROM PASECDATA WHERE MODE = 9", &column, 1);
        DoFetchRow(stmt);
        DoFinishQuery(stmt);
        DoDisconnectDB();
        if (stored != results) {
            fprintf(stderr, "%s: %d results after the restore, not %ld\n", d.name.c_str(),
                    (int)stored, results);
            exit(1);
        }
    }
    for (const Driver& d : drivers) {
        printf("%s:\n", d.name.c_str());
        Report("backup", d.backups);
        Report("restore", d.restores);
        std::vector<double> sums;
        for (size_t i = 0; i < d.backups.size(); ++i) {
            sums.push_back(d.backups[i] + d.restores[i]);
        }
        Report("both", sums);
    }
    if (drivers.size() > 1) {
        // The benchmark's server database goes; one left behind is only a name in use.
        if (DoConnectDB(gServerConnect.c_str()) &&
            !DoRunChange(("DROP DATABASE " + gServerDatabase).c_str(), nullptr, 0)) {
            std::fprintf(stderr, "the database %s is left behind\n", gServerDatabase.c_str());
        }
        DoDisconnectDB();
    }
    RemoveTree(top);
    return 0;
}
