// The checks of the background form, in their fixed order, and what each passed step
// copies into the current person and the last-values file.
#include "main/form.h"
#include "main/program.h"

#include <cstdlib>
#include <cstring>
#include <ctime>

#include "database/text.h"
#include "platform/seam.h"
#include "platform/services.h"
#include "platform/window.h"
#include "support/ostrav_brennik_zadov.h"

constexpr int kAgeLowest = 2;
constexpr int kAgeHighest = 99;
constexpr int kFieldChars = 49;

static void ReadField(int field, char* out)
{
    GetWindowText(gForm.fields[field], out, kFieldBytes);
}

static void WriteKey(const char* key, const char* value)
{
    // A failed write of the last-values file is not reported.
    WritePrivateProfileString(kLastValuesSection, key, value, kLastValuesFile);
}

// The check's warning, then the focus to the field to correct. Returns 0.
static int Refuse(int stringId, int field)
{
    DoShowString(gProgram.mainWindow, stringId, MB_OK | MB_ICONWARNING);
    SetFocus(gForm.fields[field]);
    return 0;
}

// A non-empty text field goes into `target` (49 characters at most) and its key.
static int TakeText(int field, int stringId, char* target, const char* key)
{
    char text[kFieldBytes];
    ReadField(field, text);
    if (text[0] == '\0') {
        return Refuse(stringId, field);
    }
    DoCopyText(target, kTextBytes, text, kFieldChars);
    WriteKey(key, text);
    return 1;
}

// The integer value of a text as the age check reads it: leading white space, an
// optional sign, then the leading digits; 0 when there are none.
static long LeadingInteger(const char* text)
{
    return std::strtol(text, nullptr, 10);
}

// DDMMYYYY becomes YYYYMMDD: characters 5 to 8, then 3 and 4, then 1 and 2. A shorter
// text gives what it has; the date check decides about the result.
static void ReorderTestDate(const char* typed, char* out)
{
    static const int kOrder[8] = {4, 5, 6, 7, 2, 3, 0, 1};
    const int length = (int)std::strlen(typed);
    int n = 0;
    for (int from : kOrder) {
        if (from < length) {
            out[n++] = typed[from];
        }
    }
    out[n] = '\0';
}

static int ParseDigits(const char* text, int start, int count)
{
    char part[8];
    std::memcpy(part, text + start, (size_t)count);
    part[count] = '\0';
    return std::atoi(part);
}

static int CheckSex()
{
    char text[kFieldBytes];
    ReadField(kFieldSex, text);
    if (std::strcmp(text, "M") == 0) {
        gProgram.currentPerson.SEX = 1;
    } else if (std::strcmp(text, "K") == 0) {
        gProgram.currentPerson.SEX = 2;
    } else {
        return Refuse(kStringSexMissing, kFieldSex);
    }
    WriteKey("Sex", text);
    return 1;
}

static int CheckAge()
{
    char text[kFieldBytes];
    ReadField(kFieldAge, text);
    const long age = LeadingInteger(text);
    if (age < kAgeLowest || age > kAgeHighest) {
        return Refuse(kStringAgeMissing, kFieldAge);
    }
    gProgram.currentPerson.AGE = (int32_t)age;
    WriteKey("Age", text);
    return 1;
}

static void TakeOther()
{
    char text[kFieldBytes];
    ReadField(kFieldOther, text);
    DoCopyText(gProgram.currentPerson.OTHER, kTextBytes, text, kFieldChars);
    WriteKey("Other", text);
}

// Today's local date as the number YYYYMMDD.
static int32_t TodayNumber()
{
    const std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    return (int32_t)((local.tm_year + 1900) * 10000 + (local.tm_mon + 1) * 100 + local.tm_mday);
}

static int CheckDate()
{
    char typed[kFieldBytes];
    ReadField(kFieldDate, typed);
    if (typed[0] == '\0') {
        return Refuse(kStringDateMissing, kFieldDate);
    }
    // Only eight digits can pass the date check, so an accepted text has all eight.
    char reordered[9];
    ReorderTestDate(typed, reordered);
    const int32_t number = (int32_t)std::atoi(reordered);
    if (DoCheckIntDate(number) == 0) {
        return Refuse(kStringDateInvalid, kFieldDate);
    }
    // The stored result is dated by this day, so a form cannot be dated ahead.
    if (number > TodayNumber()) {
        return Refuse(kStringDateInFuture, kFieldDate);
    }
    DayDate& date = gProgram.currentPerson.testDate;
    date.year = ParseDigits(reordered, 0, 4);
    date.month = ParseDigits(reordered, 4, 2);
    date.day = ParseDigits(reordered, 6, 2);
    WriteKey("TestDate", typed);
    return 1;
}

int ValidateBackgroundForm()
{
    PersonRecord& p = gProgram.currentPerson;
    if (!TakeText(kFieldName, kStringNameMissing, p.NAME, "Name") ||
        !TakeText(kFieldId, kStringIdMissing, p.SZID, "ID") || !CheckSex() || !CheckAge() ||
        !TakeText(kFieldLeader, kStringLeaderMissing, p.TESTLEADER, "Testleader")) {
        return 0;
    }
    TakeOther();
    return CheckDate();
}
