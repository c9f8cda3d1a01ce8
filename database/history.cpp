// The history of one ID number: one statement for its completed results, then the
// scores of each from the norm table read once.
#include "database/history.h"

#include <cstring>

#include "database/db_internal.h"
#include "database/errors.h"
#include "database/norms_bulk.h"
#include "database/statement.h"
#include "database/text.h"

namespace
{

// Reads a person's stored results and scores them for comparison over time. DoReadHistory trims
// the ID number, picks one of the two queries, lets FetchSessions copy the bound row into the
// list, and only then loads the norm table, scores each session and compares names and sexes. The
// norm table is shared state outside this code, so scoring has to happen between DoLoadNormTable
// and DoForgetNormTable.
constexpr int32_t kCompletedMode = 9;

// A result without a test date sorts first on both drivers (SQLite puts NULL first,
// PostgreSQL last). TRIM(SZID) is the expression of the index PERSONALDATA_SZID.
const char kByIdNumber[] =
    "SELECT PERSONALDATA.ID, NAME, SEX, AGE, TESTDATE, QUESTIONNUMBER, ANSWERS "
    "FROM PERSONALDATA, PASECDATA WHERE PERSONALDATA.ID = PERSONALDATA_ID AND MODE = ? "
    "AND TRIM(SZID) = ? "
    "ORDER BY CASE WHEN TESTDATE IS NULL THEN 0 ELSE 1 END, TESTDATE, PERSONALDATA.ID";
// Used when the trimmed ID number is empty. It keeps the column and parameter order of
// kByIdNumber, because one set of column bindings serves both queries.
const char kByPerson[] =
    "SELECT PERSONALDATA.ID, NAME, SEX, AGE, TESTDATE, QUESTIONNUMBER, ANSWERS "
    "FROM PERSONALDATA, PASECDATA WHERE PERSONALDATA.ID = PERSONALDATA_ID AND MODE = ? "
    "AND PERSONALDATA.ID = ? "
    "ORDER BY CASE WHEN TESTDATE IS NULL THEN 0 ELSE 1 END, TESTDATE, PERSONALDATA.ID";

// `szid` without leading and trailing blanks, as SQL's TRIM leaves it.
void TrimBlanks(const char* szid, char* out, size_t size)
{
    while (*szid == ' ') {
        ++szid;
    }
    size_t length = std::strlen(szid);
    while (length > 0 && szid[length - 1] == ' ') {
        --length;
    }
    // Cuts a longer text so that the terminator fits; `size` must be at least 1, or size - 1 would
    // wrap. Inner blanks stay: "  12 34 " becomes "12 34".
    length = length < size - 1 ? length : size - 1;
    std::memcpy(out, szid, length);
    out[length] = '\0';
}

// Appends the rows of the open statement. 1 at their end; 0 after the driver's message.
int FetchSessions(SQLHSTMT stmt, HistorySession* row, const SQLLEN* ind,
                  const SQL_DATE_STRUCT* date, std::vector<HistorySession>* out)
{
    for (;;) {
        const SQLRETURN rc = DoFetchRow(stmt);
        if (rc == SQL_NO_DATA) {
            return 1;
        }
        if (!DbSucceeded(rc, 0)) {
            DoShowDBError(stmt);
            return 0;
        }
        // `row` is the bound buffer that the next fetch overwrites, so each result is copied out.
        // A NULL column leaves its buffer unset by that fetch, which is why the indicators decide
        // the values below.
        HistorySession session = *row;
        DoFixReadText(session.NAME, kTextBytes, ind[1]);
        DoFixReadText(session.answers, kAnswerBytes, ind[6]);
        session.SEX = ind[2] == SQL_NULL_DATA ? 0 : row->SEX;
        session.AGE = ind[3] == SQL_NULL_DATA ? 0 : row->AGE;
        session.testDate = ind[4] == SQL_NULL_DATA ? DayDate{0, 0, 0}
                                                   : DayDate{date->day, date->month, date->year};
        // Turns the fetched question number into a flag: 37 gives 1, while 0 or NULL gives 0.
        session.onScreen = ind[5] != SQL_NULL_DATA && session.onScreen > 0 ? 1 : 0;
        out->push_back(session);
    }
}

// Compares each session with the first, names byte for byte, so a difference in case counts. An
// empty list gives 0 without touching sessions[0].
int NamesOrSexesDiffer(const std::vector<HistorySession>& sessions)
{
    for (const HistorySession& s : sessions) {
        if (s.SEX != sessions[0].SEX || std::strcmp(s.NAME, sessions[0].NAME) != 0) {
            return 1;
        }
    }
    return 0;
}

} // namespace

int DoReadHistory(const char* szid, int32_t personId, HistoryRecord* out)
{
    out->sessions.clear();
    out->namesDiffer = 0;
    char trimmed[kTextBytes];
    TrimBlanks(szid != nullptr ? szid : "", trimmed, sizeof trimmed);
    int32_t mode = kCompletedMode, id = personId;
    const int byPerson = trimmed[0] == '\0';
    const DbParam params[] = {
        {SQL_C_SLONG, SQL_INTEGER, 0, &mode},
        byPerson ? DbParam{SQL_C_SLONG, SQL_INTEGER, 0, &id}
                 : DbParam{SQL_C_CHAR, SQL_VARCHAR, (SQLULEN)kTextChars, trimmed},
    };
    // The driver writes into `row`, `date` and `ind` on each fetch, so they must stay in place
    // until the statement is finished.
    HistorySession row = {};
    SQL_DATE_STRUCT date = {0, 0, 0};
    SQLLEN ind[7] = {0};
    const DbColumn columns[] = {
        {SQL_C_SLONG, &row.personId, 0, &ind[0]},
        {SQL_C_CHAR, row.NAME, kTextBytes, &ind[1]},
        {SQL_C_SLONG, &row.SEX, 0, &ind[2]},
        {SQL_C_SLONG, &row.AGE, 0, &ind[3]},
        {SQL_C_TYPE_DATE, &date, 0, &ind[4]},
        {SQL_C_SLONG, &row.onScreen, 0, &ind[5]},
        {SQL_C_CHAR, row.answers, kAnswerBytes, &ind[6]},
    };
    SQLHSTMT stmt = DoOpenBoundQuery(byPerson ? kByPerson : kByIdNumber, params, 2, columns, 7);
    if (stmt == SQL_NULL_HSTMT) {
        return 0;
    }
    const int fetched = FetchSessions(stmt, &row, ind, &date, &out->sessions);
    // DoFinishQuery stands first so that the statement is finished even when fetching failed; the
    // other order would skip it.
    if (!DoFinishQuery(stmt) || !fetched) {
        out->sessions.clear();
        return 0;
    }
    if (out->sessions.empty()) {
        return 1;
    }
    // Unlike the export, which falls back to one statement per lookup, a failed load here ends the
    // read with no sessions.
    if (!DoLoadNormTable()) {
        out->sessions.clear();
        return 0;
    }
    for (HistorySession& s : out->sessions) {
        DoScore(s.answers, s.SEX, &s.scores, DoTScoresFromTable);
    }
    DoForgetNormTable();
    out->namesDiffer = NamesOrSexesDiffer(out->sessions);
    return 1;
}

int HistoryIndexOf(const HistoryRecord* history, int32_t personId)
{
    // Gives the first match in list order, so a person with several sessions gets the earliest
    // one.
    for (size_t i = 0; i < history->sessions.size(); ++i) {
        if (history->sessions[i].personId == personId) {
            return (int)i;
        }
    }
    return -1;
}
