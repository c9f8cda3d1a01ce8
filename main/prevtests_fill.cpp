// Filling the previous-tests list from PERSONALDATA in the list order.
#include "main/program.h"

#include <cstdio>
#include <cstring>
#include <memory>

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

// Cuts the fetched text to what a cell shows and returns its length in bytes. A text that
// has no more bytes than the cell shows characters is shown whole, so only a longer one is
// walked character by character.
static size_t FixText(char* text, SQLLEN indicator)
{
    DoFixReadText(text, kTextBytes, indicator);
    size_t length = std::strlen(text);
    if (length > (size_t)kListChars) {
        length = DoUtf8Prefix(text, kListChars);
        text[length] = '\0';
    }
    return length;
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

// Rows fetched and not yet in the list. The fetch and the list each run a long stretch of
// code per row; taking turns at every row, each pushes the other out of the processor's
// instruction cache, so the rows go to the list a batch at a time. The texts of a batch
// are packed into `text`, which holds the longest rows.
constexpr int kBatchRows = 64;
constexpr size_t kRowTextBytes = 4 * kTextBytes + 32 + 24; // four texts, the date, the age
struct RowBatch {
    char text[kBatchRows * kRowTextBytes];
    const char* cells[kBatchRows][7];
    LVROW rows[kBatchRows];
    int count;
    size_t used;
};

// Copies `length` bytes and a NUL into the batch's text; returns where they start.
static const char* PutText(RowBatch* batch, const char* text, size_t length)
{
    char* at = batch->text + batch->used;
    std::memcpy(at, text, length);
    at[length] = '\0';
    batch->used += length + 1;
    return at;
}

// Adds the fetched row to the batch: the name and the six cells after it. A NULL column
// shows an empty cell.
static void AddListRow(RowBatch* batch, ListRow& r, const SexTexts& sexes)
{
    const char** cells = batch->cells[batch->count];
    cells[0] = PutText(batch, r.name, FixText(r.name, r.indicators[1]));
    cells[1] = PutText(batch, r.szid, FixText(r.szid, r.indicators[2]));
    char* date = batch->text + batch->used;
    *date = '\0';
    char* end = date;
    if (r.indicators[3] != SQL_NULL_DATA) {
        end = PutNumber(end, r.date.year, 4);
        *end++ = '-';
        end = PutNumber(end, r.date.month, 2);
        *end++ = '-';
        end = PutNumber(end, r.date.day, 2);
    }
    batch->used += (size_t)(end - date) + 1;
    cells[2] = date;
    const bool known = r.indicators[4] != SQL_NULL_DATA;
    cells[3] = known && r.sex == 1 ? sexes.man : known && r.sex == 2 ? sexes.woman : "";
    char* age = batch->text + batch->used;
    *age = '\0';
    end = r.indicators[5] != SQL_NULL_DATA ? PutNumber(age, r.age, 1) : age;
    batch->used += (size_t)(end - age) + 1;
    cells[4] = age;
    cells[5] = PutText(batch, r.leader, FixText(r.leader, r.indicators[6]));
    cells[6] = PutText(batch, r.other, FixText(r.other, r.indicators[7]));
    batch->rows[batch->count] = LVROW{(LPARAM)r.id, 7, cells};
    batch->count++;
}

// Appends the batch to the list in one message and empties it; 0 when the list refused it.
static int AppendBatch(HWND list, RowBatch* batch)
{
    const int appended =
        batch->count == 0 || ListView_AppendRows(list, batch->count, batch->rows) != -1;
    batch->count = 0;
    batch->used = 0;
    return appended;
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
    std::unique_ptr<RowBatch> batch(new RowBatch);
    batch->count = 0;
    batch->used = 0;
    int result = 1;
    for (;;) {
        const SQLRETURN rc = DoFetchRow(stmt);
        if (rc == SQL_NO_DATA) {
            break;
        }
        if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
            // The rows read before the failure are listed behind the message.
            AppendBatch(list, batch.get());
            DoShowDBError(stmt);
            result = 0;
            break;
        }
        AddListRow(batch.get(), r, sexes);
        if (batch->count == kBatchRows && !AppendBatch(list, batch.get())) {
            result = 0;
            break;
        }
    }
    if (result && !AppendBatch(list, batch.get())) {
        result = 0;
    }
    DoFinishQuery(stmt);
    return result;
}
