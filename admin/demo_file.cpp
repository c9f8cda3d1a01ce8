// Reading and checking the demo's data file.
#include "admin/demo_file.h"

#include <cstdio>

#include "instrument/instrument.h"

namespace
{

// Turns the text of the data file into checked examples and stops at the first fault.
// DoReadDemoFile counts every row, comments included, so that a message carries the row's own line
// number. Rows after the header go through ReadExample, which cuts them at the tabs and passes the
// fields to ReadColumn; StoredIdentity then gives the text by which duplicates are found. After a
// failure `out` may still hold the examples read before it.
const char kHeader[] = "NAME\tSZID\tSEX\tAGE\tTESTLEADER\tOTHER\tDATE\tHOW\tANSWERS";

// The columns in their order.
enum DemoColumn { kName, kSzid, kSex, kAge, kLeader, kOther, kDate, kHow, kAnswers, kColumns };
// Indexed by DemoColumn, so the order must stay that of the enum and of kHeader.
const char* const kColumnNames[kColumns] = {"NAME",  "SZID", "SEX", "AGE",    "TESTLEADER",
                                            "OTHER", "DATE", "HOW", "ANSWERS"};

// How an example was answered: the session's access-log detail and the last item the
// item pages reached.
struct HowAnswered {
    const char* detail;
    int questionNumber;
};
const HowAnswered kHows[] = {{"on screen", kItemCount}, {"manual entry", 0}};

int ReadHow(const std::string& value, DemoExample* out)
{
    for (const HowAnswered& how : kHows) {
        if (value == how.detail) {
            // Points at the table's own text, not at `value`, so it stays valid when the row is
            // gone.
            out->how = how.detail;
            out->kept.result.questionNumber = how.questionNumber;
            return 1;
        }
    }
    return 0;
}

// Takes column `column`'s value into `out`. 1, or 0 when it is not valid.
int ReadColumn(int column, const std::string& value, DemoExample* out)
{
    // The column number is passed on as the person field's number, so the person columns must stay
    // first in DemoColumn.
    if (column < kPersonFields) {
        return DoReadPersonField(column, value, &out->kept.person);
    }
    switch (column) {
        case kDate: return DoReadFieldDate(value, &out->kept.date);
        case kHow: return ReadHow(value, out);
        default: return DoReadFieldAnswers(value, &out->kept.result);
    }
}

int Fault(std::string* error, int line, const char* what, const char* column)
{
    char text[160];
    std::snprintf(text, sizeof text, "line %d: %s%s", line, what, column);
    *error = text;
    return 0;
}

// Reads one example line. 1, or 0 after Fault.
int ReadExample(const std::string& row, int line, DemoExample* out, std::string* error)
{
    *out = DemoExample{};
    out->line = line;
    size_t pos = 0;
    for (int column = 0; column < kColumns; column++) {
        size_t tab = row.find('\t', pos);
        // Every column but the last must end at a tab, and the last must not. With seven tabs HOW
        // finds none and fails; with nine, ANSWERS still finds one and fails.
        if ((tab == std::string::npos) != (column == kColumns - 1)) {
            return Fault(error, line, "not nine tab-separated columns", "");
        }
        std::string value = row.substr(pos, tab == std::string::npos ? tab : tab - pos);
        if (!ReadColumn(column, value, out)) {
            return Fault(error, line, "not a value the program writes for ", kColumnNames[column]);
        }
        // After the last column this wraps round to 0, but the loop ends there and does not use
        // it.
        pos = tab + 1;
    }
    out->kept.result.resultMode = 9;
    return 1;
}

// The fields that the store compares to find a result stored before, as one text.
std::string StoredIdentity(const RecoveredResult& kept)
{
    const PersonRecord& p = kept.person;
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%d\t%d\t%d-%d-%d", p.SEX, p.AGE, kept.date.year,
                  kept.date.month, kept.date.day);
    // No field can contain a tab, so different results cannot join into the same text. HOW is left
    // out: the same answers on screen and typed in count as one result.
    return std::string(p.NAME) + "\t" + p.SZID + "\t" + p.TESTLEADER + "\t" + p.OTHER + "\t" +
           numbers + "\t" + kept.result.answers;
}

} // namespace

int DoReadDemoFile(const char* text, size_t size, std::vector<DemoExample>* out, std::string* error)
{
    out->clear();
    std::vector<std::string> rows;
    if (!DoSplitLines(text, size, &rows, error)) {
        return 0;
    }
    std::vector<std::string> seen;
    int line = 0;
    int headerSeen = 0;
    for (const std::string& row : rows) {
        line++;
        // An empty row is no comment; it goes on and is refused as a header or as an example.
        if (row.compare(0, 1, "#") == 0) {
            continue;
        }
        if (!headerSeen) {
            if (row != kHeader) {
                return Fault(error, line, "expected the header naming the columns", "");
            }
            headerSeen = 1;
            continue;
        }
        DemoExample example;
        if (!ReadExample(row, line, &example, error)) {
            return 0;
        }
        std::string identity = StoredIdentity(example.kept);
        for (const std::string& earlier : seen) {
            if (earlier == identity) {
                return Fault(error, line, "the same person and answers as an earlier line", "");
            }
        }
        seen.push_back(identity);
        out->push_back(example);
    }
    if (out->empty()) {
        // Names the line after the last one, where an example was still expected.
        return Fault(error, line + 1, "no example results", "");
    }
    return 1;
}
