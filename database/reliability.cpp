// RELIABILITY: reading the stored reliabilities and replacing them.
#include "database/reliability.h"

#include <cstring>

#include "database/db_internal.h"
#include "database/errors.h"
#include "database/statement.h"
#include "instrument/instrument.h"

// Loads the stored reliabilities into arrays indexed by measure, and writes such arrays back as a
// full replacement. Reading probes for the table first, then fetches row by row through bound
// buffers. Storing creates or empties the table, then inserts one row per known measure; it opens
// no transaction itself, so the caller's must cover both steps.
const char kReliabilitySchema[] =
    "CREATE TABLE RELIABILITY ( CODE VARCHAR(4) NOT NULL PRIMARY KEY, R DOUBLE PRECISION NOT "
    "NULL )";

constexpr int kCodeBytes = 8;

int DoReliabilityTableExists()
{
    SQLHSTMT stmt = DbAllocStatement();
    if (stmt == SQL_NULL_HSTMT) {
        return 0;
    }
    // Only whether the statement runs matters: the count is never fetched, so an empty table still
    // exists.
    const SQLRETURN rc = SQLExecDirect(stmt, (SQLCHAR*)"SELECT COUNT(*) FROM RELIABILITY", SQL_NTS);
    const int exists = DbSucceeded(rc, 0);
    DbReleaseStatement(&stmt);
    return exists;
}

int DoReadReliabilities(Reliabilities* out)
{
    // Cleared before the probe, so a missing table returns 1 with nothing known.
    std::memset(out, 0, sizeof *out);
    if (!DoReliabilityTableExists()) {
        return 1;
    }
    char code[kCodeBytes] = {};
    double r = 0.0;
    SQLLEN ind[2] = {0, 0};
    const DbColumn columns[] = {{SQL_C_CHAR, code, kCodeBytes, &ind[0]},
                                {SQL_C_DOUBLE, &r, 0, &ind[1]}};
    SQLHSTMT stmt = DoOpenQuery("SELECT CODE, R FROM RELIABILITY", columns, 2);
    if (stmt == SQL_NULL_HSTMT) {
        return 0;
    }
    int ok = 1;
    for (;;) {
        const SQLRETURN rc = DoFetchRow(stmt);
        if (rc == SQL_NO_DATA) {
            break;
        }
        if (!DbSucceeded(rc, 0)) {
            DoShowDBError(stmt);
            ok = 0;
            break;
        }
        DoFixReadText(code, kCodeBytes, ind[0]);
        const int measure = MeasureOfColumnCode(code, std::strlen(code));
        // A row of another code, or one outside 0 <= r < 1, was not stored by the import:
        // it is no reliability the page could use.
        if (measure != 0 && ind[1] != SQL_NULL_DATA && r >= 0.0 && r < 1.0) {
            out->known[measure] = 1;
            out->r[measure] = r;
        }
    }
    // DoFinishQuery stands first so that the statement is finished even after a failed fetch. Rows
    // already accepted are then wiped, so a caller never sees a partial set.
    if (!DoFinishQuery(stmt) || !ok) {
        std::memset(out, 0, sizeof *out);
        return 0;
    }
    return 1;
}

int DoStoreReliabilities(const Reliabilities* in, int createTable)
{
    if (createTable) {
        if (!DoRunChange(kReliabilitySchema, nullptr, 0)) {
            return 0;
        }
    } else if (!DoRunChange("DELETE FROM RELIABILITY", nullptr, 0)) {
        return 0;
    }
    for (int k = 1; k <= kProfileColumns; ++k) {
        const int measure = kMeasureOfProfileColumn[k];
        // A measure that isn't known gets no row, so the next read leaves its `known` at 0.
        if (!in->known[measure]) {
            continue;
        }
        char code[kCodeBytes];
        std::strncpy(code, MeasureCode(measure), sizeof code - 1);
        code[sizeof code - 1] = '\0';
        double r = in->r[measure];
        const DbParam params[] = {{SQL_C_CHAR, SQL_VARCHAR, 4, code},
                                  {SQL_C_DOUBLE, SQL_DOUBLE, 0, &r}};
        if (!DoRunChange("INSERT INTO RELIABILITY (CODE, R) VALUES (?,?)", params, 2)) {
            return 0;
        }
    }
    return 1;
}
