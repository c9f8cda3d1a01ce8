// ACCESSLOG: the table, its start-up addition and the writing of rows.
#include "database/accesslog.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <ctime>
#include <string>

#include "database/connection.h"
#include "database/db_internal.h"
#include "database/errors.h"
#include "database/statement.h"
#include "database/text.h"

// The statements of data/schema.sql that make the log, as the start-up adds them to an
// older database (a test keeps the two the same). On a server IDs come from a counter
// row stepped inside the writing transaction, so two workstations never write the same
// ID; LOGTIME is UTC as "YYYY-MM-DD HH:MM:SS", which sorts as it reads.
const char* const kAccessLogSchema[] = {
    "CREATE TABLE ACCESSLOG ( ID INTEGER NOT NULL PRIMARY KEY, LOGTIME VARCHAR(19) NOT NULL, "
    "HOST VARCHAR(64), USERID VARCHAR(50), ACTION VARCHAR(20) NOT NULL, PERSON_ID INTEGER, "
    "DETAIL VARCHAR(100) )",
    "CREATE INDEX ACCESSLOG_PERSON ON ACCESSLOG (PERSON_ID)",
    "CREATE TABLE ACCESSLOGCOUNTER ( LOGNOW INTEGER NOT NULL )",
    "INSERT INTO ACCESSLOGCOUNTER (LOGNOW) VALUES (0)",
};
const int kAccessLogSchemaCount = (int)(sizeof kAccessLogSchema / sizeof kAccessLogSchema[0]);

namespace
{

AccessLogContext gOwnContext = {0, 0, {0}};
// The context the rows are written with: this copy's own, or the one handed over.
AccessLogContext* gContext = &gOwnContext;

// 1 when ACCESSLOGCOUNTER can be read. Asks without the checked path, since a missing
// table is the expected answer of an old database and no message may show.
int AccessLogExists()
{
    SQLHSTMT stmt = DbAllocStatement();
    if (stmt == SQL_NULL_HSTMT) {
        return 0;
    }
    SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)"SELECT LOGNOW FROM ACCESSLOGCOUNTER", SQL_NTS);
    int exists = DbSucceeded(rc, 0) && DbSucceeded(SQLFetch(stmt), 0);
    DbReleaseStatement(&stmt);
    return exists;
}

// 1 when the open connection's database numbers new rows itself under the write lock
// the insert takes (SQLite, where a row without an ID gets the next rowid); a server
// database is numbered through the counter row instead.
int DatabaseNumbersRows()
{
    char name[64] = {0};
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetInfo(gDbConnection.dbc, SQL_DBMS_NAME, name, sizeof name, &length);
    return DbSucceeded(rc, 0) && strncasecmp(name, "SQLite", 6) == 0;
}

// Writes the row inside the open transaction. On a server the counter is stepped first,
// so its lock is held before its value becomes the row's ID. 1, or 0 after the message.
int InsertRow(const char* user, const char* action, int32_t personId, const char* detail)
{
    const int numbered = DatabaseNumbersRows();
    if (!numbered && !DoRunChange("UPDATE ACCESSLOGCOUNTER SET LOGNOW = LOGNOW + 1", nullptr, 0)) {
        return 0;
    }
    char when[20];
    std::time_t now = std::time(nullptr);
    std::tm utc;
    gmtime_r(&now, &utc);
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &utc);
    char host[65] = {0};
    if (gethostname(host, sizeof host - 1) != 0) {
        host[0] = '\0';
    }
    char userText[4 * 50 + 1], hostText[4 * 64 + 1], detailText[4 * kLogDetailChars + 1];
    DoCopyText(userText, sizeof userText, user != nullptr ? user : "", 50);
    DoCopyText(hostText, sizeof hostText, host, 64);
    DoCopyText(detailText, sizeof detailText, detail != nullptr ? detail : "", kLogDetailChars);
    char actionText[21];
    DoCopyText(actionText, sizeof actionText, action, 20);
    int32_t person = personId;
    const DbParam params[] = {
        {SQL_C_CHAR, SQL_VARCHAR, 19, when},        {SQL_C_CHAR, SQL_VARCHAR, 64, hostText},
        {SQL_C_CHAR, SQL_VARCHAR, 50, userText},    {SQL_C_CHAR, SQL_VARCHAR, 20, actionText},
        {SQL_C_CHAR, SQL_VARCHAR, 100, detailText}, {SQL_C_SLONG, SQL_INTEGER, 0, &person},
    };
    // The statement by how the ID comes and whether there is a person.
    static const char* const kInsert[2][2] = {
        {"INSERT INTO ACCESSLOG (ID, LOGTIME, HOST, USERID, ACTION, DETAIL) SELECT LOGNOW, ?, "
         "?, ?, ?, ? FROM ACCESSLOGCOUNTER",
         "INSERT INTO ACCESSLOG (ID, LOGTIME, HOST, USERID, ACTION, DETAIL, PERSON_ID) SELECT "
         "LOGNOW, ?, ?, ?, ?, ?, ? FROM ACCESSLOGCOUNTER"},
        {"INSERT INTO ACCESSLOG (LOGTIME, HOST, USERID, ACTION, DETAIL) VALUES (?, ?, ?, ?, ?)",
         "INSERT INTO ACCESSLOG (LOGTIME, HOST, USERID, ACTION, DETAIL, PERSON_ID) VALUES (?, ?, "
         "?, ?, ?, ?)"},
    };
    const int withPerson = personId != kLogNoPerson;
    return DoRunChange(kInsert[numbered][withPerson], params, withPerson ? 6 : 5);
}

} // namespace

int DoCreateAccessLog()
{
    for (const char* sql : kAccessLogSchema) {
        if (!DoRunChange(sql, nullptr, 0)) {
            return 0;
        }
    }
    return 1;
}

AccessLogContext* DoAccessLogContext()
{
    return gContext;
}

void DoUseAccessLogContext(AccessLogContext* context)
{
    gContext = context != nullptr ? context : &gOwnContext;
}

int DoEnsureAccessLog(const char* cannotAddText)
{
    gContext->off = 0;
    gContext->hasUser = 0;
    gContext->user[0] = '\0';
    if (AccessLogExists()) {
        return 1;
    }
    // Added in one transaction, the driver's words kept for the one message.
    char driverText[kDBMessageChars + 1] = {0};
    DoCaptureDBErrors(driverText, sizeof driverText);
    int added = DoBeginTransaction();
    if (added) {
        added = DoCreateAccessLog();
        added = DoEndTransaction(added) && added;
    }
    DoCaptureDBErrors(nullptr, 0);
    if (added) {
        return 1;
    }
    gContext->off = 1;
    std::string text = cannotAddText;
    if (driverText[0] != '\0') {
        text += "\n\n";
        text += driverText;
    }
    DoShowDBText(text.c_str());
    return 0;
}

void DoSetAccessLogUser(const char* user)
{
    DoCopyText(gContext->user, sizeof gContext->user, user != nullptr ? user : "", 50);
    gContext->hasUser = 1;
}

int DoWriteAccessLogAs(const char* user, const char* action, int32_t personId, const char* detail)
{
    if (gContext->off) {
        return 1;
    }
    // Outside a transaction the counter step and the row are one of their own.
    int own = !gDbConnection.inTransaction;
    if (own && !DoBeginTransaction()) {
        return 0;
    }
    int ok = InsertRow(user, action, personId, detail);
    if (own) {
        ok = DoEndTransaction(ok) && ok;
    }
    return ok;
}

int DoWriteAccessLog(const char* action, int32_t personId, const char* detail)
{
    return DoWriteAccessLogAs(gContext->hasUser ? gContext->user : nullptr, action, personId,
                              detail);
}

std::string DoLogDetailList(const char* prefix, const char* word, const std::vector<int>& numbers)
{
    std::string detail = prefix != nullptr ? prefix : "";
    detail += word;
    const char* separator = " ";
    for (int n : numbers) {
        detail += separator + std::to_string(n);
        separator = ",";
    }
    return detail;
}
