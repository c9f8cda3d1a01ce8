// The statement path on both drivers: the finishing rule, the fault-injection point,
// changes that match no row, the two variants of the error display, and the script
// runner.
#include "db_fixture.h"

#include "database/connection.h"
#include "database/errors.h"
#include "database/fault.h"
#include "database/norms.h"
#include "database/records.h"
#include "database/sql_script.h"
#include "database/statement.h"
#include "database/users.h"
#include "platform/seam_script.h"

#include <cstring>
#include <functional>

// Each operation's first call fails: exactly one message (the driver's own), nothing
// after the failing call runs, the statement is released, and the failure value comes
// back.
TEST_P(DbTest, FailingFirstCallShowsOneMessageAndRunsNothingAfterIt)
{
    PersonRecord person = {};
    ResultRecord result = {};
    NormRow row;
    struct Case {
        const char* name;
        std::function<int()> run;
        int expected;
    };
    const Case cases[] = {
        {"DoReadPD", [&] { return DoReadPD(1, &person); }, 0},
        {"DoReadPASEC", [&] { return DoReadPASEC(1, 1, &result); }, 0},
        {"DoReadNorm", [&] { return DoReadNorm(0.0, -9, 2, &row); }, 0},
        {"DoDeletePD", [&] { return DoDeletePD(1); }, 0},
        {"CheckUserPassword", [&] { return CheckUserPassword("anna", "secret"); }, 0},
        {"DoNextPersonID", [&] { return (int)DoNextPersonID(); }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoResetDBCallCounts();
        DoSetDBFault(1, nullptr);
        EXPECT_EQ(c.run(), c.expected);
        std::vector<std::string> shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0], "");
        DbCallCounts counts = DoGetDBCallCounts();
        EXPECT_EQ(counts.faultsInjected, 1);
        EXPECT_EQ(counts.executes, 1);
        EXPECT_EQ(counts.binds, 0);
        EXPECT_EQ(counts.fetches, 0);
        EXPECT_EQ(counts.statementsAllocated, counts.statementsReleased);
    }
    // The counter did not move.
    EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), 0);
}

// An UPDATE or DELETE that matches no row is success and shows nothing.
TEST_P(DbTest, ChangeMatchingNoRowIsSuccess)
{
    EXPECT_EQ(DoDeletePD(4711), 1);
    EXPECT_EQ(DoDeletePASEC(4711), 1);
    EXPECT_EQ(DoFixNorms(), 1);
    EXPECT_EQ(DoFixNorms(), 1); // the second run finds the rows already corrected
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}

// A fetch that finds no row has no driver text: the program shows it empty, the module
// shows its own text; the boxes go to the owner that was set.
TEST_P(DbTest, EmptyDriverTextByVariant)
{
    PersonRecord person = {};
    HWND owner = reinterpret_cast<HWND>(0x5a5a);
    struct Case {
        int variant;
        HWND owner;
        const char* text;
    };
    const Case cases[] = {
        {kDBErrorMainProgram, owner, ""},
        {kDBErrorModule, nullptr, "Error i databasanrop."},
        {kDBErrorModule, owner, "Error i databasanrop."},
    };
    for (const Case& c : cases) {
        DoSetDBErrorVariant(c.variant);
        DoSetDBErrorOwner(c.owner);
        size_t before = ScriptedMessageBoxes().size();
        EXPECT_EQ(DoReadPD(99, &person), 0);
        const std::vector<MessageBoxRecord>& boxes = ScriptedMessageBoxes();
        ASSERT_EQ(boxes.size(), before + 1);
        EXPECT_EQ(boxes.back().text, c.text);
        EXPECT_EQ(boxes.back().caption, "TOLVANE");
        EXPECT_EQ(boxes.back().owner, c.owner);
        EXPECT_EQ(MessageBoxButtons(boxes.back().type), MB_OK);
    }
}

// A driver message is shown unchanged in the module as well.
TEST_P(DbTest, DriverTextIsShownInBothVariants)
{
    for (int variant : {kDBErrorMainProgram, kDBErrorModule}) {
        DoSetDBErrorVariant(variant);
        EXPECT_EQ(DoRunChange("UPDATE NO_SUCH_TABLE SET X = 1", nullptr, 0), 0);
        std::vector<std::string> shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        std::string lower = shown[0];
        for (char& ch : lower) {
            ch = (char)tolower((unsigned char)ch);
        }
        EXPECT_NE(lower.find("no_such_table"), std::string::npos) << shown[0];
    }
}

// A fault chosen by text fails that statement only; the ones before and after run.
TEST_P(DbTest, FaultByTextHitsOnlyThatStatement)
{
    DoSetDBFault(0, "NORMER_ZADOV");
    EXPECT_EQ(DoFixNorms(), 0);
    EXPECT_EQ(TakeShown().size(), 1u);
    DoClearDBFault();
    // The two corrections of NORMER ran; the one of NORMER_ZADOV did not.
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM NORMER WHERE RAW = 2.38"), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM NORMER WHERE RAW = 2.58"), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM NORMER_ZADOV WHERE RAW = 2.39"), 1);
}

// The second correction runs only when the first succeeded; the third regardless.
TEST_P(DbTest, FixNormsStepsAfterAFailure)
{
    DoSetDBFault(1, nullptr);
    EXPECT_EQ(DoFixNorms(), 0);
    EXPECT_EQ(TakeShown().size(), 1u);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM NORMER WHERE RAW = 2.59"), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM NORMER_ZADOV WHERE RAW = 2.38 AND GRUPP = 'Kvinder'"),
              1);
}

// Every statement is released, also across many operations (the connection would
// otherwise grow without bound).
TEST_P(DbTest, EveryStatementIsReleased)
{
    PersonRecord person = {};
    ResultRecord result = {};
    NormRow row;
    DoResetDBCallCounts();
    for (int i = 0; i < 20; ++i) {
        // Found or not, every read releases its statement.
        (void)DoReadPD(i, &person);
        (void)DoReadPASEC(i, 1, &result);
        DoReadNorm(0.0, -9, 1, &row);
        DoReadNorm(-9.0, 5, 2, &row);
    }
    DbCallCounts counts = DoGetDBCallCounts();
    EXPECT_EQ(counts.statementsAllocated, 80);
    EXPECT_EQ(counts.statementsReleased, 80);
}

// The script splitter ends a statement only at a ";" outside quotes, and a "--" only
// starts a comment outside them.
TEST(SqlScript, SplitsAtSemicolonsOutsideQuotes)
{
    struct Case {
        const char* text;
        std::vector<std::string> statements;
    };
    const Case cases[] = {
        {"CREATE TABLE A (X INTEGER);\nINSERT INTO A VALUES (1);\n",
         {"CREATE TABLE A (X INTEGER)", "INSERT INTO A VALUES (1)"}},
        {"INSERT INTO T VALUES ('a;b');", {"INSERT INTO T VALUES ('a;b')"}},
        {"INSERT INTO T VALUES ('it''s; -- no comment');",
         {"INSERT INTO T VALUES ('it''s; -- no comment')"}},
        {"-- only a comment; still a comment\n  ;\n;", {}},
        {"SELECT 1 -- the rest; of the line\n;SELECT 2", {"SELECT 1", "SELECT 2"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> statements;
        DoSplitSqlText(c.text, &statements);
        EXPECT_EQ(statements, c.statements) << c.text;
    }
}

// A script that fails part-way changes nothing.
TEST_P(DbTest, FailingScriptIsRolledBack)
{
    char path[512];
    snprintf(path, sizeof path, "%s/bad.sql", dir_.c_str());
    FILE* f = fopen(path, "w");
    fputs("-- two good statements, then a bad one\nCREATE TABLE EXTRA_A (X INTEGER);\n"
          "INSERT INTO EXTRA_A (X)\n  VALUES (1);\nINSERT INTO NO_SUCH_TABLE VALUES (2);\n",
          f);
    fclose(f);
    EXPECT_EQ(DoRunSqlScript(path), 0);
    EXPECT_EQ(TakeShown().size(), 1u);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM EXTRA_A"), -999);
    EXPECT_EQ(TakeShown().size(), 1u); // the table is not there
}

// Each kind of call can be made to fail, with a diagnostic of the driver manager or the
// driver: one message that is not empty, the failure value, and nothing stored.
TEST_P(DbTest, EveryCallKindCanFail)
{
    PersonRecord person = {};
    ResultRecord result = {};
    memset(result.answers, '1', 91);
    struct Case {
        const char* name;
        int kind;
        std::function<int()> run;
    };
    const Case cases[] = {
        {"fetch", kDBFaultFetch, [&] { return DoReadPD(100, &person); }},
        {"commit of a store", kDBFaultCommit,
         [&] {
             PersonRecord p = {};
             strcpy(p.NAME, "Kari");
             return DoStoreNewResult(&p, &result);
         }},
        {"commit after a query", kDBFaultCommit,
         [&] { return CheckUserPassword("anna", "secret") == 9 ? 1 : 0; }},
        {"connect", kDBFaultConnect, [&] { return DoConnectDB(connect_.c_str()); }},
    };
    Exec("INSERT INTO PERSONALDATA (ID, NAME, SEX) VALUES (100, 'Per', 1)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DoResetDBCallCounts();
        DoSetDBCallFault(c.kind, 1, 0);
        EXPECT_EQ(c.run(), 0);
        DoClearDBFault();
        EXPECT_EQ(DoGetDBCallCounts().faultsInjected, 1);
        std::vector<std::string> shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0], "");
        if (DoGetDBConnection() == SQL_NULL_HDBC) {
            Reconnect();
        }
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 1);
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 0);
        EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), 0);
    }
}

// A rollback that fails is tried again: the transaction is undone, not committed by
// the return to auto-commit, and the one message is the first failure's.
TEST_P(DbTest, FailedRollbackNeverCommits)
{
    PersonRecord p = {};
    strcpy(p.NAME, "Kari");
    ResultRecord r = {};
    memset(r.answers, '1', 91);
    DoSetDBCallFault(kDBFaultStatement, 3, 1); // the person insert, then its rollback
    EXPECT_EQ(DoStoreNewResult(&p, &r), 0);
    EXPECT_EQ(DoGetDBCallCounts().faultsInjected, 2);
    EXPECT_EQ(TakeShown().size(), 1u);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), 0);
}

// Transactions do not nest: the inner begin is refused with a programming-error
// message, and the outer transaction ends in a rollback instead of a commit of half. A
// debug build stops at the contract's assertion instead.
TEST_P(DbTest, NestedTransactionIsRefused)
{
    ASSERT_EQ(DoBeginTransaction(), 1);
    Exec("UPDATE IDCOUNTER SET IDNOW = 5");
#ifndef NDEBUG
    EXPECT_DEATH((void)DoBeginTransaction(), "transactions never nest");
    EXPECT_EQ(DoEndTransaction(0), 1);
    return;
#endif
    EXPECT_EQ(DoBeginTransaction(), 0);
    std::vector<std::string> shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("Programming error"), std::string::npos);
    EXPECT_EQ(DoEndTransaction(1), 0);
    EXPECT_EQ(TakeShown().size(), 0u);
    EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), 0);
    // A store inside an open transaction stores nothing.
    PersonRecord p = {};
    ResultRecord r = {};
    memset(r.answers, '1', 91);
    ASSERT_EQ(DoBeginTransaction(), 1);
    EXPECT_EQ(DoStoreNewResult(&p, &r), 0);
    EXPECT_EQ(DoEndTransaction(1), 0);
    EXPECT_EQ(TakeShown().size(), 1u);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    // The connection works normally afterwards.
    EXPECT_EQ(DoStoreNewResult(&p, &r), 1);
}

INSTANTIATE_TEST_SUITE_P(Drivers, DbTest, testing::Values(Driver::SQLite, Driver::PostgreSQL),
                         DriverName);
