// log: the access log read back as tab-separated text, one line per row whatever the
// values; the admin commands that change or read data leave their rows, failed ones
// marked failed; a database that is not ours is refused unchanged.
#include "tests/admin/admin_run.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "database/accesslog.h"
#include "database/connection.h"
#include "database/records.h"
#include "database/settings.h"
#include "database/statement.h"

namespace
{

// The ACTION column of every row of `out` after the header.
std::vector<std::string> Actions(const std::string& out)
{
    std::vector<std::string> actions;
    std::vector<std::string> lines = Lines(out);
    // Starts at 1 to step over the header, so output with the header alone gives an empty list.
    for (size_t i = 1; i < lines.size(); i++) {
        std::vector<std::string> cells;
        size_t start = 0;
        // Cuts at each tab and keeps empty cells, so a cell's index is always its column: "3\t\tx"
        // gives "3", "" and "x". Skipping empty cells would shift ACTION and PERSON.
        for (size_t tab; (tab = lines[i].find('\t', start)) != std::string::npos; start = tab + 1) {
            cells.push_back(lines[i].substr(start, tab - start));
        }
        // What follows the last tab is a cell too, even when the line ends in that tab, as it does
        // when ROLE is empty; substr at the very end of the string gives "".
        cells.push_back(lines[i].substr(start));
        // EXPECT, not ASSERT: the fatal form returns without a value, which a function returning a
        // vector cannot do.
        EXPECT_EQ(cells.size(), 9u) << lines[i];
        // A row about a person reads as ACTION@PERSON, such as "result-viewed@7"; with the PERSON
        // cell empty it is the action alone, such as "add-user".
        actions.push_back(cells.size() > 4 ? cells[4] + (cells[5].empty() ? "" : "@" + cells[5])
                                           : "");
    }
    return actions;
}

TEST_F(AdminTest, AdminChangesAreLoggedAndLogFiltersThem)
{
    CreateDatabase();
    ASSERT_EQ(RunAdmin({"add-user", "--stdin", "--db", dir, "kari"}, "sikker9\n").exitCode, 0);
    ASSERT_EQ(RunAdmin({"set-password", "--stdin", "--db", dir, "kari"}, "sikker8\n").exitCode, 0);
    const std::string norms = dir + "/norms.tsv";
    WriteWholeFile(norms, SampleNormsText());
    ASSERT_EQ(RunAdmin({"import-norms", "--db", dir, norms}).exitCode, 0);

    // Rows of the program for two persons on two days, as the workstations write them.
    Connect();
    // The three commands above have left rows 1 to 3, so the three direct writes below become rows
    // 4, 5 and 6. The updates of LOGTIME rely on those IDs.
    DoEnsureAccessLog("no log", "old log");
    DoSetAccessLogUser("anna");
    ASSERT_EQ(DoWriteAccessLog(kLogResultViewed, 7, nullptr), 1);
    ASSERT_EQ(DoWriteAccessLog(kLogReportPrinted, 8, "reports 1,3; pdf"), 1);
    DoSetAccessLogUser("per");
    ASSERT_EQ(DoWriteAccessLog(kLogResultViewed, 7, nullptr), 1);
    // Fixed times make the date filters independent of the day the test runs. Rows 1 to 4 fall on
    // 4 March, row 5 on the last second of 5 March and row 6 on the first second of 6 March, so
    // the two sides of midnight are one second apart.
    ASSERT_TRUE(DoRunChange("UPDATE ACCESSLOG SET LOGTIME = '2026-03-04 10:00:00' WHERE ID <= 4",
                            nullptr, 0));
    ASSERT_TRUE(DoRunChange("UPDATE ACCESSLOG SET LOGTIME = '2026-03-05 23:59:59' WHERE ID = 5",
                            nullptr, 0));
    ASSERT_TRUE(DoRunChange("UPDATE ACCESSLOG SET LOGTIME = '2026-03-06 00:00:00' WHERE ID = 6",
                            nullptr, 0));
    Disconnect();

    AdminRun all = RunAdmin({"log", "--db", dir});
    ASSERT_EQ(all.exitCode, 0) << all.err;
    EXPECT_EQ(Lines(all.out).at(0), "ID\tTIME\tHOST\tUSER\tACTION\tPERSON\tDETAIL\tRESULT\tROLE");
    const std::vector<std::string> everything = {"add-user",         "set-password",
                                                 "import-norms",     "result-viewed@7",
                                                 "report-printed@8", "result-viewed@7"};
    EXPECT_EQ(Actions(all.out), everything);
    // The effective user is looked up, and the commands' rows are expected to carry that account's
    // name, not "kari", the user they act on.
    const struct passwd* account = getpwuid(geteuid());
    ASSERT_NE(account, nullptr);
    // The tabs on both sides make this match whole, adjacent USER and ACTION cells, not a part of
    // a longer name.
    EXPECT_NE(Lines(all.out).at(1).find(std::string("\t") + account->pw_name + "\tadd-user\t"),
              std::string::npos)
        << "tolvane-admin's rows name the system account: " << all.out;

    struct Case {
        std::vector<std::string> filter;
        std::vector<std::string> actions;
    };
    // Both dates include their whole day: --until 2026-03-05 keeps row 5 at 23:59:59 and drops row
    // 6, while --since 2026-03-05 keeps both. Several filters must all hold, so the last case
    // leaves only row 5. The user value with quotes is compared as plain text and matches no row;
    // read as part of the SQL condition it would match them all.
    const Case cases[] = {
        {{"--person", "7"}, {"result-viewed@7", "result-viewed@7"}},
        {{"--user", "anna"}, {"result-viewed@7", "report-printed@8"}},
        {{"--user", "anna' OR '1'='1"}, {}},
        {{"--since", "2026-03-05"}, {"report-printed@8", "result-viewed@7"}},
        {{"--until", "2026-03-05"},
         {"add-user", "set-password", "import-norms", "result-viewed@7", "report-printed@8"}},
        {{"--since", "2026-03-05", "--until", "2026-03-05", "--person", "8"}, {"report-printed@8"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"log", "--db", dir};
        args.insert(args.end(), c.filter.begin(), c.filter.end());
        AdminRun run = RunAdmin(args);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        // The message reads filter elements 0 and 1, so each case needs at least one option with
        // its value.
        EXPECT_EQ(Actions(run.out), c.actions) << c.filter.at(0) << " " << c.filter.at(1);
    }
    // The first has the right form but is no day of the calendar; the other two have the wrong
    // form. A bad argument exits with 2, unlike the 1 that the tests below expect from a failed
    // backup or a refused database.
    for (const char* bad : {"2026-02-30", "5.3.2026", "2026-3-5"}) {
        EXPECT_EQ(RunAdmin({"log", "--db", dir, "--since", bad}).exitCode, 2) << bad;
    }
}

// The admin commands that read patient data log once they are done: the export with
// its items, lines and file name, the backup, the printout with its reports; the stored
// result (in the test's process, as a workstation would) is logged with its person.
TEST_F(AdminTest, AdminReadsOfPatientDataAreLogged)
{
    CreateDatabase();
    Connect();
    DoEnsureAccessLog("no log", "old log");
    DoSetAccessLogUser("anna");
    PersonRecord person = {};
    std::snprintf(person.NAME, sizeof person.NAME, "%s", "Kari Nordmann");
    person.SEX = 2;
    person.AGE = 40;
    ResultRecord result = {};
    result.answers[0] = '0';
    // Fills answers 1 to 90 with the digits '0' to '4' in turn: question 4 gets '4', question 5
    // gets '0', question 90 gets '0'.
    for (int i = 1; i <= 90; i++) {
        result.answers[i] = (char)('0' + i % 5);
    }
    result.questionNumber = 90;
    ASSERT_EQ(DoStoreNewResult(&person, &result, "on screen"), 1);
    Disconnect();
    // Read only after the store, which fills in the ID; the record was zeroed before it.
    const std::string id = std::to_string(person.ID);

    ASSERT_EQ(RunAdmin({"export", "--db", dir, "--items", "0,8", dir + "/ut.txt"}).exitCode, 0);
    ASSERT_EQ(RunAdmin({"backup", "--db", dir, dir + "/kopi.mdb"}).exitCode, 0);
    // The digits of --reports are single report numbers: "13" is logged as "reports 1,3".
    AdminRun printed =
        RunAdmin({"print", "--db", dir, id, "--pdf", dir + "/ut.pdf", "--reports", "13"});
    ASSERT_EQ(printed.exitCode, 0) << printed.err;

    AdminRun log = RunAdmin({"log", "--db", dir});
    ASSERT_EQ(log.exitCode, 0) << log.err;
    const std::vector<std::string> actions = {"result-stored@" + id, "export", "backup",
                                              "report-printed@" + id};
    EXPECT_EQ(Actions(log.out), actions);
    std::vector<std::string> lines = Lines(log.out);
    ASSERT_EQ(lines.size(), 5u);
    // The leading tab pins the text to the start of the DETAIL cell, and "ut.txt" directly after
    // "; " shows that the folder is left out of the row.
    EXPECT_NE(lines[2].find("\ttolvane-admin: items 0,8; 2 lines; ut.txt"), std::string::npos)
        << lines[2];
    EXPECT_NE(lines[3].find("\tkopi.mdb"), std::string::npos) << lines[3];
    EXPECT_NE(lines[4].find("\ttolvane-admin: reports 1,3; pdf"), std::string::npos) << lines[4];
    // The person was stored as "Kari Nordmann", so a name copied into any column would be found
    // here; the rows point to the person by ID alone.
    EXPECT_EQ(log.out.find("Kari"), std::string::npos) << "no name in the log";
}

// The cells of one line of log output.
std::vector<std::string> Cells(const std::string& line)
{
    // Splits as Actions does, but returns every cell and leaves escapes as they are written, so a
    // test can compare them.
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1) {
        cells.push_back(line.substr(start, tab - start));
    }
    cells.push_back(line.substr(start));
    return cells;
}

// A backup into a folder that does not exist and a printout that cannot be written are
// logged as failed; a file name with a tab, a line feed and a backslash stays in its own
// cell of its own row.
TEST_F(AdminTest, FailedActionsAreLoggedAsFailedAndNoNameMakesARow)
{
    CreateDatabase();
    Connect();
    DoEnsureAccessLog("no log", "old log");
    PersonRecord person = {};
    person.SEX = 1;
    ResultRecord result = {};
    // 91 bytes cover answers 0 to 90.
    std::memset(result.answers, '1', 91);
    ASSERT_EQ(DoStoreNewResult(&person, &result), 1);
    Disconnect();
    const std::string id = std::to_string(person.ID);
    // The folder "mangler" is never made, so neither output file can be created.
    EXPECT_EQ(RunAdmin({"backup", "--db", dir, dir + "/mangler/kopi.mdb"}).exitCode, 1);
    EXPECT_EQ(RunAdmin({"print", "--db", dir, id, "--pdf", dir + "/mangler/ut.pdf"}).exitCode, 1);
    // Written out raw, this name would break its row in two, the second part looking like a row
    // numbered 99. It holds no slash, so it is still a single file directly in the test's folder.
    const std::string forged = "a\tb\n99\t2026-01-01 00:00:00\tx\\y.mdb";
    AdminRun named = RunAdmin({"backup", "--db", dir, dir + "/" + forged});
    EXPECT_EQ(named.exitCode, 0) << named.err;

    AdminRun log = RunAdmin({"log", "--db", dir});
    ASSERT_EQ(log.exitCode, 0) << log.err;
    const std::vector<std::string> lines = Lines(log.out);
    // The header and four rows; an unescaped line feed would make a sixth line.
    ASSERT_EQ(lines.size(), 5u) << log.out;
    struct Row {
        const char* action;
        const char* detail;
        const char* result;
    };
    // In the log a tab reads as backslash and t, a line feed as backslash and n. The backslash
    // itself is doubled, so a name that really holds a backslash followed by t cannot be mistaken
    // for one with a tab. The print command was given no --reports, and its row names reports 1 to
    // 4.
    const Row expected[] = {
        {"result-stored", "", "done"},
        {"backup", "kopi.mdb", "failed"},
        {"report-printed", "tolvane-admin: reports 1,2,3,4; pdf", "failed"},
        {"backup", "a\\tb\\n99\\t2026-01-01 00:00:00\\tx\\\\y.mdb", "done"},
    };
    for (size_t i = 0; i < 4; i++) {
        const std::vector<std::string> cells = Cells(lines[i + 1]);
        ASSERT_EQ(cells.size(), 9u) << lines[i + 1];
        EXPECT_EQ(cells[4], expected[i].action);
        EXPECT_EQ(cells[6], expected[i].detail);
        EXPECT_EQ(cells[7], expected[i].result);
        EXPECT_EQ(cells[8], "") << "no server role on a local file";
    }
}

// The first user, made by create-db or setup, leaves the row add-user leaves.
TEST_F(AdminTest, TheFirstUserLeavesARow)
{
    // A folder of its own gives setup a second database, so each log starts empty and must end
    // with exactly one row.
    const std::string setUp = dir + "/satt-opp";
    const std::vector<std::vector<std::string>> commands = {
        {"create-db", "--user", "anna", "--stdin", dir},
        {"setup", "--dir", setUp, "--user", "anna", "--stdin"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        AdminRun made = RunAdmin(command, "sikker9\n");
        ASSERT_EQ(made.exitCode, 0) << made.err;
        AdminRun log = RunAdmin({"log", "--db", command[0] == "setup" ? setUp : dir});
        ASSERT_EQ(log.exitCode, 0) << log.err;
        EXPECT_EQ(Actions(log.out), std::vector<std::string>{"add-user"});
        const struct passwd* account = getpwuid(geteuid());
        ASSERT_NE(account, nullptr);
        // Column 3 is USER: the system account that ran the command, not "anna", the user it made.
        EXPECT_EQ(Cells(Lines(log.out).at(1)).at(3), account->pw_name);
    }
}

// A database file that is not ours is refused by every command that opens one, and
// left byte for byte as it was; nothing else is made.
TEST_F(AdminTest, ADatabaseThatIsNotOursIsRefusedUnchanged)
{
    const std::string other = dir + "/annen.db";
    char connect[kConnectStringBytes];
    ASSERT_TRUE(DoSQLiteConnectString(other.c_str(), 1, connect, sizeof connect));
    ASSERT_TRUE(DoConnectDB(connect));
    // SEC is also the name of a table in our own databases, so finding it is not enough to accept
    // the file.
    ASSERT_TRUE(
        DoRunChange("CREATE TABLE SEC (USERID VARCHAR(50), PASSWORD VARCHAR(128))", nullptr, 0));
    ASSERT_TRUE(DoRunChange("CREATE TABLE REGNSKAP (BELOP INTEGER)", nullptr, 0));
    DoDisconnectDB();
    // Read after disconnecting, so that the bytes compared are those of the closed file.
    const std::string before = ReadWholeFile(other);
    const std::string out = dir + "/ut";
    // Real norms, so that import-norms has a usable input file and the database is what stops it.
    WriteWholeFile(dir + "/norms.tsv", SampleNormsText());
    const std::vector<std::vector<std::string>> commands = {
        {"log", "--db", other},
        {"export", "--db", other, out},
        {"backup", "--db", other, out},
        {"print", "--db", other, "1", "--pdf", out},
        {"add-user", "--stdin", "--db", other, "kari"},
        {"set-password", "--stdin", "--db", other, "kari"},
        {"import-norms", "--db", other, dir + "/norms.tsv"},
    };
    for (const std::vector<std::string>& command : commands) {
        SCOPED_TRACE(command[0]);
        // Every command gets the password on its input, whether or not it has --stdin, so one loop
        // serves them all.
        AdminRun run = RunAdmin(command, "sikker9\n");
        EXPECT_EQ(run.exitCode, 1) << run.out;
        EXPECT_NE(run.err.find("is not a TOLVANE database"), std::string::npos) << run.err;
        // Compared after each command, so a change is reported under the command that made it.
        EXPECT_EQ(ReadWholeFile(other), before);
        // The commands with an output path share this one, and must refuse before they create it.
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

} // namespace
