// log: prints the access log as tab-separated text, oldest row first.
#include "admin/admin.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "database/accesslog.h"
#include "database/errors.h"
#include "database/statement.h"

namespace
{

// Builds one SELECT from the filters given, runs it with bound values and streams the rows to
// standard output as escaped tab-separated lines. All filter values are checked before the
// database is opened. The SQL text, the parameter list and the column bindings are matched by
// position alone, so they must be changed together. Rows are printed as they are fetched, so an
// error midway leaves the earlier lines printed and is told by the exit code.
const AdminCommandText kLogText = {
    "tolvane-admin log [--db PATH] [--since DATE] [--until DATE] [--person ID] [--user NAME]",
    "Prints the rows of the access log as tab-separated text with a header line, oldest\n"
    "first: ID, time (UTC), workstation, user, action, person ID, detail, result (done or\n"
    "failed; empty for rows older than the column) and the server role that wrote it.\n"
    "A tab, line feed, carriage return or backslash in a value is written as \\t, \\n, \\r\n"
    "or \\\\, any other control character as \\xHH, so every row stays one line. DATE is\n"
    "YYYY-MM-DD (UTC); --since and --until include their day. --person and --user keep the\n"
    "rows of one person or one user. The log holds no patient data beyond person IDs.\n"};

// `text` with every control character and backslash escaped, so that no value can
// end its field or its row.
std::string EscapeField(const char* text)
{
    std::string out;
    for (const char* c = text; *c != '\0'; c++) {
        // Where char is signed, a byte from 0x80 up would be negative and pass the test for u <
        // 0x20; as unsigned, the bytes of UTF-8 letters go through unchanged.
        const unsigned char u = (unsigned char)*c;
        switch (u) {
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\\': out += "\\\\"; break;
            default:
                if (u < 0x20 || u == 0x7f) {
                    // Room for the backslash, the x, two hex digits and the final zero: byte 0x1B
                    // becomes \x1B.
                    char hex[5];
                    std::snprintf(hex, sizeof hex, "\\x%02X", u);
                    out += hex;
                } else {
                    out += *c;
                }
        }
    }
    return out;
}

} // namespace

int DoLogCommand(int argc, char** argv)
{
    const char* db = nullptr;
    const char* since = nullptr;
    const char* until = nullptr;
    const char* personText = nullptr;
    const char* user = nullptr;
    const AdminOption options[] = {{"--db", &db, nullptr},
                                   {"--since", &since, nullptr},
                                   {"--until", &until, nullptr},
                                   {"--person", &personText, nullptr},
                                   {"--user", &user, nullptr}};
    const char* unused = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kLogText, argc, argv, options, 5, &unused, 0, 0, &count);
    if (end >= 0) {
        return end;
    }
    std::string sinceTime, untilTime;
    if (since != nullptr) {
        if (!AdminParseDate(since, nullptr)) {
            return AdminUsageError(kLogText.usage, "--since needs a date YYYY-MM-DD");
        }
        // The bounds run from the first to the last second of the day, so the same DATE for
        // --since and --until selects that whole day.
        sinceTime = std::string(since) + " 00:00:00";
    }
    if (until != nullptr) {
        if (!AdminParseDate(until, nullptr)) {
            return AdminUsageError(kLogText.usage, "--until needs a date YYYY-MM-DD");
        }
        untilTime = std::string(until) + " 23:59:59";
    }
    int person = 0;
    // 0 is accepted as a person ID here; only negative numbers and text that is no number are
    // refused.
    if (personText != nullptr && (!AdminParseInt(personText, &person) || person < 0)) {
        return AdminUsageError(kLogText.usage, "--person needs a person ID");
    }
    // Counted in bytes: 200 is 50 characters of up to four bytes each, and it fits userBuf with
    // its final zero.
    if (user != nullptr && std::strlen(user) > 200) {
        return AdminUsageError(kLogText.usage, "--user is too long");
    }

    // Each filter adds a fixed condition; every value is bound, never pasted.
    std::string sql = "SELECT ID, LOGTIME, HOST, USERID, ACTION, PERSON_ID, DETAIL, @ FROM "
                      "ACCESSLOG WHERE 1 = 1";
    std::vector<DbParam> params;
    // The parameters keep pointers to these buffers and to personId, so they are declared outside
    // the if blocks and must live until the query has run.
    char sinceBuf[20] = {0}, untilBuf[20] = {0}, userBuf[201] = {0};
    int32_t personId = person;
    if (since != nullptr) {
        std::snprintf(sinceBuf, sizeof sinceBuf, "%s", sinceTime.c_str());
        sql += " AND LOGTIME >= ?";
        params.push_back({SQL_C_CHAR, SQL_VARCHAR, 19, sinceBuf});
    }
    if (until != nullptr) {
        std::snprintf(untilBuf, sizeof untilBuf, "%s", untilTime.c_str());
        sql += " AND LOGTIME <= ?";
        params.push_back({SQL_C_CHAR, SQL_VARCHAR, 19, untilBuf});
    }
    // Tests the option's text, not the number, so that --person 0 still filters. Each block adds
    // its ? and its parameter together, which keeps the two in the same order.
    if (personText != nullptr) {
        sql += " AND PERSON_ID = ?";
        params.push_back({SQL_C_SLONG, SQL_INTEGER, 0, &personId});
    }
    if (user != nullptr) {
        std::snprintf(userBuf, sizeof userBuf, "%s", user);
        sql += " AND USERID = ?";
        params.push_back({SQL_C_CHAR, SQL_VARCHAR, 50, userBuf});
    }
    sql += " ORDER BY ID";

    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    // A log that could not gain the result and role columns reads them as empty.
    sql.replace(sql.find('@'), 1,
                DoAccessLogHasOutcome() ? "SUCCEEDED, DBROLE"
                                        : "NULL AS SUCCEEDED, NULL AS DBROLE");
    int32_t id = 0, rowPerson = 0, succeeded = 0;
    // Text columns get four bytes per character plus the final zero, such as 4 * 50 + 1 = 201 for
    // the user.
    char when[20], host[4 * 64 + 1], rowUser[4 * 50 + 1], action[21], detail[4 * 100 + 1];
    char role[4 * 63 + 1];
    SQLLEN personInd = 0, hostInd = 0, userInd = 0, detailInd = 0, whenInd = 0, actionInd = 0;
    SQLLEN succeededInd = 0, roleInd = 0;
    // In the order of the SELECT list; the 9 passed to DoOpenBoundQuery is the number of entries
    // here.
    const DbColumn columns[] = {
        {SQL_C_SLONG, &id, 0, nullptr},
        {SQL_C_CHAR, when, sizeof when, &whenInd},
        {SQL_C_CHAR, host, sizeof host, &hostInd},
        {SQL_C_CHAR, rowUser, sizeof rowUser, &userInd},
        {SQL_C_CHAR, action, sizeof action, &actionInd},
        {SQL_C_SLONG, &rowPerson, 0, &personInd},
        {SQL_C_CHAR, detail, sizeof detail, &detailInd},
        {SQL_C_SLONG, &succeeded, 0, &succeededInd},
        {SQL_C_CHAR, role, sizeof role, &roleInd},
    };
    SQLHSTMT stmt = DoOpenBoundQuery(sql.c_str(), params.data(), (int)params.size(), columns, 9);
    if (stmt == SQL_NULL_HSTMT) {
        AdminCloseDatabase();
        return AdminFail("cannot read the access log");
    }
    std::printf("ID\tTIME\tHOST\tUSER\tACTION\tPERSON\tDETAIL\tRESULT\tROLE\n");
    SQLRETURN rc;
    while ((rc = DoFetchRow(stmt)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
        // The buffers are reused for every row, so each text is put right by its own length
        // indicator before it is printed.
        DoFixReadText(when, sizeof when, whenInd);
        DoFixReadText(host, sizeof host, hostInd);
        DoFixReadText(rowUser, sizeof rowUser, userInd);
        DoFixReadText(action, sizeof action, actionInd);
        DoFixReadText(detail, sizeof detail, detailInd);
        DoFixReadText(role, sizeof role, roleInd);
        std::string personCell = personInd == SQL_NULL_DATA ? "" : std::to_string(rowPerson);
        // Three outcomes: NULL gives an empty cell, 0 gives failed, any other number done. The
        // number alone could not tell NULL from failed.
        const char* result = succeededInd == SQL_NULL_DATA ? "" : succeeded ? "done" : "failed";
        std::printf("%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", id, EscapeField(when).c_str(),
                    EscapeField(host).c_str(), EscapeField(rowUser).c_str(),
                    EscapeField(action).c_str(), personCell.c_str(), EscapeField(detail).c_str(),
                    result, EscapeField(role).c_str());
    }
    // Only SQL_NO_DATA is the regular end of the rows; any other code that ends the loop means the
    // output is incomplete.
    int ok = rc == SQL_NO_DATA;
    if (!ok) {
        // Comes before DoFinishQuery, as the error is read from the statement handle.
        DoShowDBError(stmt);
    }
    DoFinishQuery(stmt);
    AdminCloseDatabase();
    if (!ok) {
        return AdminFail("cannot read the whole access log");
    }
    return kExitOk;
}
