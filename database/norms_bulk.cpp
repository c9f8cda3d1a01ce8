// The norm table in memory: one read of NORMER_ZADOV, filed by sex, key position and
// PST count.
#include "database/norms_bulk.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "database/db_internal.h"
#include "database/errors.h"
#include "database/norms.h"
#include "database/statement.h"
#include "instrument/normkey.h"
#include "instrument/scoring.h"

constexpr int kPstCounts = 91; // PST is the number of items answered above 0: 0 to 90
constexpr int kSexMen = 0;
constexpr int kSexWomen = 1;

struct NormSlot {
    int found;
    NormRow row;
};

struct NormTableState {
    NormSlot byKey[2][kNormKeyCount];
    NormSlot byCount[2][kPstCounts];
    char keyText[kNormKeyCount][32]; // each key as the lookup writes it
};

static NormTableState gNormTable;

// The loading statement: for every row, which sex, which key position and which PST
// count its lookups would match, worked out by the database with the very comparisons
// the lookups make ("GRUPP='Man'", "RAW=2.380000", "PST_RAW=5"), then the twelve
// T-scores. A row matches at most one key and one count, so CASE may stop at the first.
static std::string NormTableQuery()
{
    // A NULL key (a count row's RAW, a key row's PST_RAW) matches nothing; saying so
    // first spares the database the comparisons.
    std::string sql = "SELECT CASE WHEN GRUPP='Man' THEN 0 WHEN GRUPP='Kvinder' THEN 1 ELSE -1 "
                      "END, CASE WHEN RAW IS NULL THEN -1";
    char part[96];
    for (int i = 0; i < kNormKeyCount; ++i) {
        snprintf(part, sizeof part, " WHEN RAW=%s THEN %d", gNormTable.keyText[i], i);
        sql += part;
    }
    sql += " ELSE -1 END, CASE WHEN PST_RAW IS NULL THEN -1";
    for (int c = 0; c < kPstCounts; ++c) {
        snprintf(part, sizeof part, " WHEN PST_RAW=%d THEN %d", c, c);
        sql += part;
    }
    sql += " ELSE -1 END, N1SOM, N2OBS, N3INT, N4DEP, N5ANG, N6AGG, N7FOB, N8PAR, N9PSY, GSI, "
           "PSDI, PST_T FROM NORMER_ZADOV";
    return sql;
}

// Files one fetched row under its key and count, unless an earlier row holds them.
static void FileRow(int sex, int keyPosition, int count, const NormRow* row)
{
    if (sex != kSexMen && sex != kSexWomen) {
        return;
    }
    if (keyPosition >= 0 && keyPosition < kNormKeyCount &&
        !gNormTable.byKey[sex][keyPosition].found) {
        gNormTable.byKey[sex][keyPosition] = {1, *row};
    }
    if (count >= 0 && count < kPstCounts && !gNormTable.byCount[sex][count].found) {
        gNormTable.byCount[sex][count] = {1, *row};
    }
}

void DoForgetNormTable()
{
    memset(&gNormTable, 0, sizeof gNormTable);
}

int DoLoadNormTable()
{
    DoForgetNormTable();
    for (int i = 0; i < kNormKeyCount; ++i) {
        DoFormatNormKey(kNormKeys[i], gNormTable.keyText[i], sizeof gNormTable.keyText[i]);
    }
    const std::string sql = NormTableQuery();
    int32_t sex = -1, keyPosition = -1, count = -1;
    SQLLEN sexInd = 0, keyInd = 0, countInd = 0;
    NormRow row;
    SQLLEN rowInd[kNormColumns];
    DbColumn columns[3 + kNormColumns] = {
        {SQL_C_SLONG, &sex, 0, &sexInd},
        {SQL_C_SLONG, &keyPosition, 0, &keyInd},
        {SQL_C_SLONG, &count, 0, &countInd},
    };
    for (int i = 0; i < kNormColumns; ++i) {
        columns[3 + i] = {SQL_C_SLONG, &row.t[i], 0, &rowInd[i]};
    }
    SQLHSTMT stmt = DoOpenQuery(sql.c_str(), columns, 3 + kNormColumns);
    if (stmt == SQL_NULL_HSTMT) {
        return 0;
    }
    int ok = 1;
    for (;;) {
        SQLRETURN rc = DoFetchRow(stmt);
        if (rc == SQL_NO_DATA) {
            break;
        }
        if (!DbSucceeded(rc, 0)) {
            DoShowDBError(stmt);
            DoForgetNormTable();
            ok = 0;
            break;
        }
        // A NULL cell reads as 0, as it does along the lookup by statement.
        for (int i = 0; i < kNormColumns; ++i) {
            if (rowInd[i] == SQL_NULL_DATA) {
                row.t[i] = 0;
            }
        }
        FileRow(sexInd == SQL_NULL_DATA ? -1 : sex, keyInd == SQL_NULL_DATA ? -1 : keyPosition,
                countInd == SQL_NULL_DATA ? -1 : count, &row);
    }
    DoFinishQuery(stmt);
    return ok;
}

// The grid position of `key` found by search: by its value, else by the text the lookup
// would write for it. -1 when it is no key of the grid.
static int SearchKeyPosition(double key)
{
    int low = 0, high = kNormKeyCount - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        if (kNormKeys[middle] == key) {
            return middle;
        }
        if (kNormKeys[middle] < key) {
            low = middle + 1;
        } else {
            high = middle - 1;
        }
    }
    char text[64];
    DoFormatNormKey(key, text, sizeof text);
    for (int i = 0; i < kNormKeyCount; ++i) {
        if (strcmp(text, gNormTable.keyText[i]) == 0) {
            return i;
        }
    }
    return -1;
}

// The grid position of `key`, or -1. The grid's steps of 0.04 give the position of a
// key at once; the search finds the others.
static inline int KeyPosition(double key)
{
    const int guess = key >= 0.0 && key < 4.0 ? (int)((key + 0.02) * 25.0 + 0.5) : 0;
    if (guess > 0 && guess < kNormKeyCount && kNormKeys[guess] == key) {
        return guess;
    }
    return SearchKeyPosition(key);
}

// What a lookup shows when its fetch finds no row: the return code, then the driver's
// text, which is empty after such a fetch.
static void ShowNoRow()
{
    DoShowDBText("SQL_NO_DATA");
    DbShowDriverText("");
}

// The row for `key` (pstCount < 0) or `pstCount`, like DoReadNorm: 1 and `row` filled,
// or 0 after the messages of a lookup that found none.
static int ReadNormFromTable(double key, int32_t pstCount, int sex, NormRow* row)
{
    const int s = sex == 1 ? kSexMen : kSexWomen;
    const NormSlot* slot = nullptr;
    if (pstCount >= 0) {
        if (pstCount >= kPstCounts) {
            return DoReadNorm(key, pstCount, sex, row);
        }
        slot = &gNormTable.byCount[s][pstCount];
    } else {
        const int position = KeyPosition(key);
        if (position < 0) {
            return DoReadNorm(key, pstCount, sex, row);
        }
        slot = &gNormTable.byKey[s][position];
    }
    if (!slot->found) {
        ShowNoRow();
        return 0;
    }
    *row = slot->row;
    return 1;
}

// The slot in memory that holds the row of `measure`'s lookup, or null when that lookup
// goes elsewhere: a count past the table's, a key off the grid, or no row.
static const NormSlot* FoundSlot(const ScoreSet* scores, int measure, int s)
{
    const NormSlot* slot = nullptr;
    if (measure == kMeasurePST) {
        if (scores->pst >= 0 && scores->pst < kPstCounts) {
            slot = &gNormTable.byCount[s][scores->pst];
        }
    } else {
        const int position = KeyPosition(scores->m[measure].key);
        if (position >= 0) {
            slot = &gNormTable.byKey[s][position];
        }
    }
    return slot != nullptr && slot->found ? slot : nullptr;
}

void DoTScoresFromTable(ScoreSet* scores, int sex)
{
    // When every row is in memory, as it is for a complete norm table, the T-scores are
    // taken straight from their slots: the export does this for every result. Otherwise
    // the lookups run one by one (from zeroed T-scores), so their messages come in their
    // order.
    const int s = sex == 1 ? kSexMen : kSexWomen;
    for (int measure = 0; measure <= kMeasureCount; ++measure) {
        const int column = kNormColumnOfMeasure[measure];
        if (column < 0) {
            scores->m[measure].t = 0;
            continue;
        }
        const NormSlot* slot = FoundSlot(scores, measure, s);
        if (slot == nullptr) {
            DoTScoresBy(scores, sex, ReadNormFromTable);
            return;
        }
        scores->m[measure].t = slot->row.t[column];
    }
}
