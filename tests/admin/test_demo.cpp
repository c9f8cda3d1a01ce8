// demo: the example results of data/demo-results.tsv, stored into a new database and
// scored as the result view scores them, give the T-scores of data/demo-expected.tsv;
// a database with persons, or a faulty file, is refused and left as it was.
#include "tests/admin/admin_run.h"

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "database/norms.h"
#include "database/records.h"
#include "instrument/instrument.h"
#include "instrument/scoring.h"

namespace
{

const std::string kResults = std::string(TOLVANE_DATA_DIR) + "/demo-results.tsv";

// The profile's columns as measures, in the order of the expected table.
const int kProfileMeasures[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
constexpr int kProfileCount = 12;

struct Expected {
    std::string szid, date;
    int t[kProfileCount];
    std::string flagged; // the flagged codes joined by ",", "-" for none
};

std::vector<Expected> ReadExpected()
{
    std::vector<Expected> rows;
    std::istringstream in(ReadWholeFile(std::string(TOLVANE_DATA_DIR) + "/demo-expected.tsv"));
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        if (header) {
            header = false;
            continue;
        }
        std::istringstream cells(line);
        Expected e;
        std::getline(cells, e.szid, '\t');
        std::getline(cells, e.date, '\t');
        for (int& t : e.t) {
            std::string cell;
            std::getline(cells, cell, '\t');
            t = std::atoi(cell.c_str());
        }
        std::getline(cells, e.flagged, '\t');
        rows.push_back(e);
    }
    return rows;
}

std::string FlaggedCodes(const ScoreSet& set)
{
    std::string codes;
    for (int m : kProfileMeasures) {
        if (Flagged(&set, m)) {
            codes += (codes.empty() ? "" : ",") + std::string(MeasureCode(m));
        }
    }
    return codes.empty() ? "-" : codes;
}

class DemoTest : public AdminTest
{
  protected:
    // What a refused run must leave as it was.
    std::vector<int> Snapshot()
    {
        Connect();
        std::vector<int> counts = {QueryOne("SELECT COUNT(*) FROM PERSONALDATA"),
                                   QueryOne("SELECT COUNT(*) FROM PASECDATA"),
                                   QueryOne("SELECT COUNT(*) FROM ACCESSLOG"),
                                   QueryOne("SELECT IDNOW FROM IDCOUNTER")};
        Disconnect();
        return counts;
    }
};

} // namespace

// Each example read back from the database and scored by the result view's path, with
// the decimal comma of a Norwegian desktop as well as without: the T-scores and flagged
// columns the data file was made for, and one access-log row saying how it was answered.
TEST_F(DemoTest, StoredExamplesScoreToTheTableTheyWereMadeFor)
{
    const std::vector<Expected> expected = ReadExpected();
    ASSERT_GE(expected.size(), 9u);
    for (const char* locale : {"C", "nb_NO.UTF-8"}) {
        SCOPED_TRACE(locale);
        const std::string sub = dir + "/" + locale;
        std::filesystem::create_directory(sub);
        ASSERT_EQ(RunAdmin({"create-db", sub}).exitCode, 0);
        setenv("LC_ALL", locale, 1);
        AdminRun run = RunAdmin({"demo", "--db", sub, kResults});
        unsetenv("LC_ALL");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(Lines(run.out).size(), expected.size()) << run.out;

        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr);
        Connect(sub + "/TOLVANE.mdb");
        DoFixNorms();
        for (const Expected& e : expected) {
            SCOPED_TRACE(e.szid + " " + e.date);
            const std::string where =
                "FROM PERSONALDATA WHERE SZID = '" + e.szid + "' AND PDDATE = '" + e.date + "'";
            ASSERT_EQ(QueryOne(("SELECT COUNT(*) " + where).c_str()), 1);
            const int id = QueryOne(("SELECT ID " + where).c_str());
            PersonRecord person = {};
            ResultRecord result = {};
            ASSERT_EQ(DoReadPD(id, &person), 1);
            ASSERT_EQ(DoReadPASEC(id, 0, &result), 1);
            EXPECT_EQ(result.resultMode, 9);
            ScoreSet set;
            DoScore(result.answers, person.SEX, &set, DoTScores);
            for (int k = 0; k < kProfileCount; k++) {
                EXPECT_EQ(set.m[kProfileMeasures[k]].t, e.t[k]) << MeasureCode(kProfileMeasures[k]);
            }
            EXPECT_EQ(FlaggedCodes(set), e.flagged);
            const std::string how =
                result.questionNumber == kItemCount ? "on screen" : "manual entry";
            EXPECT_EQ(QueryOne(("SELECT COUNT(*) FROM ACCESSLOG WHERE ACTION = 'result-stored' AND "
                                "DETAIL = '" +
                                how + "' AND PERSON_ID = " + std::to_string(id))
                                   .c_str()),
                      1);
        }
        EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM PERSONALDATA"), (int)expected.size());
        EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ACCESSLOG WHERE ACTION = 'result-stored'"),
                  (int)expected.size());
        Disconnect();
        std::setlocale(LC_ALL, "C");
    }
}

// A database that holds a person, and every kind of fault in the file: exit 1, one line
// on standard error naming the fault, nothing printed, and the database unchanged.
TEST_F(DemoTest, APersonInTheDatabaseOrAFaultInTheFileStoresNothing)
{
    CreateDatabase();
    const std::string header =
        "# a comment\nNAME\tSZID\tSEX\tAGE\tTESTLEADER\tOTHER\tDATE\tHOW\tANSWERS\n";
    auto row = [](const std::string& sex, const std::string& date, const std::string& how,
                  const std::string& answers) {
        return "Eksempel A\tEKSEMPEL-A\t" + sex + "\t40\tDemo\t\t" + date + "\t" + how + "\t" +
               answers + "\n";
    };
    const std::string good = row("1", "2025-01-06", "on screen", "9" + std::string(90, '1'));
    const std::string file = dir + "/examples.tsv";

    WriteWholeFile(file, header + good);
    ASSERT_EQ(RunAdmin({"demo", "--db", dir, file}).exitCode, 0);
    const std::vector<int> before = Snapshot();
    ASSERT_EQ(before[0], 1);

    struct Case {
        std::string text;
        const char* says;
        const char* db; // the database to run on: with its one person, or a new one
    };
    const std::string fresh = dir + "/fresh";
    const Case cases[] = {
        {header + row("2", "2025-02-03", "on screen", "9" + std::string(90, '2')), "holds persons",
         "full"},
        {"NAME\tSZID\n" + good, "line 1", "new"},
        {header + good.substr(0, good.rfind('\t')) + "\n", "line 3", "new"},
        {header + good + "extra\t" + good, "line 4", "new"},
        {header + row("3", "2025-01-06", "on screen", "9" + std::string(90, '1')),
         "line 3: not a value the program writes for SEX", "new"},
        {header + row("1", "2025-02-30", "on screen", "9" + std::string(90, '1')),
         "line 3: not a value the program writes for DATE", "new"},
        {header + row("1", "2025-01-06", "by phone", "9" + std::string(90, '1')),
         "line 3: not a value the program writes for HOW", "new"},
        {header + row("1", "2025-01-06", "on screen", "9" + std::string(89, '1') + "5"),
         "line 3: not a value the program writes for ANSWERS", "new"},
        {header + good + row("1", "2025-01-06", "manual entry", "9" + std::string(90, '1')),
         "line 4: the same person", "new"},
        {header, "no example results", "new"},
        {header + good.substr(0, good.size() - 1) + "\r\n", "line 3", "new"},
        {header + good.substr(0, good.size() - 1), "line 3", "new"},
    };
    std::filesystem::create_directory(fresh);
    ASSERT_EQ(RunAdmin({"create-db", fresh}).exitCode, 0);
    Connect(fresh + "/TOLVANE.mdb");
    const int freshLog = QueryOne("SELECT COUNT(*) FROM ACCESSLOG");
    Disconnect();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        WriteWholeFile(file, c.text);
        const bool full = std::string(c.db) == "full";
        AdminRun run = RunAdmin({"demo", "--db", full ? dir : fresh, file});
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("nothing was stored"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_EQ(Snapshot(), before);
    Connect(fresh + "/TOLVANE.mdb");
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    EXPECT_EQ(QueryOne("SELECT IDNOW FROM IDCOUNTER"), 0);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM ACCESSLOG"), freshLog);
    Disconnect();
}
