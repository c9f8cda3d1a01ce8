// recover: stores a result that the session could not store, from the recovery file
// the session wrote instead (see session/recovery.h for its form).
#include "admin/admin.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/connection.h"
#include "database/records.h"
#include "database/statement.h"
#include "database/text.h"
#include "instrument/instrument.h"
#include "session/recovery.h"

namespace
{

const AdminCommandText kRecoverText = {
    "tolvane-admin recover [--db PATH] FILE",
    "Stores the person and the answers kept in the recovery file FILE, which a session\n"
    "writes into ~/.local/share/TOLVANE/recovery when the database did not take a new\n"
    "result, in the database of the current directory or of PATH (a directory or a\n"
    "database file). Person and result are stored together or not at all, with a new\n"
    "person ID and the date of the session. Afterwards the file is renamed to FILE.stored,\n"
    "so that it is not stored twice. Prints the new person ID.\n"};

struct RecoveredResult {
    PersonRecord person;
    ResultRecord result;
    SQL_DATE_STRUCT date;
};

// Undoes the escapes of a recovery value. 0 for an unknown escape.
int Unescape(const std::string& value, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < value.size(); i++) {
        if (value[i] != '\\') {
            *out += value[i];
            continue;
        }
        if (++i >= value.size()) {
            return 0;
        }
        switch (value[i]) {
            case '\\': *out += '\\'; break;
            case 't': *out += '\t'; break;
            case 'n': *out += '\n'; break;
            default: return 0;
        }
    }
    return 1;
}

int SetText(const std::string& value, char* field)
{
    if (DoUtf8Length(value.c_str()) > (size_t)kTextChars) {
        return 0;
    }
    DoCopyText(field, kTextBytes, value.c_str(), kTextChars);
    return 1;
}

int SetAnswers(const std::string& value, ResultRecord* result)
{
    if (value.size() != (size_t)kAnswerStringLength || value[0] != kUnanswered) {
        return 0;
    }
    for (char c : value) {
        if ((c < '0' || c > '4') && c != kUnanswered) {
            return 0;
        }
    }
    std::memcpy(result->answers, value.c_str(), value.size() + 1);
    return 1;
}

int SetDate(const std::string& value, SQL_DATE_STRUCT* date)
{
    int y = 0, m = 0, d = 0;
    char rest = 0;
    if (std::sscanf(value.c_str(), "%4d-%2d-%2d%c", &y, &m, &d, &rest) != 3 || y < 1900 || m < 1 ||
        m > 12 || d < 1 || d > 31) {
        return 0;
    }
    date->year = (SQLSMALLINT)y;
    date->month = (SQLUSMALLINT)m;
    date->day = (SQLUSMALLINT)d;
    return 1;
}

// The keys of a recovery file in their order.
const char* const kKeys[] = {"NAME", "SZID",           "SEX",    "AGE", "TESTLEADER", "OTHER",
                             "DATE", "QUESTIONNUMBER", "ANSWERS"};
constexpr int kKeyCount = (int)(sizeof kKeys / sizeof kKeys[0]);

// Reads the recovery file `text`. 1 read; 0 after AdminFail naming what is wrong.
int ReadRecovery(const char* path, const std::string& text, RecoveredResult* out)
{
    *out = RecoveredResult{};
    size_t pos = 0;
    int line = 0;
    int seen = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string row = text.substr(pos, end - pos);
        pos = end + 1;
        line++;
        if (line == 1) {
            if (row != kRecoveryHeader) {
                return AdminFail("%s is not a recovery file", path);
            }
            continue;
        }
        size_t tab = row.find('\t');
        if (seen >= kKeyCount || tab == std::string::npos || row.substr(0, tab) != kKeys[seen]) {
            return AdminFail("%s, line %d: expected the key %s", path, line,
                             seen < kKeyCount ? kKeys[seen] : "nothing more");
        }
        std::string value;
        int number = 0;
        int ok = Unescape(row.substr(tab + 1), &value);
        switch (seen) {
            case 0: ok = ok && SetText(value, out->person.NAME); break;
            case 1: ok = ok && SetText(value, out->person.SZID); break;
            case 2:
                ok = ok && AdminParseInt(value.c_str(), &number);
                out->person.SEX = number;
                break;
            case 3:
                ok = ok && AdminParseInt(value.c_str(), &number);
                out->person.AGE = number;
                break;
            case 4: ok = ok && SetText(value, out->person.TESTLEADER); break;
            case 5: ok = ok && SetText(value, out->person.OTHER); break;
            case 6: ok = ok && SetDate(value, &out->date); break;
            case 7:
                ok = ok && AdminParseInt(value.c_str(), &number) && number >= 0 &&
                     number <= kItemCount;
                out->result.questionNumber = number;
                break;
            default: ok = ok && SetAnswers(value, &out->result); break;
        }
        if (!ok) {
            return AdminFail("%s, line %d: the value of %s is not valid", path, line, kKeys[seen]);
        }
        seen++;
    }
    if (line == 0 || seen < kKeyCount) {
        return AdminFail("%s ends before the key %s", path, line == 0 ? "header" : kKeys[seen]);
    }
    return 1;
}

// Gives the stored rows the date of the session instead of today's.
int KeepSessionDate(int32_t id, SQL_DATE_STRUCT* date)
{
    SQLINTEGER key = id;
    const DbParam params[] = {{SQL_C_TYPE_DATE, SQL_TYPE_DATE, 0, date},
                              {SQL_C_SLONG, SQL_INTEGER, 0, &key}};
    if (!DoBeginTransaction()) {
        return 0;
    }
    int ok = DoRunChange("UPDATE PERSONALDATA SET PDDATE = ? WHERE ID = ?", params, 2) &&
             DoRunChange("UPDATE PASECDATA SET TESTDATE = ? WHERE PERSONALDATA_ID = ?", params, 2);
    return DoEndTransaction(ok) && ok;
}

} // namespace

int DoRecoverCommand(int argc, char** argv)
{
    const char* db = nullptr;
    const AdminOption options[] = {{"--db", &db, nullptr}};
    const char* path = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kRecoverText, argc, argv, options, 1, &path, 1, 1, &count);
    if (end >= 0) {
        return end;
    }
    std::string text;
    if (!AdminReadFile(path, &text)) {
        return kExitFailure;
    }
    RecoveredResult recovered;
    if (!ReadRecovery(path, text, &recovered)) {
        return kExitFailure;
    }
    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    recovered.result.resultMode = 9;
    if (!DoStoreNewResult(&recovered.person, &recovered.result, "recover")) {
        AdminCloseDatabase();
        return AdminFail("cannot store the result of %s", path);
    }
    const int32_t id = recovered.person.ID;
    int dated = KeepSessionDate(id, &recovered.date);
    AdminCloseDatabase();
    std::string stored = std::string(path) + ".stored";
    int renamed = std::rename(path, stored.c_str()) == 0;
    std::printf("%d\n", (int)id);
    if (!dated) {
        return AdminFail("stored as person %d, but with today's date instead of the session's",
                         (int)id);
    }
    if (!renamed) {
        return AdminFail("stored as person %d, but %s could not be renamed: do not recover it "
                         "again",
                         (int)id, path);
    }
    return kExitOk;
}
