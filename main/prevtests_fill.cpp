// Filling the previous-tests list from PERSONALDATA in the list order.
#include "main/program.h"

#include <cstdio>
#include <cstring>

#include "database/errors.h"
#include "database/statement.h"
#include "database/text.h"
#include "platform/controls.h"
#include "platform/message.h"

constexpr int kListChars = 49; // what a cell shows of a text column

// The ORDER BY column of each list column, and of the start-up order. The query text is
// built only from this table.
static const char* const kSortColumns[7] = {"NAME", "SZID",       "PDDATE", "SEX",
                                            "AGE",  "TESTLEADER", "OTHER"};

static const char* SortColumnName(int column)
{
    return column >= 0 && column < 7 ? kSortColumns[column] : "ID";
}

// One fetched row; texts hold 49 characters of UTF-8.
struct ListRow {
    SQLINTEGER id;
    char name[kTextBytes];
    char szid[kTextBytes];
    SQL_DATE_STRUCT date;
    SQLINTEGER sex;
    SQLINTEGER age;
    char leader[kTextBytes];
    char other[kTextBytes];
    SQLLEN indicators[8];
};

// A text that has no more bytes than the cell shows characters is shown whole, so only a
// longer one is walked character by character.
static void FixText(char* text, SQLLEN indicator)
{
    DoFixReadText(text, kTextBytes, indicator);
    if (std::strlen(text) > (size_t)kListChars) {
        text[DoUtf8Prefix(text, kListChars)] = '\0';
    }
}

// The texts of the sex column, loaded once per filling.
struct SexTexts {
    char man[64];
    char woman[64];
};

// Writes `value` in decimal, at least `digits` digits with leading zeros, and a NUL;
// returns the end. Plain digits, so no locale enters.
static char* PutNumber(char* out, long value, int digits)
{
    char reversed[24];
    int n = 0;
    const bool negative = value < 0;
    unsigned long v = negative ? 0ul - (unsigned long)value : (unsigned long)value;
    do {
        reversed[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v != 0 || n < digits);
    if (negative) {
        *out++ = '-';
    }
    while (n > 0) {
        *out++ = reversed[--n];
    }
    *out = '\0';
    return out;
}

// Appends the row to the list in one message: the name and the six cells after it. A
// NULL column shows an empty cell.
static int AppendListRow(HWND list, const ListRow& r, const SexTexts& sexes)
{
    char date[32] = "";
    if (r.indicators[3] != SQL_NULL_DATA) {
        char* end = PutNumber(date, r.date.year, 4);
        *end++ = '-';
        end = PutNumber(end, r.date.month, 2);
        *end++ = '-';
        PutNumber(end, r.date.day, 2);
    }
    char age[24] = "";
    if (r.indicators[5] != SQL_NULL_DATA) {
        PutNumber(age, r.age, 1);
    }
    const bool known = r.indicators[4] != SQL_NULL_DATA;
    const char* sex = known && r.sex == 1 ? sexes.man : known && r.sex == 2 ? sexes.woman : "";
    const char* const texts[7] = {r.name, r.szid, date, sex, age, r.leader, r.other};
    const LVROW row = {(LPARAM)r.id, 7, texts};
    return ListView_AppendRow(list, &row);
}

int FillPreviousTestsList(HWND list)
{
    char sql[256];
    snprintf(sql, sizeof sql,
             "SELECT ID, NAME, SZID, PDDATE, SEX, AGE, TESTLEADER, OTHER FROM PERSONALDATA "
             "ORDER BY %s%s",
             SortColumnName(gProgram.listSortColumn), gProgram.listDescending ? " DESC" : " ASC");
    ListRow r;
    std::memset(&r, 0, sizeof r);
    const DbColumn columns[8] = {
        {SQL_C_SLONG, &r.id, sizeof r.id, &r.indicators[0]},
        {SQL_C_CHAR, r.name, sizeof r.name, &r.indicators[1]},
        {SQL_C_CHAR, r.szid, sizeof r.szid, &r.indicators[2]},
        {SQL_C_TYPE_DATE, &r.date, sizeof r.date, &r.indicators[3]},
        {SQL_C_SLONG, &r.sex, sizeof r.sex, &r.indicators[4]},
        {SQL_C_SLONG, &r.age, sizeof r.age, &r.indicators[5]},
        {SQL_C_CHAR, r.leader, sizeof r.leader, &r.indicators[6]},
        {SQL_C_CHAR, r.other, sizeof r.other, &r.indicators[7]},
    };
    // Type-to-find searches the sorted column (the names in the start-up order by ID).
    const int sorted = gProgram.listSortColumn;
    SendMessage(list, LVM_SETSEARCHCOLUMN, (WPARAM)(sorted >= 0 && sorted < 7 ? sorted : 0), 0);
    SQLHSTMT stmt = DoOpenQuery(sql, columns, 8);
    if (stmt == SQL_NULL_HSTMT) {
        return 0;
    }
    SexTexts sexes;
    DoLoadString(kStringMan, sexes.man, (int)sizeof sexes.man);
    DoLoadString(kStringWoman, sexes.woman, (int)sizeof sexes.woman);
    int result = 1;
    for (;;) {
        const SQLRETURN rc = DoFetchRow(stmt);
        if (rc == SQL_NO_DATA) {
            break;
        }
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            DoShowDBError(stmt);
            result = 0;
            break;
        }
        FixText(r.name, r.indicators[1]);
        FixText(r.szid, r.indicators[2]);
        FixText(r.leader, r.indicators[6]);
        FixText(r.other, r.indicators[7]);
        if (AppendListRow(list, r, sexes) == -1) {
            result = 0;
            break;
        }
    }
    DoFinishQuery(stmt);
    return result;
}
