// recover, demo and create-db run in this process with each database call failing in
// turn: one failure line, nothing stored (demo: only whole examples), the recovery file
// where it was, no database file left behind; the run that meets no fault does the whole
// job.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "admin/admin.h"
#include "tests/common/test_files.h"
#include "database/connection.h"
#include "database/statement.h"
#include "tests/common/fault_sweep.h"

namespace
{

// Runs `command` with `args` (those after the command name) in this process; returns its exit code
// and puts what it wrote on standard error into `err`.
int RunCommand(AdminCommandProc command, std::vector<std::string> args, std::string* err)
{
    // `args` is taken by value so that the command gets writable strings that live until it
    // returns. The count passed on leaves out the closing null pointer.
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);
    // Text still buffered from before must go to the real standard error, not into the captured
    // file.
    std::fflush(stderr);
    // mkstemp replaces the X characters in this array, so afterwards it holds the file's actual
    // name for reading and unlinking.
    char pattern[] = "/tmp/tolvane-admin-err.XXXXXX";
    int captured = mkstemp(pattern);
    int saved = dup(2);
    dup2(captured, 2);
    int rc = command((int)args.size(), argv.data());
    // Flushed before descriptor 2 is put back, otherwise late output of the command would miss the
    // file and show up in the test's own output.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(captured);
    *err = ReadAll(pattern);
    unlink(pattern);
    return rc;
}

// Counts line ends, not lines: "a\nb" gives 1, so a message without its final newline is not
// counted.
size_t LineCount(const std::string& text)
{
    size_t n = 0;
    for (char c : text) {
        n += c == '\n';
    }
    return n;
}

class AdminFaults : public testing::Test
{
  protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tolvane-admin-faults.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::filesystem::remove_all(dir);
    }

    // The integer that `sql` gives on the SQLite file `file`; -1 when it cannot.
    static int QueryOne(const std::string& file, const char* sql)
    {
        // Opens and closes a connection of its own for each question, so that none stays open when
        // the next command runs in this same process.
        char connect[1024];
        if (!DoSQLiteConnectString(file.c_str(), 0, connect, sizeof connect) ||
            !DoConnectDB(connect)) {
            return -1;
        }
        int32_t value = -1;
        SQLLEN ind = 0;
        const DbColumn column = {SQL_C_SLONG, &value, 0, &ind};
        SQLHSTMT stmt = DoOpenQuery(sql, &column, 1);
        if (stmt == SQL_NULL_HSTMT || DoFetchRow(stmt) != SQL_SUCCESS) {
            value = -1;
        }
        DoFinishQuery(stmt);
        DoDisconnectDB();
        return value;
    }

    std::string dir;
};

TEST_F(AdminFaults, EveryFailingCallOfRecoverStoresNothingAndKeepsTheFile)
{
    std::string err;
    ASSERT_EQ(RunCommand(DoCreateDbCommand, {dir}, &err), 0) << err;
    const std::string db = dir + "/TOLVANE.mdb";
    // A complete recovery file: the ANSWERS value is a 9 followed by 90 digits, 91 characters in
    // all, matching the QUESTIONNUMBER of 90.
    const std::string file = dir + "/result-1";
    const std::string text = "TOLVANE recovery 1\nNAME\tKari\nSZID\t12\nSEX\t1\nAGE\t30\n"
                             "TESTLEADER\tLeder\nOTHER\t\nDATE\t2024-05-17\nQUESTIONNUMBER\t90\n"
                             "ANSWERS\t9" +
                             std::string(90, '2') + "\n";
    std::ofstream(file) << text;
    // Never reset between runs: the sweep is handed a running total of the failure lines, not the
    // count of one run.
    size_t lines = 0;
    int exitCode = -1;
    FaultSweep sweep;
    sweep.run = [&] {
        // Armed only here, after create-db has finished, so the faults fall on calls of recover
        // alone. All runs share one database and one file, which works because a failed run has to
        // leave both as they were; the checks below insist on exactly that.
        ArmDBFault();
        exitCode = RunCommand(DoRecoverCommand, {"--db", dir, file}, &err);
        lines += LineCount(err);
    };
    sweep.messages = [&] { return lines; };
    sweep.check = [&](bool failed) {
        EXPECT_EQ(exitCode, failed ? 1 : 0) << err;
        EXPECT_EQ(QueryOne(db, "SELECT COUNT(*) FROM PERSONALDATA"), failed ? 0 : 1);
        EXPECT_EQ(QueryOne(db, "SELECT COUNT(*) FROM PASECDATA"), failed ? 0 : 1);
        EXPECT_EQ(QueryOne(db, "SELECT IDNOW FROM IDCOUNTER"), failed ? 0 : 1);
        // The file's name shows the outcome: it keeps its own name after a failure and ends in
        // ".stored" after success. The ".storing" name may remain in neither case, and the content
        // must be unchanged under either name.
        EXPECT_EQ(std::filesystem::exists(file), failed);
        EXPECT_FALSE(std::filesystem::exists(file + ".storing"));
        EXPECT_EQ(std::filesystem::exists(file + ".stored"), !failed);
        EXPECT_EQ(ReadAll(failed ? file : file + ".stored"), text);
    };
    EXPECT_GE(RunFaultSweep(sweep), 1);
}

// Each example is stored whole or not at all, and a failure part way is a failure.
TEST_F(AdminFaults, EveryFailingCallOfDemoEndsInFailureWithWholeExamplesOnly)
{
    const std::string db = dir + "/TOLVANE.mdb";
    const std::string file = dir + "/examples.tsv";
    std::ofstream(file) << "NAME\tSZID\tSEX\tAGE\tTESTLEADER\tOTHER\tDATE\tHOW\tANSWERS\n"
                        << "Eksempel A\tEKSEMPEL-A\t1\t30\tDemo\t\t2025-01-06\ton screen\t9"
                        << std::string(90, '1') << "\n"
                        << "Eksempel B\tEKSEMPEL-B\t2\t50\tDemo\t\t2025-02-03\tmanual entry\t9"
                        << std::string(90, '2') << "\n";
    size_t lines = 0;
    int exitCode = -1;
    std::string err;
    FaultSweep sweep;
    sweep.run = [&] {
        // Unlike recover, a failed demo may leave its first example stored, so each run starts
        // from a newly made database. It is made before the fault is armed, which keeps
        // create-db's own calls out of the sweep.
        std::filesystem::remove(db);
        std::string made;
        ASSERT_EQ(RunCommand(DoCreateDbCommand, {dir}, &made), 0) << made;
        ArmDBFault();
        exitCode = RunCommand(DoDemoCommand, {"--db", dir, file}, &err);
        lines += LineCount(err);
    };
    sweep.messages = [&] { return lines; };
    sweep.check = [&](bool failed) {
        EXPECT_EQ(exitCode, failed ? 1 : 0) << err;
        // The number of persons after a failure is left open, but the other tables must agree with
        // it. If the second example fails, for instance, one person goes with one PASECDATA row,
        // an IDNOW of 1 and one log entry; a half-stored example would make these differ. Only the
        // run without a fault must reach 2.
        const int persons = QueryOne(db, "SELECT COUNT(*) FROM PERSONALDATA");
        EXPECT_EQ(QueryOne(db, "SELECT COUNT(*) FROM PASECDATA"), persons);
        EXPECT_EQ(QueryOne(db, "SELECT IDNOW FROM IDCOUNTER"), persons);
        EXPECT_EQ(QueryOne(db, "SELECT COUNT(*) FROM ACCESSLOG WHERE ACTION = 'result-stored'"),
                  persons);
        if (!failed) {
            EXPECT_EQ(persons, 2);
        }
    };
    EXPECT_GE(RunFaultSweep(sweep), 1);
}

TEST_F(AdminFaults, EveryFailingCallOfCreateDbLeavesNoFile)
{
    const std::string db = dir + "/TOLVANE.mdb";
    size_t lines = 0;
    int exitCode = -1;
    std::string err;
    FaultSweep sweep;
    sweep.run = [&] {
        // Every run uses the same directory, which needs no clearing in between: a failed run must
        // leave it empty, and create-db would refuse to overwrite a file left there.
        ArmDBFault();
        exitCode = RunCommand(DoCreateDbCommand, {dir}, &err);
        lines += LineCount(err);
    };
    sweep.messages = [&] { return lines; };
    sweep.check = [&](bool failed) {
        EXPECT_EQ(exitCode, failed ? 1 : 0) << err;
        std::vector<std::string> names;
        // Lists the whole directory instead of testing for the database name, so a leftover
        // temporary or side file under another name fails the check too.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            names.push_back(entry.path().filename().string());
        }
        if (failed) {
            EXPECT_EQ(names, std::vector<std::string>{});
        } else {
            EXPECT_EQ(names, std::vector<std::string>{"TOLVANE.mdb"});
            // Makes 386 rows: for each of the two sexes 102 rows by key and 91 for the counts 0 to
            // 90. A database that exists but was only partly filled would fall short.
            EXPECT_EQ(QueryOne(db, "SELECT COUNT(*) FROM NORMER_ZADOV"), 2 * (102 + 91));
        }
    };
    EXPECT_GE(RunFaultSweep(sweep), 1);
}

} // namespace
