// The per-driver database fixture.
#include "db_fixture.h"

#include "database/settings.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "database/accesslog.h"
#include "database/connection.h"
#include "database/errors.h"
#include "database/fault.h"
#include "database/sql_script.h"
#include "database/statement.h"
#include "platform/seam_script.h"
#include "tests/common/pg_test_server.h"
#include "tests/common/temp_dir.h"

// Gives each test a new database on the driver its parameter names, with the schema and a small
// set of norms loaded, and removes it afterwards. SQLite gets a file in a temporary directory;
// PostgreSQL gets a database of its own, created and dropped over a separate connection to the
// server. All access goes through the database layer's one current connection, so the order of
// connecting and disconnecting matters. Message boxes are scripted, and their texts are collected
// for the test to check.
std::string DriverName(const testing::TestParamInfo<Driver>& info)
{
    return info.param == Driver::SQLite ? "SQLite" : "PostgreSQL";
}

static const char* Env(const char* name)
{
    const char* value = getenv(name);
    // An empty string stands in for an unset variable, because a std::string cannot be built from
    // null.
    return value ? value : "";
}

std::string PgConnectString(const char* name)
{
    return std::string("DRIVER={PostgreSQL Unicode};Servername=") + Env("TOLVANE_TEST_PG_HOST") +
           ";Port=" + Env("TOLVANE_TEST_PG_PORT") + ";Database=" + name +
           ";UID=" + Env("TOLVANE_TEST_PG_USER") + ";CommLog=0;Debug=0;" + kPgCursorFetchPairs;
}

// Single quotes keep spaces and shell characters in an argument intact, so an argument must not
// contain a single quote itself. Only standard output is captured; `status` is -1 when the command
// did not exit normally.
std::string RunHelper(const std::vector<std::string>& args, int* status)
{
    std::string command = TOLVANE_DB_HELPER;
    for (const std::string& arg : args) {
        command += " '" + arg + "'";
    }
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    int rc = pclose(pipe);
    *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

// Runs `sql` on the server's maintenance database (CREATE and DROP DATABASE).
static bool RunOnServer(const std::string& sql)
{
    std::string connect = PgConnectString("postgres");
    bool ok = DoConnectDB(connect.c_str()) && DoRunChange(sql.c_str(), nullptr, 0);
    // Runs on failure too, so the caller is left without a connection and must open its own.
    DoDisconnectDB();
    return ok;
}

void DbTest::SetUp()
{
    SeamScriptBegin();
    for (int i = 0; i < 64; ++i) {
        ScriptMessageBox(IDOK);
    }
    DoSetDBErrorVariant(kDBErrorMainProgram);
    DoSetDBErrorOwner(nullptr);
    DoClearDBFault();
    dir_ = MakeTempDir("tolvane-dbtest");
    ASSERT_FALSE(dir_.empty());
    if (GetParam() == Driver::SQLite) {
        file_ = dir_ + "/TOLVANE.mdb";
        char connect[1024];
        ASSERT_TRUE(DoSQLiteConnectString(file_.c_str(), 1, connect, sizeof connect));
        ASSERT_TRUE(DoConnectDB(connect));
        // The file exists now, so the string kept for Reconnect passes 0 where the creating one
        // passed 1.
        ASSERT_TRUE(DoSQLiteConnectString(file_.c_str(), 0, connect, sizeof connect));
        connect_ = connect;
    } else {
        // Returns from SetUp when it skips or fails; TearDown still runs, with pgName_ empty and
        // so nothing to drop.
        NEED_PG_TEST_SERVER();
        static int serial = 0;
        // The process id separates test programs running at once, the serial the tests within one:
        // process 4711 makes tolvane_t_4711_1, then tolvane_t_4711_2.
        pgName_ = "tolvane_t_" + std::to_string(getpid()) + "_" + std::to_string(++serial);
        ASSERT_TRUE(RunOnServer("CREATE DATABASE " + pgName_));
        connect_ = PgConnectString(pgName_.c_str());
        ASSERT_TRUE(DoConnectDB(connect_.c_str()));
    }
    // The tables as tolvane-admin create-db makes them: on a server the log's writer too.
    ASSERT_TRUE(DoRunSqlScript(TOLVANE_SCHEMA_SQL));
    ASSERT_TRUE(DoBeginTransaction());
    ASSERT_TRUE(DoEndTransaction(DoCreateAccessLogWriter()));
    LoadFixtureNorms();
    // Setup must not have shown a message; taking the texts here also leaves the test only its
    // own.
    ASSERT_EQ(TakeShown(), std::vector<std::string>{});
    // Last, so that the calls made by the setup are not counted.
    DoResetDBCallCounts();
}

void DbTest::TearDown()
{
    // Cleared first, so that a fault a test has set does not hit the cleanup.
    DoClearDBFault();
    // PostgreSQL refuses to drop a database that still has a connection.
    DoDisconnectDB();
    if (!pgName_.empty()) {
        RunOnServer("DROP DATABASE IF EXISTS " + pgName_);
    }
    if (!dir_.empty()) {
        // RemoveTree ignores errors, so a directory a test had made read-only would otherwise stay
        // behind.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
        RemoveTree(dir_);
    }
    SeamScriptEnd();
}

// shownSeen_ remembers how far earlier calls read, so each call returns only the boxes shown since
// the last.
std::vector<std::string> DbTest::TakeShown()
{
    std::vector<std::string> texts;
    const std::vector<MessageBoxRecord>& boxes = ScriptedMessageBoxes();
    for (; shownSeen_ < boxes.size(); ++shownSeen_) {
        texts.push_back(boxes[shownSeen_].text);
    }
    return texts;
}

// Reads the first column of the first row. -999 means a failed query, no row or NULL, so it suits
// queries whose real result cannot be -999.
int DbTest::QueryInt(const char* sql)
{
    int32_t value = -999;
    SQLLEN ind = 0;
    const DbColumn column = {SQL_C_SLONG, &value, 0, &ind};
    SQLHSTMT stmt = DoOpenQuery(sql, &column, 1);
    if (stmt == SQL_NULL_HSTMT) {
        return -999;
    }
    if (DoFetchRow(stmt) != SQL_SUCCESS || ind == SQL_NULL_DATA) {
        value = -999;
    }
    DoFinishQuery(stmt);
    return value;
}

void DbTest::Exec(const char* sql)
{
    ASSERT_TRUE(DoRunChange(sql, nullptr, 0)) << sql;
}

void DbTest::Reconnect()
{
    DoDisconnectDB();
    ASSERT_TRUE(DoConnectDB(connect_.c_str()));
}

// Inserts one norm row into `table`: `raw` (or NULL) and `pst` (or NULL), T-scores
// `first`, `first + step`, … in column order.
static void InsertNorm(const char* table, const char* normgrupp, const char* group, const char* raw,
                       const char* pst, int first, int step)
{
    char sql[512];
    int t[12];
    for (int i = 0; i < 12; ++i) {
        // 41 with step 1 gives 41 to 52 across the twelve columns; step 0 gives all of them the
        // same score.
        t[i] = first + i * step;
    }
    // RAW and PST_RAW go in unquoted, so the text NULL becomes an SQL NULL.
    snprintf(sql, sizeof sql,
             "INSERT INTO %s (Normgrupp, GRUPP, RAW, PST_RAW, N1SOM, N2OBS, N3INT, N4DEP, N5ANG, "
             "N6AGG, N7FOB, N8PAR, N9PSY, GSI, PSDI, PST_T) VALUES ('%s', '%s', %s, %s, %d, %d, "
             "%d, %d, %d, %d, %d, %d, %d, %d, %d, %d)",
             table, normgrupp, group, raw, pst, t[0], t[1], t[2], t[3], t[4], t[5], t[6], t[7],
             t[8], t[9], t[10], t[11]);
    ASSERT_TRUE(DoRunChange(sql, nullptr, 0)) << sql;
}

// Scores differ by group and key, so a looked-up value tells which row it came from: 60 in N1SOM
// of NORMER_ZADOV is the Kvinder row at 0.02.
void LoadFixtureNorms()
{
    const char* z = "NORMER_ZADOV";
    InsertNorm(z, "Norsk norm", "Kvinder", "0.00", "NULL", 41, 1);
    InsertNorm(z, "Norsk norm", "Kvinder", "0.02", "NULL", 60, 1);
    InsertNorm(z, "Norsk norm", "Kvinder", "2.39", "NULL", 77, 0);
    InsertNorm(z, "Norsk norm", "Man", "0.00", "NULL", 21, 1);
    InsertNorm(z, "Norsk norm", "Man", "2.38", "NULL", 55, 0);
    InsertNorm(z, "Norsk norm", "Kvinder", "NULL", "0", 40, 0);
    InsertNorm(z, "Norsk norm", "Kvinder", "NULL", "5", 45, 0);
    InsertNorm(z, "Norsk norm", "Man", "NULL", "0", 30, 0);
    InsertNorm(z, "Norsk norm", "Man", "NULL", "5", 35, 0);
    InsertNorm("NORMER", "Dansk Norm", "Kvinder", "2.39", "NULL", 50, 0);
    InsertNorm("NORMER", "Dansk Norm", "Kvinder", "2.59", "NULL", 60, 0);
}

// Loads the synthetic sample norms delivered with the database (data/norms-sample.tsv),
// as the norm import stores them: a key row leaves PST_RAW NULL and a count row RAW.
void LoadSampleNorms()
{
    // Removes the fixture's rows from this table, so that only the sample remains; NORMER keeps
    // its own.
    ASSERT_TRUE(DoRunChange("DELETE FROM NORMER_ZADOV", nullptr, 0));
    std::ifstream in(TOLVANE_SAMPLE_NORMS);
    ASSERT_TRUE(in.good());
    std::string line;
    bool header = true;
    ASSERT_TRUE(DoBeginTransaction());
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // The first line that is neither blank nor a comment holds the column names.
        if (header) {
            header = false;
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream s(line);
        std::string cell;
        while (std::getline(s, cell, '\t')) {
            cells.push_back(cell);
        }
        // getline yields no cell after a final tab, so a row with an empty last column comes up
        // short and is padded to 16.
        cells.resize(16);
        std::string sql = "INSERT INTO NORMER_ZADOV (Normgrupp, GRUPP, RAW, PST_RAW, N1SOM, "
                          "N2OBS, N3INT, N4DEP, N5ANG, N6AGG, N7FOB, N8PAR, N9PSY, GSI, PSDI, "
                          "PST_T) VALUES ('" +
                          cells[0] + "', '" + cells[1] + "'";
        for (int i = 2; i < 16; ++i) {
            // An empty cell becomes NULL, which is how the unused one of RAW and PST_RAW is
            // stored.
            sql += ", " + (cells[i].empty() ? std::string("NULL") : cells[i]);
        }
        sql += ")";
        ASSERT_TRUE(DoRunChange(sql.c_str(), nullptr, 0)) << sql;
    }
    ASSERT_TRUE(DoEndTransaction(1));
}
