// import-reliability and history: a reliability file checked whole before it replaces
// the stored ones (also in a database made before their table), and the history table
// of one ID number with the numbers that `score` gives each result alone, also under a
// Norwegian locale.
#include "tests/admin/admin_run.h"

#include <cstdlib>
#include <sstream>

#include "database/connection.h"
#include "database/reliability.h"
#include "database/statement.h"

namespace
{

// The fields of a tab-separated line.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::stringstream s(line);
    std::string field;
    // An empty field between two tabs is kept, but one after the last tab is not: "a", tab, tab,
    // "b" gives three fields, "a", tab gives one.
    while (std::getline(s, field, '\t')) {
        fields.push_back(field);
    }
    return fields;
}

// Builds the 91 answer characters of result r by a fixed rule, so that the stored row and the
// later score command get the same answers without a table. The character at 0 is 9, and items 1
// to 90 follow.
std::string Answers(int r)
{
    std::string a = "9";
    for (int i = 1; i <= 90; ++i) {
        // The modulus r % 4 + 2 lies between 2 and 5, so the digits are 0 to 4, with a 9 wherever
        // the first test hits. For r = 1, item 1 gives 18 % 13 = 5 and so (1 + 1) % 3 = 2, while
        // item 4 gives 39 % 13 = 0 and so 9.
        a += (char)('0' + ((i * 7 + r * 11) % 13 == 0 ? 9 : (i + r) % (r % 4 + 2)));
    }
    return a;
}

// Adds to the admin fixture a way to insert completed results with chosen ID, date and sex, and
// one to read the stored reliabilities. AddResult needs an open connection; Stored opens and
// closes its own, so it is called with none open.
class HistoryCommandTest : public AdminTest
{
  protected:
    // Inserts the person row and the result row that refers to it by the same id; MODE 9 marks the
    // result as completed. A question of 90 is later shown as on-screen, 0 as typed-in. The texts
    // go into the SQL as they are, so they must hold no apostrophe.
    void AddResult(int id, const char* szid, int sex, const char* date, int question)
    {
        char sql[512];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, "
                      "OTHER, PASECDATA_COUNT, EXTRA2) VALUES (%d, 'Kari', '%s', %d, 40, 'L', "
                      "'%s', '', 0, 1)",
                      id, szid, sex, date);
        ASSERT_TRUE(DoRunChange(sql, nullptr, 0));
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, "
                      "QUESTIONNUMBER, MODE) VALUES (%d, '%s', '%s', %d, 9)",
                      id, Answers(id).c_str(), date, question);
        ASSERT_TRUE(DoRunChange(sql, nullptr, 0));
    }
    Reliabilities Stored()
    {
        Connect();
        Reliabilities r;
        // EXPECT and not ASSERT, because gtest's ASSERT returns without a value and so fits only
        // void functions.
        EXPECT_EQ(DoReadReliabilities(&r), 1);
        Disconnect();
        return r;
    }
};

TEST_F(HistoryCommandTest, ImportReliabilityStoresACheckedFileAndRefusesAFaultyOneWhole)
{
    CreateDatabase();
    // An older database has no table: the import makes it.
    Connect();
    ASSERT_TRUE(DoRunChange("DROP TABLE RELIABILITY", nullptr, 0));
    Disconnect();
    const std::string file = dir + "/r.tsv";
    // One valid file with a byte-order mark, a comment, CR LF ends and an empty line. PSDI at 0 is
    // the lowest r accepted; the faults below show that 1 is already too high.
    WriteWholeFile(file, "\xEF\xBB\xBF# reliabilities of a licensed manual\r\nSOM\t0.85\r\n\r\n"
                         "O-C\t0.8\r\nPSDI\t0\r\n");
    AdminRun run = RunAdmin({"import-reliability", "--db", db, file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "3 reliabilities stored in RELIABILITY\n");
    Reliabilities r = Stored();
    // The arrays are indexed by measure number: 1 is SOM, 2 is O-C and 13 is PSDI. DEP, number 4,
    // was not in the file and must stay unknown.
    EXPECT_EQ(r.known[1] + r.known[2] + r.known[13], 3);
    EXPECT_DOUBLE_EQ(r.r[1], 0.85);
    EXPECT_DOUBLE_EQ(r.r[2], 0.8);
    EXPECT_EQ(r.known[4], 0);

    struct Fault {
        const char* text;
        const char* where;
    };
    const Fault faults[] = {
        {"SOM\t0.9\nXYZ\t0.5\n", "line 2: unknown column code \"XYZ\""},
        {"SOM\t0.9\nSOM\t0.8\n", "line 2: column SOM is given twice"},
        {"# none\nDEP\t1\n", "line 2: r must be"},
        {"DEP\t1.0\n", "line 1: r must be"},
        {"DEP\t-0.2\n", "line 1: r must be"},
        {"DEP\t0,85\n", "line 1: r must be"},
        {"DEP\t0.85x\n", "line 1: r must be"},
        {"DEP\t\n", "line 1: r must be"},
        {"DEP 0.85\n", "line 1: expected a column code, a tab and r"},
        {"DEP\t0.8\t0.7\n", "line 1: r must be"},
        {"# only comments\n\n", "no reliabilities in the file"},
    };
    for (const Fault& f : faults) {
        WriteWholeFile(file, f.text);
        // The numbers are read the same on a Norwegian desktop.
        setenv("LC_ALL", "nb_NO.UTF-8", 1);
        run = RunAdmin({"import-reliability", "--db", db, file});
        unsetenv("LC_ALL");
        EXPECT_EQ(run.exitCode, 1) << f.text;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(f.where), std::string::npos) << f.text << run.err;
        // SOM must still be the 0.85 of the first import after each refused file.
        EXPECT_DOUBLE_EQ(Stored().r[1], 0.85) << "changed by " << f.text;
    }
}

TEST_F(HistoryCommandTest, HistoryPrintsEachResultWithTheNumbersOfScoringItAlone)
{
    CreateDatabase();
    Connect();
    // The IDs are not in date order, so sorting by ID would give another table than sorting by
    // date. Result 2 has a space after its ID number and must still be found; result 4 belongs to
    // someone else and must not.
    AddResult(1, "19 05 1980", 2, "2024-03-01", 90);
    AddResult(2, "19 05 1980 ", 2, "2023-11-15", 0);
    AddResult(3, "19 05 1980", 2, "2024-06-20", 90);
    AddResult(4, "other", 1, "2024-01-01", 90);
    Disconnect();
    setenv("LC_ALL", "nb_NO.UTF-8", 1);
    AdminRun run = RunAdmin({"history", "--db", db, "19 05 1980"});
    unsetenv("LC_ALL");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 4u) << run.out;
    EXPECT_EQ(lines[0], "DATE\tRESULT_ID\tMODE\tT_SOM\tT_O-C\tT_INT\tT_DEP\tT_ANG\tT_FIE\tT_FOB\t"
                        "T_PAR\tT_PSY\tT_GSI\tT_PST\tT_PSDI\tR_SOM\tR_O-C\tR_INT\tR_DEP\tR_ANG\t"
                        "R_FIE\tR_FOB\tR_PAR\tR_PSY\tR_GSI\tR_PST\tR_PSDI");
    // Result IDs by date, oldest first.
    const int order[] = {2, 1, 3};
    const char* dates[] = {"2023-11-15", "2024-03-01", "2024-06-20"};
    const char* modes[] = {"typed-in", "on-screen", "on-screen"};
    // The measure number behind each of the 12 columns; 10 has no column in the history table.
    const int measures[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
    for (int n = 0; n < 3; ++n) {
        const std::vector<std::string> f = Fields(lines[1 + n]);
        // 3 leading fields, 12 T-scores and 12 raw scores make 27.
        ASSERT_EQ(f.size(), 27u) << lines[1 + n];
        EXPECT_EQ(f[0], dates[n]);
        EXPECT_EQ(f[1], std::to_string(order[n]));
        EXPECT_EQ(f[2], modes[n]);
        // score prints per measure: number, code, sum, answered, positive, raw, key, T ...
        AdminRun alone = RunAdmin({"score", "--sex", "2", "--db", db, Answers(order[n])});
        ASSERT_EQ(alone.exitCode, 0) << alone.err;
        const std::vector<std::string> scored = Lines(alone.out);
        for (int k = 0; k < 12; ++k) {
            // Measure n is on line n - 1 of the score output. For k = 9 the measure is 11, read
            // from scored[10] and compared with the history fields 12 (T_GSI) and 24 (R_GSI).
            const std::vector<std::string> s = Fields(scored[(size_t)measures[k] - 1]);
            EXPECT_EQ(f[3 + (size_t)k], s[7]) << "T of column " << k + 1 << " in " << lines[1 + n];
            // Compared as text: history ran under the Norwegian locale and score did not, so a
            // decimal comma in either would fail here.
            EXPECT_EQ(f[15 + (size_t)k], s[5]) << "raw of column " << k + 1;
        }
    }

    // A person of another sex under the same ID number: still shown, and told.
    Connect();
    AddResult(5, "19 05 1980", 1, "2024-07-01", 90);
    Disconnect();
    run = RunAdmin({"history", "--db", db, "19 05 1980"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Lines(run.out).size(), 5u);
    EXPECT_NE(run.err.find("names or sexes differ under this ID number"), std::string::npos)
        << run.err;

    // An ID number that nobody has, and none at all.
    run = RunAdmin({"history", "--db", db, "19 05 198"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("no completed result has that ID number"), std::string::npos) << run.err;
    run = RunAdmin({"history", "--db", db, "  "});
    EXPECT_EQ(run.exitCode, 2);

    // The read is logged, naming the latest result's person and no patient data.
    Connect();
    // One row for each of the two successful runs: result 3 had the latest date in the first,
    // result 5 in the second. The two refused runs add no row.
    EXPECT_EQ(
        Query("SELECT PERSON_ID FROM ACCESSLOG WHERE ACTION = 'history-viewed' ORDER BY ID", 1),
        (std::vector<std::vector<int>>{{3}, {5}}));
    Disconnect();
}

} // namespace
