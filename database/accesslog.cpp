// ACCESSLOG: the table, its writer on a server, its start-up addition and upgrade, and
// the writing of rows.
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
// older database (a test keeps the two the same). LOGTIME is UTC as "YYYY-MM-DD
// HH:MM:SS", which sorts as it reads; SUCCEEDED is 1 for an action done and 0 for one
// that failed; DBROLE is the server role that wrote the row (empty on a local file).
const char* const kAccessLogSchema[] = {
    "CREATE TABLE ACCESSLOG ( ID INTEGER NOT NULL PRIMARY KEY, LOGTIME VARCHAR(19) NOT NULL, "
    "HOST VARCHAR(64), USERID VARCHAR(50), ACTION VARCHAR(20) NOT NULL, PERSON_ID INTEGER, "
    "DETAIL VARCHAR(100), SUCCEEDED INTEGER, DBROLE VARCHAR(63) )",
    "CREATE INDEX ACCESSLOG_PERSON ON ACCESSLOG (PERSON_ID)",
};
const int kAccessLogSchemaCount = (int)(sizeof kAccessLogSchema / sizeof kAccessLogSchema[0]);

const char kAccessLogWriterSignature[] =
    "ACCESSLOG_WRITE(VARCHAR, VARCHAR, VARCHAR, VARCHAR, INTEGER, INTEGER)";

namespace
{

// On a server the rows are numbered by a sequence and written by a function that the
// tables' owner makes, so a role that may only call it cannot choose a row's ID, time
// or role, and cannot touch the numbering. The function runs with its owner's rights;
// its search path is fixed to the log's schema with the session's temporary tables
// last, so a caller's own table of the same name is never the one written. The first
// statement sets that path for the rest of the making transaction only.
const char* const kServerWriter[] = {
    "SELECT set_config('search_path', quote_ident(current_schema()) || ', pg_temp', true)",
    "CREATE SEQUENCE ACCESSLOG_ID_SEQ",
    "CREATE FUNCTION ACCESSLOG_WRITE(P_ACTION VARCHAR, P_DETAIL VARCHAR, P_HOST VARCHAR, "
    "P_USER VARCHAR, P_SUCCEEDED INTEGER, P_PERSON INTEGER) RETURNS INTEGER LANGUAGE plpgsql "
    "SECURITY DEFINER SET search_path FROM CURRENT AS 'DECLARE WRITTEN INTEGER; BEGIN INSERT "
    "INTO ACCESSLOG (ID, LOGTIME, HOST, USERID, ACTION, PERSON_ID, DETAIL, SUCCEEDED, DBROLE) "
    "VALUES (nextval(''ACCESSLOG_ID_SEQ''), to_char(clock_timestamp() AT TIME ZONE ''UTC'', "
    "''YYYY-MM-DD HH24:MI:SS''), left(P_HOST, 64), left(P_USER, 50), left(P_ACTION, 20), "
    "P_PERSON, left(P_DETAIL, 100), CASE WHEN P_SUCCEEDED = 0 THEN 0 ELSE 1 END, "
    "left(session_user, 63)) RETURNING ID INTO WRITTEN; RETURN WRITTEN; END'",
    "REVOKE ALL ON FUNCTION ACCESSLOG_WRITE(VARCHAR, VARCHAR, VARCHAR, VARCHAR, INTEGER, "
    "INTEGER) FROM PUBLIC",
};

// An older server log numbered its rows with a counter row; the sequence goes on after
// the highest ID either gave out.
const char kSequenceAfterRows[] =
    "SELECT setval('ACCESSLOG_ID_SEQ', COALESCE((SELECT MAX(ID) FROM ACCESSLOG), 0) + 1, false)";
const char kSequenceAfterCounter[] =
    "SELECT setval('ACCESSLOG_ID_SEQ', GREATEST(COALESCE((SELECT MAX(ID) FROM ACCESSLOG), 0), "
    "COALESCE((SELECT MAX(LOGNOW) FROM ACCESSLOGCOUNTER), 0)) + 1, false)";

// The columns an older log gains.
const char* const kOutcomeColumns[] = {
    "ALTER TABLE ACCESSLOG ADD COLUMN SUCCEEDED INTEGER",
    "ALTER TABLE ACCESSLOG ADD COLUMN DBROLE VARCHAR(63)",
};

AccessLogContext gOwnContext = {0, 0, {0}};
// The context the rows are written with: this copy's own, or the one handed over.
AccessLogContext* gContext = &gOwnContext;

// How rows reach the log of the open connection.
enum LogWay {
    kWayUnknown = 0,
    kWayRowid,    // a local file: a row without an ID gets the next rowid under the insert's lock
    kWayFunction, // a server with the owner's function
    kWayCounter,  // an older server log: the counter row stepped in the writing transaction
};

// What is known of the open connection's log; found on the first row a connection
// writes, and again after the start-up's addition or upgrade.
struct AccessLogLayout {
    SQLHDBC dbc;
    int way;
    int outcome; // 1 when the table has SUCCEEDED and DBROLE
};

AccessLogLayout gLayout = {SQL_NULL_HDBC, kWayUnknown, 0};

// The user of the rows, or null before one is set.
const char* LogUser()
{
    return gContext->hasUser ? gContext->user : nullptr;
}

// Runs `sql` without the checked path and reads the first column of its first row as a
// number; -1 when it fails or gives no row. No message shows: the questions asked this
// way have "no" as an expected answer. On a server only questions that cannot fail are
// asked, since a failed statement would doom an open transaction.
int QuietNumber(const char* sql)
{
    SQLHSTMT stmt = DbAllocStatement();
    if (stmt == SQL_NULL_HSTMT) {
        return -1;
    }
    SQLINTEGER value = -1;
    SQLLEN ind = 0;
    int number = -1;
    if (DbSucceeded(SQLExecDirect(stmt, (SQLCHAR*)sql, SQL_NTS), 0) &&
        DbSucceeded(SQLBindCol(stmt, 1, SQL_C_SLONG, &value, 0, &ind), 0) &&
        DbSucceeded(SQLFetch(stmt), 0)) {
        number = ind == SQL_NULL_DATA ? 0 : (int)value;
    }
    DbReleaseStatement(&stmt);
    return number;
}

// 1 when the open connection is a local SQLite file.
int IsLocalFile()
{
    char name[64] = {0};
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLGetInfo(gDbConnection.dbc, SQL_DBMS_NAME, name, sizeof name, &length);
    return DbSucceeded(rc, 0) && strncasecmp(name, "SQLite", 6) == 0;
}

// Questions about a server's log, answered from the catalogue (never failing).
const char kServerHasLog[] = "SELECT COUNT(*) FROM pg_class WHERE oid = to_regclass('accesslog')";
const char kServerHasOutcome[] =
    "SELECT COUNT(*) FROM pg_attribute WHERE attrelid = to_regclass('accesslog') AND "
    "attname = 'dbrole' AND NOT attisdropped";
const char kServerHasWriter[] = "SELECT COUNT(*) FROM pg_proc WHERE oid = "
                                "to_regprocedure('accesslog_write(varchar, varchar, varchar, "
                                "varchar, integer, integer)')";
const char kServerHasCounter[] =
    "SELECT COUNT(*) FROM pg_class WHERE oid = to_regclass('accesslogcounter')";

int LogExists()
{
    if (IsLocalFile()) {
        return QuietNumber("SELECT COUNT(*) FROM ACCESSLOG WHERE 1 = 0") == 0;
    }
    return QuietNumber(kServerHasLog) == 1;
}

void FindLayout()
{
    gLayout.dbc = gDbConnection.dbc;
    if (IsLocalFile()) {
        gLayout.way = kWayRowid;
        gLayout.outcome = QuietNumber("SELECT COUNT(*) FROM ACCESSLOG WHERE SUCCEEDED = 0 AND "
                                      "DBROLE IS NULL AND 1 = 0") == 0;
        return;
    }
    gLayout.way = QuietNumber(kServerHasWriter) == 1 ? kWayFunction : kWayCounter;
    gLayout.outcome = QuietNumber(kServerHasOutcome) == 1;
}

// The row's texts, cut to their columns and bound by position.
struct RowTexts {
    char user[4 * 50 + 1];
    char host[4 * 64 + 1];
    char detail[4 * kLogDetailChars + 1];
    char action[21];
    char when[20];
};

void FillTexts(const char* user, const char* action, const char* detail, int succeeded, RowTexts* t)
{
    std::time_t now = std::time(nullptr);
    std::tm utc;
    gmtime_r(&now, &utc);
    std::strftime(t->when, sizeof t->when, "%Y-%m-%d %H:%M:%S", &utc);
    char host[65] = {0};
    if (gethostname(host, sizeof host - 1) != 0) {
        host[0] = '\0';
    }
    // A log without SUCCEEDED still never reads a failed action as done.
    std::string text = detail != nullptr ? detail : "";
    if (!succeeded && !gLayout.outcome) {
        text = "failed; " + text;
    }
    DoCopyText(t->user, sizeof t->user, user != nullptr ? user : "", 50);
    DoCopyText(t->host, sizeof t->host, host, 64);
    DoCopyText(t->detail, sizeof t->detail, text.c_str(), kLogDetailChars);
    DoCopyText(t->action, sizeof t->action, action, 20);
}

void KnowLayout()
{
    if (gLayout.dbc != gDbConnection.dbc || gLayout.way == kWayUnknown) {
        FindLayout();
    }
}

// Writes the row inside the open transaction. 1, or 0 after the message.
int InsertRow(const char* user, const char* action, int32_t personId, const char* detail,
              int succeeded)
{
    KnowLayout();
    RowTexts t;
    FillTexts(user, action, detail, succeeded, &t);
    int32_t person = personId;
    int32_t done = succeeded ? 1 : 0;
    const int withPerson = personId != kLogNoPerson;
    if (gLayout.way == kWayFunction) {
        const DbParam params[] = {
            {SQL_C_CHAR, SQL_VARCHAR, 20, t.action}, {SQL_C_CHAR, SQL_VARCHAR, 100, t.detail},
            {SQL_C_CHAR, SQL_VARCHAR, 64, t.host},   {SQL_C_CHAR, SQL_VARCHAR, 50, t.user},
            {SQL_C_SLONG, SQL_INTEGER, 0, &done},    {SQL_C_SLONG, SQL_INTEGER, 0, &person},
        };
        return DoRunChange(withPerson ? "SELECT ACCESSLOG_WRITE(?, ?, ?, ?, ?, ?)"
                                      : "SELECT ACCESSLOG_WRITE(?, ?, ?, ?, ?, NULL)",
                           params, withPerson ? 6 : 5);
    }
    // The counter is stepped first, so its lock is held before its value becomes the ID.
    const int counted = gLayout.way == kWayCounter;
    if (counted && !DoRunChange("UPDATE ACCESSLOGCOUNTER SET LOGNOW = LOGNOW + 1", nullptr, 0)) {
        return 0;
    }
    std::string columns = "LOGTIME, HOST, USERID, ACTION, DETAIL";
    std::string values = "?, ?, ?, ?, ?";
    DbParam params[7] = {{SQL_C_CHAR, SQL_VARCHAR, 19, t.when},
                         {SQL_C_CHAR, SQL_VARCHAR, 64, t.host},
                         {SQL_C_CHAR, SQL_VARCHAR, 50, t.user},
                         {SQL_C_CHAR, SQL_VARCHAR, 20, t.action},
                         {SQL_C_CHAR, SQL_VARCHAR, 100, t.detail}};
    int count = 5;
    if (gLayout.outcome) {
        columns += ", SUCCEEDED";
        values += ", ?";
        params[count++] = {SQL_C_SLONG, SQL_INTEGER, 0, &done};
    }
    if (withPerson) {
        columns += ", PERSON_ID";
        values += ", ?";
        params[count++] = {SQL_C_SLONG, SQL_INTEGER, 0, &person};
    }
    std::string sql = "INSERT INTO ACCESSLOG (" + columns +
                      (counted ? ", ID) SELECT " + values + ", LOGNOW FROM ACCESSLOGCOUNTER"
                               : ") VALUES (" + values + ")");
    return DoRunChange(sql.c_str(), params, count);
}

// Brings an existing log up to date inside the open transaction: the two columns, and
// on a server the sequence and the function. 1, or 0 after the database's message.
int UpgradeLog()
{
    if (!gLayout.outcome) {
        for (const char* sql : kOutcomeColumns) {
            if (!DoRunChange(sql, nullptr, 0)) {
                return 0;
            }
        }
    }
    if (gLayout.way == kWayCounter) {
        const int counter = QuietNumber(kServerHasCounter) == 1;
        return DoCreateAccessLogWriter() &&
               DoRunChange(counter ? kSequenceAfterCounter : kSequenceAfterRows, nullptr, 0);
    }
    return 1;
}

// Runs `change` in a transaction of its own with the driver's words captured, and shows
// `failureText` with them in one message when it fails. 1 done, 0 after the message.
int RunOrTell(int (*change)(), const char* failureText)
{
    char driverText[kDBMessageChars + 1] = {0};
    DoCaptureDBErrors(driverText, sizeof driverText);
    int done = DoBeginTransaction();
    if (done) {
        done = change();
        done = DoEndTransaction(done) && done;
    }
    DoCaptureDBErrors(nullptr, 0);
    if (done) {
        return 1;
    }
    std::string text = failureText;
    if (driverText[0] != '\0') {
        text += "\n\n";
        text += driverText;
    }
    DoShowDBText(text.c_str());
    return 0;
}

} // namespace

void DbForgetAccessLogLayout()
{
    gLayout = {SQL_NULL_HDBC, kWayUnknown, 0};
}

int DoCreateAccessLogWriter()
{
    if (IsLocalFile()) {
        return 1;
    }
    for (const char* sql : kServerWriter) {
        if (!DoRunChange(sql, nullptr, 0)) {
            return 0;
        }
    }
    return DoRunChange(kSequenceAfterRows, nullptr, 0);
}

int DoCreateAccessLog()
{
    for (const char* sql : kAccessLogSchema) {
        if (!DoRunChange(sql, nullptr, 0)) {
            return 0;
        }
    }
    return DoCreateAccessLogWriter();
}

AccessLogContext* DoAccessLogContext()
{
    return gContext;
}

void DoUseAccessLogContext(AccessLogContext* context)
{
    gContext = context != nullptr ? context : &gOwnContext;
}

int DoEnsureAccessLog(const char* cannotAddText, const char* cannotUpgradeText)
{
    gContext->off = 0;
    gContext->hasUser = 0;
    gContext->user[0] = '\0';
    DbForgetAccessLogLayout();
    if (!LogExists()) {
        if (RunOrTell(DoCreateAccessLog, cannotAddText)) {
            return 1;
        }
        gContext->off = 1;
        return 0;
    }
    FindLayout();
    if (gLayout.outcome && gLayout.way != kWayCounter) {
        return 1;
    }
    // Where the log cannot be brought up to date, rows go on as the log takes them.
    RunOrTell(UpgradeLog, cannotUpgradeText);
    FindLayout();
    return 1;
}

int DoAccessLogHasOutcome()
{
    KnowLayout();
    return gLayout.outcome;
}

void DoSetAccessLogUser(const char* user)
{
    DoCopyText(gContext->user, sizeof gContext->user, user != nullptr ? user : "", 50);
    gContext->hasUser = 1;
}

int DoWriteAccessLogResult(const char* user, const char* action, int32_t personId,
                           const char* detail, int succeeded)
{
    if (gContext->off) {
        return 1;
    }
    // Outside a transaction the row (and on an older server the counter step) is one of
    // its own.
    int own = !gDbConnection.inTransaction;
    if (own && !DoBeginTransaction()) {
        return 0;
    }
    int ok = InsertRow(user, action, personId, detail, succeeded);
    if (own) {
        ok = DoEndTransaction(ok) && ok;
    }
    return ok;
}

int DoWriteAccessLogAs(const char* user, const char* action, int32_t personId, const char* detail)
{
    return DoWriteAccessLogResult(user, action, personId, detail, 1);
}

int DoWriteAccessLog(const char* action, int32_t personId, const char* detail)
{
    return DoWriteAccessLogResult(LogUser(), action, personId, detail, 1);
}

int DoWriteAccessLogOutcome(const char* action, int32_t personId, const char* detail, int succeeded)
{
    return DoWriteAccessLogResult(LogUser(), action, personId, detail, succeeded);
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
