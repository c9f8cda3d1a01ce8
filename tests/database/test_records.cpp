// Person and result records on both drivers: the counter, reads, inserts, deletes,
// the all-or-nothing store and text limits in characters.
#include "db_fixture.h"

#include <cstring>
#include <ctime>
#include <functional>

#include "database/fault.h"
#include "database/records.h"
#include "database/statement.h"
#include "database/text.h"
#include "platform/seam_script.h"
#include "tests/common/fault_sweep.h"

static PersonRecord SamplePerson(const char* name)
{
    PersonRecord p = {};
    strcpy(p.NAME, name);
    strcpy(p.SZID, "010190-12345");
    p.SEX = 2;
    p.AGE = 36;
    strcpy(p.TESTLEADER, "Leder");
    strcpy(p.OTHER, "Merknad");
    return p;
}

static ResultRecord SampleResult()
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

static DayDate Today()
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    return {local.tm_mday, local.tm_mon + 1, local.tm_year + 1900};
}

// The first person of a fresh database gets ID 1, and IDNOW is 1 before the person's
// row exists: a person insert that fails leaves the counter advanced and no row.
TEST_P(DbTest, FirstPersonGetsIdOneAndCounterMovesFirst)
{
    PersonRecord p = SamplePerson("Kari");
    DoSetDBFault(0, "INSERT INTO PERSONALDATA");
    EXPECT_EQ(DoInsertPD(&p), 0);
    EXPECT_EQ(TakeShown().size(), 1u);
    EXPECT_EQ(p.ID, 1);
    EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    DoClearDBFault();
    PersonRecord q = SamplePerson("Ola");
    EXPECT_EQ(DoInsertPD(&q), 1);
    EXPECT_EQ(q.ID, 2); // the failed insert left a gap
}

// The store of a new result: person and result under one new ID with the stored
// invariants (EXTRA2 1, PASECDATA_COUNT 0, MODE 9, both dates today).
TEST_P(DbTest, StoreNewResultWritesBothRows)
{
    PersonRecord p = SamplePerson("Kari Nordmann");
    ResultRecord r = SampleResult();
    ASSERT_EQ(DoStoreNewResult(&p, &r), 1);
    EXPECT_EQ(p.ID, 1);
    EXPECT_EQ(r.personId, 1);
    PersonRecord back;
    memset(&back, 'z', sizeof back);
    back.testDate = {3, 4, 2001};
    ASSERT_EQ(DoReadPD(1, &back), 1);
    EXPECT_STREQ(back.NAME, "Kari Nordmann");
    EXPECT_STREQ(back.SZID, "010190-12345");
    EXPECT_STREQ(back.TESTLEADER, "Leder");
    EXPECT_STREQ(back.OTHER, "Merknad");
    EXPECT_EQ(back.SEX, 2);
    EXPECT_EQ(back.AGE, 36);
    EXPECT_EQ(back.EXTRA2, 1);
    EXPECT_EQ(back.PASECDATA_COUNT, 0);
    DayDate today = Today();
    EXPECT_EQ(back.PDDATE.day, today.day);
    EXPECT_EQ(back.PDDATE.month, today.month);
    EXPECT_EQ(back.PDDATE.year, today.year);
    EXPECT_EQ(back.testDate.year, 2001); // not touched by the read
    ResultRecord rb;
    memset(&rb, 'z', sizeof rb);
    ASSERT_EQ(DoReadPASEC(1, 0, &rb), 1);
    EXPECT_STREQ(rb.answers, r.answers);
    EXPECT_EQ(rb.resultMode, 9);
    EXPECT_EQ(rb.questionNumber, 90);
    EXPECT_EQ(rb.testDate.day, today.day);
    EXPECT_EQ(rb.testDate.year, today.year);
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}

// Any failing step of the store leaves nothing behind: no person, no result, the
// counter where it was, the record's ID still 0, and exactly one message.
TEST_P(DbTest, FailedStoreKeepsNothing)
{
    const char* steps[] = {"UPDATE IDCOUNTER", "SELECT IDNOW", "INSERT INTO PERSONALDATA",
                           "INSERT INTO PASECDATA"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        PersonRecord p = SamplePerson("Kari");
        ResultRecord r = SampleResult();
        DoSetDBFault(0, step);
        EXPECT_EQ(DoStoreNewResult(&p, &r), 0);
        DoClearDBFault();
        EXPECT_EQ(TakeShown().size(), 1u);
        EXPECT_EQ(p.ID, 0);
        EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), 0);
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 0);
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 0);
    }
    // The connection is usable afterwards.
    PersonRecord p = SamplePerson("Kari");
    ResultRecord r = SampleResult();
    EXPECT_EQ(DoStoreNewResult(&p, &r), 1);
    EXPECT_EQ(p.ID, 1);
}

// NULL texts read back empty; a missing result is 9 silently only when that is normal.
TEST_P(DbTest, NullColumnsAndMissingResult)
{
    Exec("INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, OTHER, "
         "PASECDATA_COUNT, EXTRA2) VALUES (7, 'Per', NULL, 1, 40, NULL, NULL, NULL, 0, 1)");
    Exec("INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, OTHERINT, OTHERTEXT, "
         "QUESTIONNUMBER, MODE) VALUES (7, NULL, NULL, NULL, NULL, 0, 9)");
    PersonRecord p;
    memset(&p, 'z', sizeof p);
    ASSERT_EQ(DoReadPD(7, &p), 1);
    EXPECT_STREQ(p.NAME, "Per");
    EXPECT_STREQ(p.SZID, "");
    EXPECT_STREQ(p.TESTLEADER, "");
    EXPECT_STREQ(p.OTHER, "");
    ResultRecord r;
    memset(&r, 'z', sizeof r);
    ASSERT_EQ(DoReadPASEC(7, 0, &r), 1);
    EXPECT_STREQ(r.answers, "");
    EXPECT_STREQ(r.otherText, "");
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});

    struct Case {
        int missingIsNormal;
        int expected;
        size_t messages;
    };
    for (const Case& c : {Case{1, 9, 0}, Case{0, 0, 1}}) {
        memset(&r, 'z', sizeof r);
        EXPECT_EQ(DoReadPASEC(8, c.missingIsNormal, &r), c.expected);
        EXPECT_EQ(TakeShown().size(), c.messages);
        EXPECT_STREQ(r.answers, "");
        EXPECT_EQ(r.resultMode, 0);
        EXPECT_EQ(r.otherNumber, 0);
        EXPECT_STREQ(r.otherText, "");
    }
    // A person that is not there: the (empty) driver message and the record unchanged.
    memset(&p, 'z', sizeof p);
    EXPECT_EQ(DoReadPD(8, &p), 0);
    EXPECT_EQ(TakeShown(), std::vector<std::string>{""});
    EXPECT_EQ(p.NAME[0], 'z');
}

// IDs above 16 bits round-trip in both tables.
TEST_P(DbTest, LargeIdRoundTrips)
{
    Exec("UPDATE IDCOUNTER SET IDNOW = 40000");
    PersonRecord p = SamplePerson("Stor");
    ResultRecord r = SampleResult();
    ASSERT_EQ(DoStoreNewResult(&p, &r), 1);
    EXPECT_EQ(p.ID, 40001);
    PersonRecord back = {};
    ASSERT_EQ(DoReadPD(40001, &back), 1);
    EXPECT_EQ(back.ID, 40001);
    EXPECT_EQ(QueryInt("SELECT ID FROM PERSONALDATA"), 40001);
    EXPECT_EQ(QueryInt("SELECT PERSONALDATA_ID FROM PASECDATA"), 40001);
    EXPECT_EQ(DoReadPASEC(40001, 0, &r), 1);
}

// Texts are limited in characters: 50 characters with æ, ø and å round-trip whole;
// a longer text is stored as its first 50 characters, never cut inside one.
TEST_P(DbTest, FiftyCharacterNamesRoundTripWhole)
{
    const char* fifty = "Bjørn Ærø Åse Søren Æbeltoft Øvre Ålesund Kjærlige"; // 50 characters
    ASSERT_EQ(DoUtf8Length(fifty), 50u);
    std::string longer = std::string(fifty) + "ø";
    struct Case {
        std::string stored;
        const char* readBack;
    };
    const Case cases[] = {{fifty, fifty}, {longer, fifty}};
    for (const Case& c : cases) {
        PersonRecord p = SamplePerson("");
        strcpy(p.NAME, c.stored.c_str());
        strcpy(p.TESTLEADER, c.stored.c_str());
        strcpy(p.OTHER, c.stored.c_str());
        ResultRecord r = SampleResult();
        ASSERT_EQ(DoStoreNewResult(&p, &r), 1);
        PersonRecord back = {};
        ASSERT_EQ(DoReadPD(p.ID, &back), 1);
        EXPECT_STREQ(back.NAME, c.readBack);
        EXPECT_STREQ(back.TESTLEADER, c.readBack);
        EXPECT_STREQ(back.OTHER, c.readBack);
    }
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}

// Deleting: the one-transaction delete takes both rows or neither; the two single
// deletes each remove their own rows.
TEST_P(DbTest, DeletePersonAllOrNothing)
{
    PersonRecord p = SamplePerson("Kari");
    ResultRecord r = SampleResult();
    ASSERT_EQ(DoStoreNewResult(&p, &r), 1);
    for (const char* step : {"DELETE FROM PERSONALDATA", "DELETE FROM PASECDATA"}) {
        SCOPED_TRACE(step);
        DoSetDBFault(0, step);
        EXPECT_EQ(DoDeletePerson(p.ID), 0);
        DoClearDBFault();
        EXPECT_EQ(TakeShown().size(), 1u);
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 1);
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 1);
    }
    EXPECT_EQ(DoDeletePerson(p.ID), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 0);

    // The two single deletes, in the order the list runs them.
    PersonRecord q = SamplePerson("Ola");
    ASSERT_EQ(DoStoreNewResult(&q, &r), 1);
    EXPECT_EQ(DoDeletePD(q.ID), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 1);
    EXPECT_EQ(DoDeletePASEC(q.ID), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 0);
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}

// The separate inserts keep their own contract: the result row takes the person's ID.
TEST_P(DbTest, SeparateInsertsLinkResultToPerson)
{
    PersonRecord p = SamplePerson("Kari");
    ResultRecord r = SampleResult();
    r.resultMode = 9;
    ASSERT_EQ(DoInsertPD(&p), 1);
    ASSERT_EQ(DoInsertPASEC(&p, &r), 1);
    EXPECT_EQ(r.personId, p.ID);
    ResultRecord back = {};
    EXPECT_EQ(DoReadPASEC(p.ID, 0, &back), 1);
    EXPECT_EQ(back.resultMode, 9);
    EXPECT_EQ(DoNextPersonID(), 2);
}

// The store, the store of a kept result and the delete with each of their database
// calls failing in turn, on both drivers: one message and no change at all; the run
// that meets no fault does the whole change.
TEST_P(DbTest, EveryFailingCallOfAChangeChangesNothing)
{
    auto count = [this](const char* table) {
        return QueryInt((std::string("SELECT COUNT(*) FROM ") + table).c_str());
    };
    struct Case {
        const char* name;
        std::function<int()> run;
        int persons; // persons after the run that meets no fault
    };
    PersonRecord kept = SamplePerson("Kari");
    ResultRecord keptResult = SampleResult();
    const Case cases[] = {
        {"store",
         [] {
             PersonRecord p = SamplePerson("Kari");
             ResultRecord r = SampleResult();
             return DoStoreNewResult(&p, &r);
         },
         2},
        {"store of a kept result",
         [&] {
             return DoStoreKeptResult(&kept, &keptResult, DayDate{17, 5, 2024});
         },
         3},
        {"delete", [] { return DoDeletePerson(1); }, 2},
    };
    PersonRecord first = SamplePerson("Ola");
    ResultRecord firstResult = SampleResult();
    ASSERT_EQ(DoStoreNewResult(&first, &firstResult), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int persons = count("PERSONALDATA");
        const int counter = QueryInt("SELECT IDNOW FROM IDCOUNTER");
        int result = 0;
        FaultSweep sweep;
        sweep.run = [&] {
            ArmDBFault();
            result = c.run();
        };
        sweep.messages = [&] { return ScriptedMessageBoxes().size(); };
        sweep.check = [&](bool failed) {
            EXPECT_EQ(result, failed ? 0 : 1);
            EXPECT_EQ(count("PERSONALDATA"), failed ? persons : c.persons);
            EXPECT_EQ(count("PASECDATA"), count("PERSONALDATA"));
            if (failed) {
                EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), counter);
            }
        };
        EXPECT_GE(RunFaultSweep(sweep), 1);
        TakeShown();
    }
}
