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

static void FixText(char* text, SQLLEN indicator)
{
    DoFixReadText(text, kTextBytes, indicator);
    text[DoUtf8Prefix(text, kListChars)] = '\0';
}

// The texts of the sex column, loaded once per filling.
struct SexTexts {
    char man[64];
    char woman[64];
};

// The six cells after the name. A NULL column shows an empty cell.
static void SetCells(HWND list, int index, const ListRow& r, const SexTexts& sexes)
{
    char text[32];
    ListView_SetItemText(list, index, 1, r.szid);
    text[0] = '\0';
    if (r.indicators[3] != SQL_NULL_DATA) {
        snprintf(text, sizeof text, "%04d-%02d-%02d", (int)r.date.year, (int)r.date.month,
                 (int)r.date.day);
    }
    ListView_SetItemText(list, index, 2, text);
    const bool known = r.indicators[4] != SQL_NULL_DATA;
    ListView_SetItemText(list, index, 3,
                         known && r.sex == 1   ? sexes.man
                         : known && r.sex == 2 ? sexes.woman
                                               : "");
    text[0] = '\0';
    if (r.indicators[5] != SQL_NULL_DATA) {
        snprintf(text, sizeof text, "%d", (int)r.age);
    }
    ListView_SetItemText(list, index, 4, text);
    ListView_SetItemText(list, index, 5, r.leader);
    ListView_SetItemText(list, index, 6, r.other);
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
    SQLHSTMT stmt = DoOpenQuery(sql, columns, 8);
    if (stmt == SQL_NULL_HSTMT) {
        return 0;
    }
    SexTexts sexes;
    DoLoadString(kStringMan, sexes.man, (int)sizeof sexes.man);
    DoLoadString(kStringWoman, sexes.woman, (int)sizeof sexes.woman);
    int result = 1;
    int rows = ListView_GetItemCount(list);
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
        LVITEM item = {
            LVIF_TEXT | LVIF_PARAM, ListView_GetItemCount(list), 0, 0, 0, r.name, 0, (LPARAM)r.id};
        const int index = ListView_InsertItem(list, &item);
        if (index == -1) {
            result = 0;
            break;
        }
        SetCells(list, index, r, sexes);
        ++rows;
    }
    DoFinishQuery(stmt);
    return result;
}
