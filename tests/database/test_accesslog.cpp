// The access log on both drivers: a row per action with the login's user and its
// outcome, a change and its row as one, no patient data in any column, the start-up
// addition to and upgrade of an older database, and the statements kept the same as the
// schema's.
#include "db_fixture.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "database/accesslog.h"
#include "database/connection.h"
#include "database/fault.h"
#include "database/records.h"
#include "database/statement.h"

namespace
{

// Texts that must never reach the log: each is unique so a search cannot miss it.
constexpr const char* kMarkerName = "NAVNMARKOR";
constexpr const char* kMarkerSzid = "IDMARKOR42";
constexpr const char* kMarkerOther = "MERKNADMARKOR";
constexpr const char* kMarkerLeader = "LEDERMARKOR";

PersonRecord MarkedPerson()
{
    PersonRecord p = {};
    std::strcpy(p.NAME, kMarkerName);
    std::strcpy(p.SZID, kMarkerSzid);
    std::strcpy(p.OTHER, kMarkerOther);
    std::strcpy(p.TESTLEADER, kMarkerLeader);
    p.SEX = 1;
    p.AGE = 40;
    return p;
}

ResultRecord AnsweredResult()
{
    ResultRecord r = {};
    r.answers[0] = '0';
    for (int i = 1; i <= 90; ++i) {
        r.answers[i] = (char)('0' + (i * 7) % 5);
    }
    r.answers[91] = '\0';
    r.questionNumber = 90;
    return r;
}

class AccessLogTest : public DbTest
{
  protected:
    void SetUp() override
    {
        DbTest::SetUp();
        DoEnsureAccessLog("no log", "old log");
        DoSetAccessLogUser("anna");
    }

    // The rows in ID order as "USER|ACTION|PERSON|DETAIL" (PERSON empty for NULL).
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        char user[201], action[21], detail[401];
        int32_t person = 0;
        SQLLEN userInd = 0, actionInd = 0, personInd = 0, detailInd = 0;
        const DbColumn columns[] = {{SQL_C_CHAR, user, sizeof user, &userInd},
                                    {SQL_C_CHAR, action, sizeof action, &actionInd},
                                    {SQL_C_SLONG, &person, 0, &personInd},
                                    {SQL_C_CHAR, detail, sizeof detail, &detailInd}};
        SQLHSTMT stmt = DoOpenQuery(
            "SELECT USERID, ACTION, PERSON_ID, DETAIL FROM ACCESSLOG ORDER BY ID", columns, 4);
        EXPECT_TRUE(stmt != SQL_NULL_HSTMT);
        while (DoFetchRow(stmt) == SQL_SUCCESS) {
            DoFixReadText(user, sizeof user, userInd);
            DoFixReadText(action, sizeof action, actionInd);
            DoFixReadText(detail, sizeof detail, detailInd);
            rows.push_back(std::string(user) + "|" + action + "|" +
                           (personInd == SQL_NULL_DATA ? "" : std::to_string(person)) + "|" +
                           detail);
        }
        DoFinishQuery(stmt);
        return rows;
    }
};

TEST_P(AccessLogTest, EachActionLeavesOneRowWithTheUserAndThePerson)
{
    PersonRecord p = MarkedPerson();
    ResultRecord r = AnsweredResult();
    ASSERT_EQ(DoStoreNewResult(&p, &r, "on screen"), 1);
    ASSERT_EQ(DoWriteAccessLog(kLogResultViewed, p.ID, nullptr), 1);
    ASSERT_EQ(DoWriteAccessLogAs("ukjent", kLogLoginRefused, kLogNoPerson, "unknown user"), 1);
    ASSERT_EQ(DoDeletePerson(p.ID), 1);
    const std::string id = std::to_string(p.ID);
    const std::vector<std::string> expected = {
        "anna|result-stored|" + id + "|on screen",
        "anna|result-viewed|" + id + "|",
        "ukjent|login-refused||unknown user",
        "anna|person-deleted|" + id + "|",
    };
    EXPECT_EQ(Rows(), expected);
    EXPECT_EQ(QueryInt("SELECT MIN(ID) FROM ACCESSLOG"), 1);
    EXPECT_EQ(QueryInt("SELECT MAX(ID) FROM ACCESSLOG"), 4);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG WHERE LOGTIME LIKE '20__-__-__ __:__:__'"),
              4);
    EXPECT_TRUE(TakeShown().empty());
}

// A store or delete whose log row cannot be written is not done: exactly one message,
// no person, no result, no row.
TEST_P(AccessLogTest, AChangeWhoseRowFailsIsNotDone)
{
    // An SQLite file inserts the row itself; a server writes it through the function.
    const char* step =
        GetParam() == Driver::PostgreSQL ? "SELECT ACCESSLOG_WRITE" : "INSERT INTO ACCESSLOG";
    PersonRecord p = MarkedPerson();
    ResultRecord r = AnsweredResult();
    DoSetDBFault(0, step);
    EXPECT_EQ(DoStoreNewResult(&p, &r, "on screen"), 0);
    DoClearDBFault();
    EXPECT_EQ(TakeShown().size(), 1u);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 0);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG"), 0);
    EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), 0);

    ASSERT_EQ(DoStoreNewResult(&p, &r), 1);
    DoSetDBFault(0, step);
    EXPECT_EQ(DoDeletePerson(p.ID), 0);
    DoClearDBFault();
    EXPECT_EQ(TakeShown().size(), 1u);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG"), 1) << "only the store's row";
}

// An action that failed is logged as failed, one that succeeded as done.
TEST_P(AccessLogTest, EachRowSaysWhetherItsActionSucceeded)
{
    ASSERT_EQ(DoWriteAccessLogOutcome(kLogBackup, kLogNoPerson, "kopi.mdb", 0), 1);
    ASSERT_EQ(DoWriteAccessLogOutcome(kLogBackup, kLogNoPerson, "kopi.mdb", 1), 1);
    ASSERT_EQ(DoWriteAccessLog(kLogResultViewed, 3, nullptr), 1);
    EXPECT_EQ(QueryInt("SELECT SUCCEEDED FROM ACCESSLOG WHERE ID = 1"), 0);
    EXPECT_EQ(QueryInt("SELECT SUCCEEDED FROM ACCESSLOG WHERE ID = 2"), 1);
    EXPECT_EQ(QueryInt("SELECT SUCCEEDED FROM ACCESSLOG WHERE ID = 3"), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG WHERE DETAIL = 'kopi.mdb'"), 2)
        << "the detail stays as it was given";
}

TEST_P(AccessLogTest, NoColumnHoldsPatientData)
{
    PersonRecord p = MarkedPerson();
    ResultRecord r = AnsweredResult();
    ASSERT_EQ(DoStoreNewResult(&p, &r, "manual entry"), 1);
    ASSERT_EQ(DoWriteAccessLog(kLogResultViewed, p.ID, nullptr), 1);
    ASSERT_EQ(DoDeletePerson(p.ID), 1);
    const std::string answers(r.answers + 1, 90);
    for (const std::string& row : Rows()) {
        for (const char* marker : {kMarkerName, kMarkerSzid, kMarkerOther, kMarkerLeader}) {
            EXPECT_EQ(row.find(marker), std::string::npos) << row;
        }
        EXPECT_EQ(row.find(answers.substr(0, 20)), std::string::npos) << row;
    }
}

// The log as the program made it before rows said whether their action succeeded: no
// SUCCEEDED or DBROLE, numbered on a server by a counter row, with three rows.
void MakeOlderLog(Driver driver)
{
    ASSERT_TRUE(DoRunChange("DROP TABLE ACCESSLOG", nullptr, 0));
    ASSERT_TRUE(DoRunChange("DROP TABLE IF EXISTS ACCESSLOGCOUNTER", nullptr, 0));
    if (driver == Driver::PostgreSQL) {
        ASSERT_TRUE(DoRunChange("DROP FUNCTION ACCESSLOG_WRITE(VARCHAR, VARCHAR, VARCHAR, "
                                "VARCHAR, INTEGER, INTEGER)",
                                nullptr, 0));
        ASSERT_TRUE(DoRunChange("DROP SEQUENCE ACCESSLOG_ID_SEQ", nullptr, 0));
    }
    for (const char* sql : {
             "CREATE TABLE ACCESSLOG ( ID INTEGER NOT NULL PRIMARY KEY, LOGTIME VARCHAR(19) NOT "
             "NULL, HOST VARCHAR(64), USERID VARCHAR(50), ACTION VARCHAR(20) NOT NULL, "
             "PERSON_ID INTEGER, DETAIL VARCHAR(100) )",
             "CREATE TABLE ACCESSLOGCOUNTER ( LOGNOW INTEGER NOT NULL )",
             "INSERT INTO ACCESSLOGCOUNTER (LOGNOW) VALUES (3)",
             "INSERT INTO ACCESSLOG (ID, LOGTIME, ACTION) VALUES (1, '2025-01-01 08:00:00', "
             "'login')",
             "INSERT INTO ACCESSLOG (ID, LOGTIME, ACTION) VALUES (2, '2025-01-01 08:01:00', "
             "'backup')",
             "INSERT INTO ACCESSLOG (ID, LOGTIME, ACTION) VALUES (3, '2025-01-01 08:02:00', "
             "'export')",
         }) {
        ASSERT_TRUE(DoRunChange(sql, nullptr, 0)) << sql;
    }
}

// An older database gets the log at start-up, its other tables untouched; one that
// cannot take it gives one message, and the program goes on without a log.
TEST_P(AccessLogTest, StartUpAddsTheLogToADatabaseWithoutOne)
{
    PersonRecord p = MarkedPerson();
    ResultRecord r = AnsweredResult();
    ASSERT_EQ(DoStoreNewResult(&p, &r), 1);
    auto dropLog = [this] {
        Exec("DROP TABLE ACCESSLOG");
        if (GetParam() == Driver::PostgreSQL) {
            Exec("DROP FUNCTION ACCESSLOG_WRITE(VARCHAR, VARCHAR, VARCHAR, VARCHAR, INTEGER, "
                 "INTEGER)");
            Exec("DROP SEQUENCE ACCESSLOG_ID_SEQ");
        }
    };
    dropLog();
    TakeShown();
    EXPECT_EQ(DoEnsureAccessLog("no log", "old log"), 1);
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG"), 0);
    ASSERT_EQ(DoWriteAccessLog(kLogResultViewed, p.ID, nullptr), 1);
    EXPECT_EQ(QueryInt("SELECT ID FROM ACCESSLOG WHERE SUCCEEDED = 1"), 1);
    // Present already: nothing is made twice.
    EXPECT_EQ(DoEnsureAccessLog("no log", "old log"), 1);
    EXPECT_TRUE(TakeShown().empty());

    dropLog();
    TakeShown();
    DoSetDBFault(0, "CREATE TABLE ACCESSLOG");
    EXPECT_EQ(DoEnsureAccessLog("Tilgangsloggen mangler", "old log"), 0);
    DoClearDBFault();
    std::vector<std::string> shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Tilgangsloggen mangler", 0), 0u) << shown[0];
    // Without a log the program stores and deletes as it did before.
    PersonRecord q = MarkedPerson();
    EXPECT_EQ(DoStoreNewResult(&q, &r), 1);
    EXPECT_EQ(DoDeletePerson(q.ID), 1);
    EXPECT_TRUE(TakeShown().empty());
}

// An older log gains its columns (and on a server the function and the sequence, which
// goes on after the counter); where it cannot, one message, and rows go on as that log
// takes them, a failed action still never reading as done.
TEST_P(AccessLogTest, StartUpBringsAnOlderLogUpToDate)
{
    MakeOlderLog(GetParam());
    TakeShown();
    EXPECT_EQ(DoEnsureAccessLog("no log", "old log"), 1);
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_EQ(DoAccessLogHasOutcome(), 1);
    ASSERT_EQ(DoWriteAccessLogOutcome(kLogBackup, kLogNoPerson, "kopi.mdb", 0), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG"), 4) << "the older rows are kept";
    EXPECT_EQ(QueryInt("SELECT ID FROM ACCESSLOG WHERE SUCCEEDED = 0"), 4);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG WHERE SUCCEEDED IS NULL"), 3);
    EXPECT_EQ(DoEnsureAccessLog("no log", "old log"), 1);
    EXPECT_TRUE(TakeShown().empty()) << "an up-to-date log is left alone";

    MakeOlderLog(GetParam());
    TakeShown();
    DoSetDBFault(0, "ALTER TABLE ACCESSLOG");
    EXPECT_EQ(DoEnsureAccessLog("no log", "Tilgangsloggen er eldre"), 1);
    DoClearDBFault();
    std::vector<std::string> shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].rfind("Tilgangsloggen er eldre", 0), 0u) << shown[0];
    EXPECT_EQ(DoAccessLogHasOutcome(), 0);
    PersonRecord p = MarkedPerson();
    ResultRecord r = AnsweredResult();
    ASSERT_EQ(DoStoreNewResult(&p, &r, "on screen"), 1);
    ASSERT_EQ(DoWriteAccessLogOutcome(kLogBackup, kLogNoPerson, "kopi.mdb", 0), 1);
    EXPECT_TRUE(TakeShown().empty());
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG WHERE ID = 4 AND DETAIL = 'on screen'"), 1);
    EXPECT_EQ(
        QueryInt("SELECT COUNT(*) FROM ACCESSLOG WHERE ID = 5 AND DETAIL = 'failed; kopi.mdb'"), 1);
}

// The start-up addition runs the schema's own statements.
TEST(AccessLogSchema, StartUpStatementsAreTheSchemas)
{
    std::ifstream in(TOLVANE_SCHEMA_SQL);
    std::stringstream whole;
    whole << in.rdbuf();
    std::string text;
    for (std::string line; std::getline(whole, line);) {
        if (line.rfind("--", 0) != 0) {
            text += line + " ";
        }
    }
    auto squeeze = [](std::string s) {
        std::string out;
        for (char c : s) {
            if (c == ' ' || c == '\n' || c == '\t') {
                if (!out.empty() && out.back() != ' ') {
                    out += ' ';
                }
            } else {
                out += c;
            }
        }
        while (!out.empty() && out.back() == ' ') {
            out.pop_back();
        }
        return out;
    };
    std::vector<std::string> fromSchema;
    size_t start = 0;
    for (size_t semi; (semi = text.find(';', start)) != std::string::npos; start = semi + 1) {
        std::string statement = squeeze(text.substr(start, semi - start));
        if (statement.find("ACCESSLOG") != std::string::npos) {
            fromSchema.push_back(statement);
        }
    }
    ASSERT_EQ((int)fromSchema.size(), kAccessLogSchemaCount);
    for (int i = 0; i < kAccessLogSchemaCount; i++) {
        EXPECT_EQ(squeeze(kAccessLogSchema[i]), fromSchema[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Drivers, AccessLogTest,
                         testing::Values(Driver::SQLite, Driver::PostgreSQL), DriverName);

} // namespace
