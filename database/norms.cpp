// Norm lookup by key or PST count, the T-scores of a score set, and the start-up
// corrections of the norm tables.
#include "database/norms.h"

#include <clocale>
#include <cstdio>
#include <cstring>
#include <locale.h>

#include "database/db_internal.h"
#include "database/errors.h"
#include "database/statement.h"
#include "instrument/scoring.h"

static const char kSelectNorm[] = "SELECT N1SOM, N2OBS, N3INT, N4DEP, N5ANG, N6AGG, N7FOB, "
                                  "N8PAR, N9PSY, GSI, PSDI, PST_T FROM NORMER_ZADOV WHERE ";

const int kNormColumnOfMeasure[kMeasureCount + 1] = {
    -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, -1, 9, 11, 10,
};

// The key is formatted in the C locale, so the decimal point is '.' whatever locale the
// program runs in.
void DoFormatNormKey(double key, char* out, size_t size)
{
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
    locale_t previous = uselocale(cLocale);
    snprintf(out, size, "%f", key);
    uselocale(previous);
}

// Writes the lookup's SQL text into the zeroed 512-byte `sql`.
static void FormatNormQuery(char* sql, size_t size, double key, int32_t pstCount, int men)
{
    memset(sql, 0, size);
    const char* group = men ? "'Man'" : "'Kvinder'";
    if (pstCount >= 0) {
        snprintf(sql, size, "%sPST_RAW=%d AND GRUPP=%s", kSelectNorm, pstCount, group);
        return;
    }
    char keyText[64];
    DoFormatNormKey(key, keyText, sizeof keyText);
    snprintf(sql, size, "%sGRUPP=%s AND RAW=%s", kSelectNorm, group, keyText);
}

// The message box for a fetch that did not find a row, by its return code; null when
// the driver's message is shown alone.
static const char* FetchCodeText(SQLRETURN rc)
{
    switch (rc) {
        case SQL_NO_DATA: return "SQL_NO_DATA";
        case SQL_ERROR: return "SQL_ERROR";
        case SQL_INVALID_HANDLE: return "SQL_INVALID_HANDLE";
        case SQL_STILL_EXECUTING: return "SQL_STILL_EXECUTING";
        default: return nullptr;
    }
}

int DoReadNorm(double key, int32_t pstCount, int sex, NormRow* row)
{
    char sql[512];
    FormatNormQuery(sql, sizeof sql, key, pstCount, sex == 1);
    // Each cell has an indicator: a NULL cell (a key row's PST_T, a count row's scale
    // columns) reads as 0, where without one some drivers fail the whole fetch.
    NormRow found = {};
    SQLLEN indicators[kNormColumns];
    DbColumn columns[kNormColumns];
    for (int i = 0; i < kNormColumns; ++i) {
        columns[i] = {SQL_C_SLONG, &found.t[i], 0, &indicators[i]};
    }
    SQLHSTMT stmt = DoOpenQuery(sql, columns, kNormColumns);
    if (stmt == SQL_NULL_HSTMT) {
        return 0;
    }
    SQLRETURN rc = DoFetchRow(stmt);
    int result = 0;
    if (DbSucceeded(rc, 0)) {
        for (int i = 0; i < kNormColumns; ++i) {
            if (indicators[i] == SQL_NULL_DATA) {
                found.t[i] = 0;
            }
        }
        *row = found;
        result = 1;
    } else {
        const char* codeText = FetchCodeText(rc);
        if (codeText) {
            DoShowDBText(codeText);
        }
        DoShowDBError(stmt);
    }
    DoFinishQuery(stmt);
    return result;
}

void DoTScoresBy(ScoreSet* scores, int sex, NormReader read)
{
    for (int m = 0; m <= kMeasureCount; ++m) {
        scores->m[m].t = 0;
    }
    static const int kByKey[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, kMeasureGSI, kMeasurePSDI};
    NormRow row;
    for (int measure : kByKey) {
        if (read(scores->m[measure].key, -9, sex, &row)) {
            scores->m[measure].t = row.t[kNormColumnOfMeasure[measure]];
        }
    }
    if (read(-9.0, scores->pst, sex, &row)) {
        scores->m[kMeasurePST].t = row.t[kNormColumnOfMeasure[kMeasurePST]];
    }
}

void DoTScores(ScoreSet* scores, int sex)
{
    DoTScoresBy(scores, sex, DoReadNorm);
}

int DoFixNorms()
{
    int first = DoRunChange("UPDATE NORMER SET RAW=2.38 WHERE Normgrupp = 'Dansk Norm' AND Grupp "
                            "= 'Kvinder' AND RAW=2.39",
                            nullptr, 0);
    int second = first && DoRunChange("UPDATE NORMER SET RAW=2.58 WHERE Normgrupp = 'Dansk Norm' "
                                      "AND Grupp = 'Kvinder' AND RAW=2.59",
                                      nullptr, 0);
    int third = DoRunChange("UPDATE NORMER_ZADOV SET RAW=2.38 WHERE Normgrupp = 'Norsk norm' AND "
                            "Grupp = 'Kvinder' AND RAW=2.39",
                            nullptr, 0);
    return first && second && third;
}
