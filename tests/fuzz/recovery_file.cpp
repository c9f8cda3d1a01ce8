// Recovery files as `tolvane-admin recover FILE` reads them, before anything is stored.
// What the reader accepts must be a result the program itself could have written: a
// person as the background form takes one, a calendar date, a question number and an
// answer string of the instrument. What it refuses names the line.
#include "admin/recovery_file.h"
#include "instrument/instrument.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_text.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace
{

// A text field as the form keeps it: UTF-8 of 1 to 50 characters (OTHER may be empty),
// ended inside its buffer.
void CheckText(const char* field, bool mayBeEmpty)
{
    const size_t n = strnlen(field, kTextBytes);
    if (n == (size_t)kTextBytes || (n == 0 && !mayBeEmpty) || !FuzzIsUtf8(field, n) ||
        FuzzUtf8Length(field, n) > (size_t)kTextChars) {
        FuzzFault("a person's text the form would not take was accepted");
    }
}

bool IsCalendarDay(const DayDate& d)
{
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d.year < 1900 || d.year > 2100 || d.month < 1 || d.month > 12 || d.day < 1) {
        return false;
    }
    const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
    return d.day <= kDays[d.month - 1] + (d.month == 2 && leap);
}

void CheckResult(const RecoveredResult& r)
{
    const PersonRecord& p = r.person;
    CheckText(p.NAME, false);
    CheckText(p.SZID, false);
    CheckText(p.TESTLEADER, false);
    CheckText(p.OTHER, true);
    if ((p.SEX != 1 && p.SEX != 2) || p.AGE < 2 || p.AGE > 99) {
        FuzzFault("a sex or age the form would not take was accepted");
    }
    if (!IsCalendarDay(r.date)) {
        FuzzFault("a date that is not a day of the calendar was accepted");
    }
    if (r.result.questionNumber < 0 || r.result.questionNumber > kItemCount) {
        FuzzFault("a question number beyond the items was accepted");
    }
    const char* a = r.result.answers;
    if (strnlen(a, sizeof r.result.answers) != (size_t)kAnswerStringLength || a[0] != kUnanswered) {
        FuzzFault("an answer string of the wrong form was accepted");
    }
    for (int item = 1; item <= kItemCount; item++) {
        if ((a[item] < '0' || a[item] > '4') && a[item] != kUnanswered) {
            FuzzFault("an answer the instrument does not have was accepted");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RecoveredResult recovered;
    std::string error;
    if (DoReadRecoveryFile(reinterpret_cast<const char*>(data), size, &recovered, &error)) {
        CheckResult(recovered);
    } else if (error.compare(0, 5, "line ") != 0) {
        FuzzFault("a refused file without the line that is wrong");
    }
    return 0;
}
