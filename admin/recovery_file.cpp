// Reading and checking a recovery file.
#include "admin/recovery_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "database/text.h"
#include "instrument/instrument.h"
#include "session/recovery.h"
#include "support/ostrav_brennik_zadov.h"

namespace
{

// Fills a RecoveredResult from recovery text and refuses any row out of place. DoSplitLines cuts
// the text into rows. DoReadRecoveryFile then matches each row after the header with the next
// entry of kKeys, unescapes what follows the tab and passes it to ReadValue, which picks the field
// check by key number. The field checks only return 0; DoReadRecoveryFile adds the line and key
// through Fault. Fields are filled row by row, so the output is complete only after a return of 1.
constexpr int kAgeLowest = 2;
constexpr int kAgeHighest = 99;

// The keys of a recovery file in their order, and whether an empty text is allowed.
enum RecoveryKey { kName, kSzid, kSex, kAge, kLeader, kOther, kDate, kQuestion, kAnswers };
// ReadValue sends every key numbered below kPersonFields to DoReadPersonField, so the person's
// keys must stay together at the front, with kOther last.
static_assert(kOther + 1 == kPersonFields, "the person's fields come first");
struct RecoveryKeyRule {
    const char* key;
    int mayBeEmpty;
};
// Must keep the order of RecoveryKey: one counter picks both the name expected here and the field
// that ReadValue fills.
const RecoveryKeyRule kKeys[] = {
    {"NAME", 0}, {"SZID", 0},           {"SEX", 0},     {"AGE", 0}, {"TESTLEADER", 0}, {"OTHER", 1},
    {"DATE", 0}, {"QUESTIONNUMBER", 0}, {"ANSWERS", 0},
};
constexpr int kKeyCount = (int)(sizeof kKeys / sizeof kKeys[0]);

// Undoes the escapes of a recovery value. 0 for an unknown escape.
int Unescape(const std::string& value, std::string* out)
{
    out->clear();
    for (size_t i = 0; i < value.size(); i++) {
        if (value[i] != '\\') {
            *out += value[i];
            continue;
        }
        // Steps onto the character after the backslash; a value that ends in a lone backslash is
        // refused.
        if (++i >= value.size()) {
            return 0;
        }
        switch (value[i]) {
            case '\\': *out += '\\'; break;
            case 't': *out += '\t'; break;
            case 'n': *out += '\n'; break;
            case 'r': *out += '\r'; break;
            default: return 0;
        }
    }
    return 1;
}

// A whole decimal number from `lowest` to `highest`, digits only.
int ReadNumber(const std::string& value, int lowest, int highest, int32_t* out)
{
    // Nine digits at most keep the number within int32_t (999999999), and strtol never meets a
    // sign or a space. Leading zeros pass.
    if (value.empty() || value.size() > 9 ||
        value.find_first_not_of("0123456789") != std::string::npos) {
        return 0;
    }
    long number = std::strtol(value.c_str(), nullptr, 10);
    if (number < lowest || number > highest) {
        return 0;
    }
    *out = (int32_t)number;
    return 1;
}

int ReadText(const std::string& value, int mayBeEmpty, char* field)
{
    // The limit counts characters, not bytes, so the text must prove to be UTF-8 before it is
    // measured.
    if ((value.empty() && !mayBeEmpty) || !DoIsUtf8(value.data(), value.size()) ||
        DoUtf8Length(value.c_str()) > (size_t)kTextChars) {
        return 0;
    }
    DoCopyText(field, kTextBytes, value.c_str(), kTextChars);
    return 1;
}

} // namespace

int DoReadPersonField(int field, const std::string& value, PersonRecord* person)
{
    switch (field) {
        case kName: return ReadText(value, 0, person->NAME);
        case kSzid: return ReadText(value, 0, person->SZID);
        case kSex: return ReadNumber(value, 1, 2, &person->SEX);
        case kAge: return ReadNumber(value, kAgeLowest, kAgeHighest, &person->AGE);
        case kLeader: return ReadText(value, 0, person->TESTLEADER);
        case kOther: return ReadText(value, 1, person->OTHER);
        default: return 0;
    }
}

int DoReadFieldDate(const std::string& value, DayDate* date)
{
    if (value.size() != 10 || value[4] != '-' || value[7] != '-') {
        return 0;
    }
    // "2024-03-09" becomes "20240309", read as 20240309: / 10000 gives 2024, / 100 % 100 gives 3
    // and % 100 gives 9. A stray character among the digits fails in ReadNumber.
    std::string digits = value.substr(0, 4) + value.substr(5, 2) + value.substr(8, 2);
    int32_t yyyymmdd = 0;
    if (!ReadNumber(digits, 0, 99999999, &yyyymmdd) || DoCheckIntDate(yyyymmdd) == 0) {
        return 0;
    }
    date->year = yyyymmdd / 10000;
    date->month = yyyymmdd / 100 % 100;
    date->day = yyyymmdd % 100;
    return 1;
}

int DoReadFieldAnswers(const std::string& value, ResultRecord* result)
{
    if (value.size() != (size_t)kAnswerStringLength || value[0] != kUnanswered) {
        return 0;
    }
    for (char c : value) {
        if ((c < '0' || c > '4') && c != kUnanswered) {
            return 0;
        }
    }
    // The extra byte is the terminating NUL, so `answers` must have room for kAnswerStringLength +
    // 1 bytes.
    std::memcpy(result->answers, value.c_str(), value.size() + 1);
    return 1;
}

namespace
{

// Takes the value of key `key` into `out`. 1, or 0 when it is not valid.
int ReadValue(int key, const std::string& value, RecoveredResult* out)
{
    if (key < kPersonFields) {
        return DoReadPersonField(key, value, &out->person);
    }
    switch (key) {
        case kDate: return DoReadFieldDate(value, &out->date);
        case kQuestion: return ReadNumber(value, 0, kItemCount, &out->result.questionNumber);
        default: return DoReadFieldAnswers(value, &out->result);
    }
}

// Returns 0 so that a reader can report and fail in one statement. Callers pass fixed texts and
// key names, not the value.
int Fault(std::string* error, int line, const char* what, const char* key)
{
    char text[160];
    std::snprintf(text, sizeof text, "line %d: %s%s", line, what, key);
    *error = text;
    return 0;
}

} // namespace

int DoSplitLines(const char* text, size_t size, std::vector<std::string>* lines, std::string* error)
{
    lines->clear();
    // Built from the size and not up to a NUL, so that a NUL byte inside the text is kept and
    // found below.
    const std::string all(text, size);
    size_t pos = 0;
    while (pos < all.size()) {
        const int line = (int)lines->size() + 1;
        size_t end = all.find('\n', pos);
        if (end == std::string::npos) {
            return Fault(error, line, "the file ends inside a line", "");
        }
        std::string row = all.substr(pos, end - pos);
        pos = end + 1;
        if (row.find('\r') != std::string::npos) {
            return Fault(error, line, "a carriage return (the program writes LF line ends)", "");
        }
        if (row.find('\0') != std::string::npos) {
            return Fault(error, line, "a NUL byte", "");
        }
        lines->push_back(row);
    }
    return 1;
}

int DoReadRecoveryFile(const char* text, size_t size, RecoveredResult* out, std::string* error)
{
    *out = RecoveredResult{};
    std::vector<std::string> rows;
    if (!DoSplitLines(text, size, &rows, error)) {
        return 0;
    }
    int line = 0;
    int seen = 0;
    for (const std::string& row : rows) {
        line++;
        if (line == 1) {
            if (row != kRecoveryHeader) {
                return Fault(error, line, "not a recovery file of this program", "");
            }
            continue;
        }
        // Must come before kKeys[seen] is read, which would otherwise run past the end of the
        // array.
        if (seen == kKeyCount) {
            return Fault(error, line, "more than the file holds after the key ", "ANSWERS");
        }
        size_t tab = row.find('\t');
        if (tab == std::string::npos || row.substr(0, tab) != kKeys[seen].key) {
            return Fault(error, line, "expected the key ", kKeys[seen].key);
        }
        std::string value;
        if (!Unescape(row.substr(tab + 1), &value) || !ReadValue(seen, value, out)) {
            return Fault(error, line, "not a value the program writes for ", kKeys[seen].key);
        }
        seen++;
    }
    if (line == 0) {
        return Fault(error, 1, "the file is empty", "");
    }
    if (seen < kKeyCount) {
        return Fault(error, line + 1, "the file ends before the key ", kKeys[seen].key);
    }
    // No key of the file carries the mode, so it is set here, once every row has passed.
    out->result.resultMode = 9;
    return 1;
}
