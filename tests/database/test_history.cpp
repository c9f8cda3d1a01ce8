// The history of one ID number on both drivers: which results belong together and in
// what order, the scores of each equal to those of the single result's own lookups
// (also under a Norwegian locale), the warning on differing names and sexes, one
// statement whatever the length, a failing fetch, and the stored reliabilities.
#include "db_fixture.h"

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "database/connection.h"
#include "database/fault.h"
#include "database/history.h"
#include "database/norms.h"
#include "database/records.h"
#include "database/reliability.h"
#include "database/statement.h"
#include "instrument/scoring.h"

namespace
{

// Answers that differ from one result to the next: levels from none to many, some
// items unanswered.
std::string SpreadAnswers(int r)
{
    std::string a = "9";
    for (int i = 1; i <= 90; ++i) {
        const int v = (i * 7 + r * 5) % 11 == 0 ? 9 : (i * 13 + r * 3) % (r % 5 + 1);
        a += (char)('0' + v);
    }
    return a;
}

class HistoryTest : public DbTest
{
  protected:
    // Person `id` with ID number `szid` and one result of `mode` dated `date`; a
    // question number of 0 is a typed-in result.
    void Add(int id, const char* szid, const char* name, int sex, const char* date,
             int question = 90, int mode = 9)
    {
        char sql[512];
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, "
                      "OTHER, PASECDATA_COUNT, EXTRA2) VALUES (%d, ?, ?, %d, %d, 'Leder', '%s', "
                      "'', 0, 1)",
                      id, sex, 30 + id, date);
        const DbParam params[] = {{SQL_C_CHAR, SQL_VARCHAR, 50, (SQLPOINTER)name},
                                  {SQL_C_CHAR, SQL_VARCHAR, 50, (SQLPOINTER)szid}};
        ASSERT_TRUE(DoRunChange(sql, params, 2)) << sql;
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, "
                      "QUESTIONNUMBER, MODE) VALUES (%d, '%s', '%s', %d, %d)",
                      id, SpreadAnswers(id).c_str(), date, question, mode);
        Exec(sql);
    }
    std::vector<int> Ids(const HistoryRecord& h)
    {
        std::vector<int> ids;
        for (const HistorySession& s : h.sessions) {
            ids.push_back(s.personId);
        }
        return ids;
    }
};

TEST_P(HistoryTest, OneIdNumberByDateThenIdWithTheSingleResultsScores)
{
    LoadSampleNorms();
    Add(1, "12345", "Kari Nordmann", 2, "2024-05-01");
    Add(2, " 12345 ", "Kari Nordmann", 2, "2023-01-10", 0);
    Add(3, "12345", "Kari Nordmann", 2, "2024-05-01");
    Add(4, "123456", "Kari Nordmann", 2, "2022-01-01");
    Add(5, "12345", "Kari Nordmann", 2, "2021-06-30", 90, 1);
    Add(6, "12345  ", "Kari Nordmann", 2, "2024-01-02");
    Add(7, "", "Ola", 1, "2024-01-02");
    Add(8, "", "Per", 1, "2024-01-03");
    DoFixNorms();
    ASSERT_EQ(TakeShown(), std::vector<std::string>{});

    for (const char* locale : {"C", "nb_NO.UTF-8"}) {
        SCOPED_TRACE(locale);
        ASSERT_NE(std::setlocale(LC_ALL, locale), nullptr) << "locale missing";
        HistoryRecord h;
        ASSERT_EQ(DoReadHistory("  12345", 1, &h), 1);
        std::setlocale(LC_ALL, "C");
        // Blanks around the ID number do not part results; an interrupted result (5) and
        // a longer ID number (4) are not in; the same date goes by ID.
        EXPECT_EQ(Ids(h), (std::vector<int>{2, 6, 1, 3}));
        EXPECT_EQ(h.namesDiffer, 0);
        ASSERT_EQ(h.sessions.size(), 4u);
        EXPECT_EQ(h.sessions[0].onScreen, 0);
        EXPECT_EQ(h.sessions[1].onScreen, 1);
        EXPECT_EQ(h.sessions[0].testDate.year, 2023);
        EXPECT_EQ(h.sessions[0].testDate.day, 10);
        for (const HistorySession& s : h.sessions) {
            ScoreSet single;
            DoScore(SpreadAnswers(s.personId).c_str(), 2, &single, DoTScores);
            for (int m = 1; m <= kMeasureCount; ++m) {
                EXPECT_EQ(s.scores.m[m].t, single.m[m].t) << "result " << s.personId << " m " << m;
                EXPECT_EQ(s.scores.m[m].raw, single.m[m].raw) << "result " << s.personId;
            }
        }
    }
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});

    // Without an ID number a result stands alone: blanks are no ID number to share.
    HistoryRecord alone;
    ASSERT_EQ(DoReadHistory("   ", 8, &alone), 1);
    EXPECT_EQ(Ids(alone), std::vector<int>{8});
}

TEST_P(HistoryTest, DifferingNamesOrSexesUnderOneIdNumberAreToldAndAllShown)
{
    struct Case {
        const char* what;
        const char* secondName;
        int secondSex;
        int differ;
    };
    const Case cases[] = {
        {"same name and sex", "Kari Nordmann", 2, 0},
        {"a typing error in the name", "Kari Nordman", 2, 1},
        {"the sex differs", "Kari Nordmann", 1, 1},
    };
    int id = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string szid = "sz" + std::to_string(id);
        Add(++id, szid.c_str(), "Kari Nordmann", 2, "2024-01-01");
        Add(++id, szid.c_str(), c.secondName, c.secondSex, "2024-02-01");
        HistoryRecord h;
        ASSERT_EQ(DoReadHistory(szid.c_str(), id, &h), 1);
        EXPECT_EQ(h.sessions.size(), 2u);
        EXPECT_EQ(h.namesDiffer, c.differ);
    }
}

// The results come in one statement and the norms in one more, however many there are.
TEST_P(HistoryTest, OneStatementForTheWholeHistory)
{
    for (int sessions : {1, 7, 40}) {
        SCOPED_TRACE(sessions);
        Exec("DELETE FROM PASECDATA");
        Exec("DELETE FROM PERSONALDATA");
        for (int i = 1; i <= sessions; ++i) {
            char date[16];
            std::snprintf(date, sizeof date, "20%02d-01-01", i % 100);
            Add(i, "777", "Kari", 2, date);
        }
        TakeShown();
        DoResetDBCallCounts();
        HistoryRecord h;
        ASSERT_EQ(DoReadHistory("777", 1, &h), 1);
        EXPECT_EQ((int)h.sessions.size(), sessions);
        EXPECT_EQ(DoGetDBCallCounts().statementsAllocated, 2);
    }
}

TEST_P(HistoryTest, AFailingFetchShowsOneMessageAndReadsNothing)
{
    for (int i = 1; i <= 3; ++i) {
        Add(i, "42", "Kari", 2, "2024-01-01");
    }
    DoSetDBFetchFault(2);
    HistoryRecord h;
    EXPECT_EQ(DoReadHistory("42", 1, &h), 0);
    DoClearDBFault();
    EXPECT_TRUE(h.sessions.empty());
    EXPECT_EQ(TakeShown().size(), 1u);
}

TEST_P(HistoryTest, ReliabilitiesAreStoredReadBackAndAbsentInAnOlderDatabase)
{
    Reliabilities none;
    ASSERT_EQ(DoReadReliabilities(&none), 1);
    for (int m = 1; m <= kMeasureCount; ++m) {
        EXPECT_EQ(none.known[m], 0);
    }

    // A database made before the table: no reliabilities and no message; storing adds it.
    Exec("DROP TABLE RELIABILITY");
    ASSERT_EQ(DoReliabilityTableExists(), 0);
    ASSERT_EQ(DoReadReliabilities(&none), 1);
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
    Reliabilities in = {};
    in.known[1] = 1;
    in.r[1] = 0.875;
    in.known[12] = 1;
    in.r[12] = 0.0;
    in.known[13] = 1;
    in.r[13] = 0.987654321;
    ASSERT_TRUE(DoBeginTransaction());
    ASSERT_EQ(DoStoreReliabilities(&in, 1), 1);
    ASSERT_TRUE(DoEndTransaction(1));

    Reliabilities out;
    ASSERT_EQ(DoReadReliabilities(&out), 1);
    for (int m = 1; m <= kMeasureCount; ++m) {
        EXPECT_EQ(out.known[m], in.known[m]) << m;
        EXPECT_DOUBLE_EQ(out.r[m], in.r[m]) << m;
    }
    // A second store replaces the first whole.
    Reliabilities other = {};
    other.known[4] = 1;
    other.r[4] = 0.5;
    ASSERT_TRUE(DoBeginTransaction());
    ASSERT_EQ(DoStoreReliabilities(&other, 0), 1);
    ASSERT_TRUE(DoEndTransaction(1));
    ASSERT_EQ(DoReadReliabilities(&out), 1);
    EXPECT_EQ(out.known[1], 0);
    EXPECT_EQ(out.known[4], 1);
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Drivers, HistoryTest, testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         DriverName);

} // namespace
