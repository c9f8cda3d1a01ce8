// Person and result rows: reads, inserts, deletes and the person-ID counter.
#include "database/records.h"

#include "database/accesslog.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "database/connection.h"
#include "database/db_internal.h"
#include "database/errors.h"
#include "database/statement.h"
#include "database/text.h"

// Today's local date as the driver's date structure.
static SQL_DATE_STRUCT Today()
{
    time_t now = time(nullptr);
    struct tm local;
    // The caller-supplied `local` is filled here, so the result does not sit in the static buffer
    // that plain localtime shares across the process.
    localtime_r(&now, &local);
    SQL_DATE_STRUCT date;
    // struct tm counts years from 1900 and months from 0, while the date structure holds calendar
    // numbers: tm_year 124 with tm_mon 0 becomes year 2024, month 1.
    date.year = (SQLSMALLINT)(local.tm_year + 1900);
    date.month = (SQLUSMALLINT)(local.tm_mon + 1);
    date.day = (SQLUSMALLINT)local.tm_mday;
    return date;
}

// A NULL date column becomes 0, 0, 0, so year 0 means "no date" to the callers. The driver's
// structure is read only when the indicator is not SQL_NULL_DATA; a caller with a date of its own
// passes 0 to have it converted.
static DayDate FromSqlDate(const SQL_DATE_STRUCT& date, SQLLEN indicator)
{
    DayDate out = {0, 0, 0};
    if (indicator != SQL_NULL_DATA) {
        out.day = date.day;
        out.month = date.month;
        out.year = date.year;
    }
    return out;
}

// The row is fetched into local buffers and moved into `record` only after the fetch has
// succeeded, which is why a failed open or fetch leaves the caller's data alone.
int DoReadPD(int32_t id, PersonRecord* record)
{
    char sql[256];
    snprintf(sql, sizeof sql,
             "SELECT ID, NAME, SZID, SEX, AGE, TESTLEADER, OTHER, PDDATE, PASECDATA_COUNT, "
             "EXTRA2 FROM PERSONALDATA WHERE ID =%d",
             id);
    int32_t rowId = 0, sex = 0, age = 0, count = 0, extra2 = 0;
    char name[kTextBytes], szid[kTextBytes], leader[kTextBytes], other[kTextBytes];
    SQL_DATE_STRUCT date = {0, 0, 0};
    SQLLEN ind[10] = {0};
    // Columns are bound by position, so this list, the indicator numbers and the SELECT list must
    // keep one order. A column added in the middle of one shifts the rest in all three, and the
    // count given to DoOpenQuery must follow.
    const DbColumn columns[] = {
        {SQL_C_SLONG, &rowId, 0, &ind[0]},        {SQL_C_CHAR, name, kTextBytes, &ind[1]},
        {SQL_C_CHAR, szid, kTextBytes, &ind[2]},  {SQL_C_SLONG, &sex, 0, &ind[3]},
        {SQL_C_SLONG, &age, 0, &ind[4]},          {SQL_C_CHAR, leader, kTextBytes, &ind[5]},
        {SQL_C_CHAR, other, kTextBytes, &ind[6]}, {SQL_C_TYPE_DATE, &date, 0, &ind[7]},
        {SQL_C_SLONG, &count, 0, &ind[8]},        {SQL_C_SLONG, &extra2, 0, &ind[9]},
    };
    SQLHSTMT stmt = DoOpenQuery(sql, columns, 10);
    if (stmt == SQL_NULL_HSTMT) {
        return 0;
    }
    SQLRETURN rc = DoFetchRow(stmt);
    if (!DbSucceeded(rc, 0)) {
        // No row gives the driver's empty message: the caller decides what follows.
        DoShowDBError(stmt);
        DoFinishQuery(stmt);
        return 0;
    }
    DoFixReadText(name, kTextBytes, ind[1]);
    DoFixReadText(szid, kTextBytes, ind[2]);
    DoFixReadText(leader, kTextBytes, ind[5]);
    DoFixReadText(other, kTextBytes, ind[6]);
    record->ID = id;
    DoCopyText(record->NAME, sizeof record->NAME, name, kTextChars);
    DoCopyText(record->SZID, sizeof record->SZID, szid, kTextChars);
    DoCopyText(record->TESTLEADER, sizeof record->TESTLEADER, leader, kTextChars);
    DoCopyText(record->OTHER, sizeof record->OTHER, other, kTextChars);
    // For a NULL cell the bound variable holds no value from the row, so the indicator decides. A
    // NULL SEX thus reads as 0, the value for "not given".
    record->SEX = ind[3] == SQL_NULL_DATA ? 0 : sex;
    record->AGE = ind[4] == SQL_NULL_DATA ? 0 : age;
    record->PDDATE = FromSqlDate(date, ind[7]);
    record->PASECDATA_COUNT = ind[8] == SQL_NULL_DATA ? 0 : count;
    record->EXTRA2 = ind[9] == SQL_NULL_DATA ? 0 : extra2;
    return DoFinishQuery(stmt);
}

// personId, testDate and questionNumber keep what they held before, so a caller must go by the
// return code and not by those fields.
static void ClearResult(ResultRecord* record)
{
    record->answers[0] = '\0';
    record->resultMode = 0;
    record->otherNumber = 0;
    record->otherText[0] = '\0';
}

// One row is fetched and the statement has no ORDER BY, so for a person with several result rows
// the database decides which one is read.
int DoReadPASEC(int32_t personId, int missingIsNormal, ResultRecord* record)
{
    char sql[256];
    snprintf(sql, sizeof sql,
             "SELECT ANSWERS, TESTDATE,OTHERINT, OTHERTEXT, QUESTIONNUMBER, MODE FROM PASECDATA "
             "WHERE PERSONALDATA_ID =%d",
             personId);
    char answers[kAnswerBytes];
    char otherText[kTextBytes];
    SQL_DATE_STRUCT date = {0, 0, 0};
    int32_t otherInt = 0, question = 0, mode = 0;
    SQLLEN ind[6] = {0};
    const DbColumn columns[] = {
        {SQL_C_CHAR, answers, kAnswerBytes, &ind[0]}, {SQL_C_TYPE_DATE, &date, 0, &ind[1]},
        {SQL_C_SLONG, &otherInt, 0, &ind[2]},         {SQL_C_CHAR, otherText, kTextBytes, &ind[3]},
        {SQL_C_SLONG, &question, 0, &ind[4]},         {SQL_C_SLONG, &mode, 0, &ind[5]},
    };
    SQLHSTMT stmt = DoOpenQuery(sql, columns, 6);
    if (stmt == SQL_NULL_HSTMT) {
        ClearResult(record);
        return 0;
    }
    SQLRETURN rc = DoFetchRow(stmt);
    // This test has to come before the general one, because SQL_NO_DATA is not a success code and
    // would otherwise show a message and return 0 for a person who simply has no result yet.
    if (rc == SQL_NO_DATA && missingIsNormal) {
        DoFinishQuery(stmt);
        ClearResult(record);
        return 9;
    }
    if (!DbSucceeded(rc, 0)) {
        DoShowDBError(stmt);
        DoFinishQuery(stmt);
        ClearResult(record);
        return 0;
    }
    DoFixReadText(answers, kAnswerBytes, ind[0]);
    DoFixReadText(otherText, kTextBytes, ind[3]);
    record->personId = personId;
    memcpy(record->answers, answers, kAnswerBytes);
    record->testDate = FromSqlDate(date, ind[1]);
    record->otherNumber = ind[2] == SQL_NULL_DATA ? 0 : otherInt;
    DoCopyText(record->otherText, sizeof record->otherText, otherText, kTextChars);
    record->questionNumber = ind[4] == SQL_NULL_DATA ? 0 : question;
    record->resultMode = ind[5] == SQL_NULL_DATA ? 0 : mode;
    // The record is already filled here, so a failure while finishing clears it again; a return of
    // 0 then comes with an empty result on this path too.
    if (!DoFinishQuery(stmt)) {
        ClearResult(record);
        return 0;
    }
    return 1;
}

// The counter step inside an open transaction: the increment first, so the write lock
// is held before the value is read and no other workstation can read the same value.
// The new IDNOW, or -1 after the message.
static int32_t NextIdInTransaction()
{
    // With IDNOW at 41 this makes it 42, and the SELECT below returns 42. Neither statement has a
    // WHERE, so the table is expected to hold a single row.
    if (!DoRunChange("UPDATE IDCOUNTER SET IDNOW = IDNOW + 1", nullptr, 0)) {
        return -1;
    }
    int32_t idNow = 0;
    SQLLEN ind = 0;
    const DbColumn column = {SQL_C_SLONG, &idNow, 0, &ind};
    SQLHSTMT stmt = DoOpenQuery("SELECT IDNOW FROM IDCOUNTER", &column, 1);
    if (stmt == SQL_NULL_HSTMT) {
        return -1;
    }
    SQLRETURN rc = DoFetchRow(stmt);
    // A NULL counter stays NULL when 1 is added, and an empty table gives no row to fetch; both
    // end here as -1 instead of handing out a false ID.
    if (!DbSucceeded(rc, 0) || ind == SQL_NULL_DATA) {
        DoShowDBError(stmt);
        DoFinishQuery(stmt);
        return -1;
    }
    DoFinishQuery(stmt);
    return idNow;
}

int32_t DoNextPersonID()
{
    if (!DoBeginTransaction()) {
        return -1;
    }
    int32_t id = NextIdInTransaction();
    // DoEndTransaction is called first so that the transaction is closed whether or not an ID was
    // obtained: 1 commits, 0 rolls back. The ID counts only if the commit succeeded as well.
    if (!DoEndTransaction(id != -1) || id == -1) {
        return -1;
    }
    return id;
}

// Inserts the person row of `record` under `id` with `date`. 1, or 0 after the message.
// At most 50 characters of each text are stored.
static int InsertPersonRow(const PersonRecord* record, int32_t id, SQL_DATE_STRUCT date)
{
    char name[kTextBytes], szid[kTextBytes], leader[kTextBytes], other[kTextBytes];
    DoCopyText(name, sizeof name, record->NAME, kTextChars);
    DoCopyText(szid, sizeof szid, record->SZID, kTextChars);
    DoCopyText(leader, sizeof leader, record->TESTLEADER, kTextChars);
    DoCopyText(other, sizeof other, record->OTHER, kTextChars);
    // The count and EXTRA2 are stored as 0 and 1 whatever `record` holds; the storing functions
    // set the same values in the record.
    int32_t rowId = id, sex = record->SEX, age = record->AGE, count = 0, extra2 = 1;
    // The order is that of the question marks in the INSERT, where PDDATE comes before OTHER,
    // unlike in PersonRecord.
    const DbParam params[] = {
        {SQL_C_SLONG, SQL_INTEGER, 0, &rowId},       {SQL_C_CHAR, SQL_VARCHAR, 51, name},
        {SQL_C_CHAR, SQL_VARCHAR, 51, szid},         {SQL_C_SLONG, SQL_INTEGER, 0, &sex},
        {SQL_C_SLONG, SQL_INTEGER, 0, &age},         {SQL_C_CHAR, SQL_VARCHAR, 50, leader},
        {SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, &date}, {SQL_C_CHAR, SQL_VARCHAR, 51, other},
        {SQL_C_SLONG, SQL_INTEGER, 0, &count},       {SQL_C_SLONG, SQL_INTEGER, 0, &extra2},
    };
    return DoRunChange("INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, "
                       "OTHER, PASECDATA_COUNT, EXTRA2) VALUES (?,?,?,?,?,?,?,?,?,?)",
                       params, 10);
}

// Inserts the result row of `result` for person `id` with `date`. 1, or 0 after the
// message.
static int InsertResultRow(const ResultRecord* result, int32_t id, SQL_DATE_STRUCT date)
{
    char answers[kAnswerBytes];
    memcpy(answers, result->answers, kAnswerBytes);
    // The last byte is forced to NUL, so at most 91 characters are bound even if the caller's
    // array has no terminator.
    answers[kAnswerBytes - 1] = '\0';
    int32_t personId = id, question = result->questionNumber, mode = result->resultMode;
    const DbParam params[] = {
        {SQL_C_SLONG, SQL_INTEGER, 0, &personId},    {SQL_C_CHAR, SQL_VARCHAR, 92, answers},
        {SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, &date}, {SQL_C_SLONG, SQL_INTEGER, 0, &question},
        {SQL_C_SLONG, SQL_INTEGER, 0, &mode},
    };
    return DoRunChange("INSERT INTO PASECDATA (PERSONALDATA_ID,ANSWERS, TESTDATE, QUESTIONNUMBER, "
                       "MODE) VALUES (?,?,?,?,?)",
                       params, 5);
}

int DoInsertPD(PersonRecord* record)
{
    SQL_DATE_STRUCT today = Today();
    record->EXTRA2 = 1;
    // DoNextPersonID commits its own transaction before the person row is inserted, so a later
    // failure cannot take the counter step back. StoreResult keeps both in one transaction
    // instead.
    int32_t id = DoNextPersonID();
    if (id == -1) {
        return 0;
    }
    record->ID = id;
    record->PASECDATA_COUNT = 0;
    return InsertPersonRow(record, id, today);
}

int DoInsertPASEC(PersonRecord* record, ResultRecord* result)
{
    SQL_DATE_STRUCT today = Today();
    // The person must have its ID by now, since the result row is tied to it through
    // PERSONALDATA_ID.
    result->personId = record->ID;
    return InsertResultRow(result, record->ID, today);
}

// Runs "`format` with `id`" as a change.
static int RunIdChange(const char* format, int32_t id)
{
    // `format` must contain exactly one %d and no other conversion, as `id` is the only argument.
    char sql[128];
    snprintf(sql, sizeof sql, format, id);
    return DoRunChange(sql, nullptr, 0);
}

int DoDeletePD(int32_t id)
{
    return RunIdChange("DELETE FROM PERSONALDATA WHERE ID = %d", id);
}

int DoDeletePASEC(int32_t id)
{
    return RunIdChange("DELETE FROM PASECDATA WHERE PERSONALDATA_ID = %d", id);
}

// The person already stored with the texts, sex, age and date of `record` and the
// answers of `result`, inside the open transaction: its ID, 0 when there is none, or
// -1 after the message.
static int32_t FindStoredCopy(const PersonRecord* record, const ResultRecord* result,
                              SQL_DATE_STRUCT date)
{
    // The texts are cut exactly as InsertPersonRow cuts them. A name of 60 characters is stored as
    // its first 50, so comparing the full name would never find the stored copy.
    char name[kTextBytes], szid[kTextBytes], leader[kTextBytes], other[kTextBytes];
    DoCopyText(name, sizeof name, record->NAME, kTextChars);
    DoCopyText(szid, sizeof szid, record->SZID, kTextChars);
    DoCopyText(leader, sizeof leader, record->TESTLEADER, kTextChars);
    DoCopyText(other, sizeof other, record->OTHER, kTextChars);
    char answers[kAnswerBytes];
    memcpy(answers, result->answers, kAnswerBytes);
    answers[kAnswerBytes - 1] = '\0';
    int32_t sex = record->SEX, age = record->AGE;
    const DbParam params[] = {
        {SQL_C_CHAR, SQL_VARCHAR, 51, name},         {SQL_C_CHAR, SQL_VARCHAR, 51, szid},
        {SQL_C_SLONG, SQL_INTEGER, 0, &sex},         {SQL_C_SLONG, SQL_INTEGER, 0, &age},
        {SQL_C_CHAR, SQL_VARCHAR, 50, leader},       {SQL_C_CHAR, SQL_VARCHAR, 51, other},
        {SQL_C_TYPE_DATE, SQL_TYPE_DATE, 10, &date}, {SQL_C_CHAR, SQL_VARCHAR, 92, answers},
    };
    int32_t id = 0;
    SQLLEN ind = 0;
    const DbColumn column = {SQL_C_SLONG, &id, 0, &ind};
    SQLHSTMT stmt = DoOpenBoundQuery(
        "SELECT P.ID FROM PERSONALDATA P, PASECDATA R WHERE R.PERSONALDATA_ID = P.ID AND "
        "P.NAME = ? AND P.SZID = ? AND P.SEX = ? AND P.AGE = ? AND P.TESTLEADER = ? AND "
        "P.OTHER = ? AND P.PDDATE = ? AND R.ANSWERS = ?",
        params, 8, &column, 1);
    if (stmt == SQL_NULL_HSTMT) {
        return -1;
    }
    SQLRETURN rc = DoFetchRow(stmt);
    if (rc == SQL_NO_DATA) {
        id = 0;
    } else if (!DbSucceeded(rc, 0) || ind == SQL_NULL_DATA) {
        DoShowDBError(stmt);
        id = -1;
    }
    // A failure while finishing overrides even a found ID: StoreResult stores nothing on -1, so a
    // doubtful search cannot lead to a second copy.
    if (!DoFinishQuery(stmt)) {
        return -1;
    }
    return id;
}

// The store of a completed result dated `date`, all or nothing. With `onlyOnce` 1 a
// copy stored earlier is found instead of storing a second one (after the counter's
// lock, so two stores of one result at once find each other). 1 stored, 2 found
// stored (nothing changed), 0 after the message.
static int StoreResult(PersonRecord* record, ResultRecord* result, SQL_DATE_STRUCT date,
                       int onlyOnce, const char* logDetail)
{
    if (!DoBeginTransaction()) {
        return 0;
    }
    // Set before the insert because InsertResultRow takes the mode from `result`; it stays 9 when
    // the store fails.
    result->resultMode = 9;
    int32_t id = NextIdInTransaction();
    // `stored` is above 0 for a copy, 0 for none and -1 for a failed search. A failed counter step
    // also gives 0 here, and the `id != -1` test below catches it.
    int32_t stored = id != -1 && onlyOnce ? FindStoredCopy(record, result, date) : 0;
    if (stored > 0) {
        // Rolling back undoes the counter step, so finding a copy uses up no ID.
        if (!DoEndTransaction(0)) {
            return 0;
        }
        record->ID = stored;
        result->personId = stored;
        return 2;
    }
    // The chain stops at the first failing step, so no further statement runs before the rollback.
    // The access-log row belongs to the same transaction and cannot exist without the result.
    int ok = id != -1 && stored == 0 && InsertPersonRow(record, id, date) &&
             InsertResultRow(result, id, date) && DoWriteAccessLog(kLogResultStored, id, logDetail);
    if (!DoEndTransaction(ok) || !ok) {
        return 0;
    }
    // The record takes the new ID only after the commit, so a failed store never leaves it with an
    // ID that is not in the database.
    record->ID = id;
    record->EXTRA2 = 1;
    record->PASECDATA_COUNT = 0;
    result->personId = id;
    return 1;
}

static SQL_DATE_STRUCT ToSqlDate(DayDate date)
{
    SQL_DATE_STRUCT when;
    when.year = (SQLSMALLINT)date.year;
    when.month = (SQLUSMALLINT)date.month;
    when.day = (SQLUSMALLINT)date.day;
    return when;
}

// The day a new result of `record` is dated: its checked test date, today when it has none.
static SQL_DATE_STRUCT TestDayOf(const PersonRecord* record)
{
    return record->testDate.year > 0 ? ToSqlDate(record->testDate) : Today();
}

int DoStoreNewResult(PersonRecord* record, ResultRecord* result, const char* logDetail)
{
    // The day is worked out once and used for both rows and both records, so a store that runs
    // past midnight cannot give them different dates.
    const SQL_DATE_STRUCT date = TestDayOf(record);
    const int stored = StoreResult(record, result, date, 0, logDetail);
    if (stored == 1) {
        record->PDDATE = FromSqlDate(date, 0);
        result->testDate = record->PDDATE;
    }
    return stored;
}

int DoStoreKeptResult(PersonRecord* record, ResultRecord* result, DayDate date,
                      const char* logDetail)
{
    // The date is part of the comparison, so a repeated attempt must pass the same one: a result
    // stored under 3 March and offered again under 4 March counts as new.
    return StoreResult(record, result, ToSqlDate(date), 1, logDetail);
}

int DoDeletePerson(int32_t id)
{
    if (!DoBeginTransaction()) {
        return 0;
    }
    // The person row, the result rows and the log entry stand or fall together; a failing step
    // skips the rest, and the call below then rolls back what was already deleted.
    int ok =
        DoDeletePD(id) && DoDeletePASEC(id) && DoWriteAccessLog(kLogPersonDeleted, id, nullptr);
    return DoEndTransaction(ok) && ok;
}
