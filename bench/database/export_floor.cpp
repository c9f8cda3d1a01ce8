// The export's floor: one pass over the rows through the SQLite C API.
#include "export_floor.h"

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "database/export_file.h"
#include "database/norms_bulk.h"
#include "instrument/scoring.h"
#include "platform/durable.h"

// Turns each stored result of mode 9 into one tab-separated line, scores included. FloorExport
// steps through the query and builds the line in a stack buffer; the Put helpers append a field
// with its tab and return the next write position. The query's column order, the header and the
// order of the Put calls must stay in step. The norm table is loaded before the first score and
// dropped after the last, and the file is committed only when the whole pass succeeded.
static const char kFloorQuery[] =
    "SELECT ID, NAME, SZID, SEX, AGE, TESTLEADER, OTHER, TESTDATE, ANSWERS FROM PERSONALDATA, "
    "PASECDATA WHERE ID = PERSONALDATA_ID AND MODE=9 ORDER BY ID";
static const char kFloorHeaderFixed[] = "NID\tNAVN\tIDNO\tKJONN_1M2K\tALDER\tTESTL\tANNET\tDATO\t";
static const char* const kFloorMeasures[] = {"SOM", "O-C", "INT", "DEP", "ANG", "FIE",
                                             "FOB", "PAR", "PSY", "GSI", "PST", "PSDI"};
// Runs parallel to kFloorMeasures, so SOM is measure 1 and GSI, the tenth name, is measure 11; id
// 10 is not exported.
static const int kFloorMeasureIds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};

static char* PutInt(char* p, long value)
{
    char digits[24];
    int n = 0;
    // Negating as unsigned keeps the most negative long defined. The digits come out lowest first,
    // so 120 is stored as 0, 2, 1 and written backwards.
    unsigned long v = value < 0 ? 0ul - (unsigned long)value : (unsigned long)value;
    do {
        digits[n++] = (char)('0' + v % 10);
        v /= 10;
    } while (v != 0);
    if (value < 0) {
        *p++ = '-';
    }
    while (n > 0) {
        *p++ = digits[--n];
    }
    *p++ = '\t';
    return p;
}

// A text column as one field: at most a text column's bytes, tab, CR and LF as spaces.
static char* PutText(char* p, const unsigned char* text)
{
    // A null column gives an empty field, so later columns keep their place. The cap holds a field
    // to 201 bytes with its tab, which bounds its share of the fixed line buffer.
    for (int i = 0; text != nullptr && text[i] != 0 && i < 200; ++i) {
        const char c = (char)text[i];
        *p++ = c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
    }
    *p++ = '\t';
    return p;
}

static char* PutDate(char* p, const unsigned char* text)
{
    // Null or unreadable text gives 0000-00-00; 2024-3-7 becomes 2024-03-07.
    int y = 0, m = 0, d = 0;
    if (text != nullptr) {
        sscanf((const char*)text, "%d-%d-%d", &y, &m, &d);
    }
    p += snprintf(p, 16, "%04d-%02d-%02d\t", y, m, d);
    return p;
}

static void PutHeader(FILE* out)
{
    fputs(kFloorHeaderFixed, out);
    for (int i = 1; i <= 90; ++i) {
        fprintf(out, "I%02d\t", i);
    }
    for (const char* prefix : {"R_", "T_"}) {
        for (const char* measure : kFloorMeasures) {
            fprintf(out, "%s%s\t", prefix, measure);
        }
    }
    fputs("\r\n", out);
}

int FloorExport(const std::string& database, const std::string& path)
{
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, kFloorQuery, -1, &stmt, nullptr) != SQLITE_OK ||
        !DoLoadNormTable()) {
        fprintf(stderr, "floor: cannot read the database\n");
        sqlite3_close(db);
        return 0;
    }
    HDURABLE file = BeginDurableFile(path.c_str(), DURABLE_REPLACE);
    FILE* out = file != nullptr ? GetDurableFileStream(file) : nullptr;
    if (out == nullptr) {
        fprintf(stderr, "floor: cannot make the file\n");
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return 0;
    }
    PutHeader(out);
    // Starts at 1 because the header counts: three results give 4.
    long lines = 1;
    int rc;
    char line[4096];
    char answers[92];
    ScoreSet scores;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        char* p = line;
        const int sex = sqlite3_column_int(stmt, 3);
        p = PutInt(p, sqlite3_column_int(stmt, 0));
        p = PutText(p, sqlite3_column_text(stmt, 1));
        p = PutText(p, sqlite3_column_text(stmt, 2));
        p = PutInt(p, sex);
        p = PutInt(p, sqlite3_column_int(stmt, 4));
        p = PutText(p, sqlite3_column_text(stmt, 5));
        p = PutText(p, sqlite3_column_text(stmt, 6));
        p = PutDate(p, sqlite3_column_text(stmt, 7));
        const unsigned char* text = sqlite3_column_text(stmt, 8);
        memset(answers, 0, sizeof answers);
        if (text != nullptr) {
            // The copy stops one byte short of the zeroed buffer, so a terminator always remains.
            strncpy(answers, (const char*)text, sizeof answers - 1);
        }
        // Position 0 is skipped. An answer string 0123 fills I01 to I03 with 1, 2 and 3 and leaves
        // the other fields empty.
        for (int i = 1; i <= 90; ++i) {
            if (answers[i] != '\0') {
                *p++ = answers[i] == '\t' || answers[i] == '\r' || answers[i] == '\n' ? ' '
                                                                                      : answers[i];
            }
            *p++ = '\t';
        }
        DoScore(answers, sex, &scores, DoTScoresFromTable);
        for (int measure : kFloorMeasureIds) {
            p += DoFormatTwoDecimals(scores.m[measure].raw, p, 64);
            *p++ = '\t';
        }
        for (int measure : kFloorMeasureIds) {
            p = PutInt(p, scores.m[measure].t);
        }
        *p++ = '\r';
        *p++ = '\n';
        fwrite(line, 1, (size_t)(p - line), out);
        ++lines;
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    DoForgetNormTable();
    int all[kExportItemCount];
    for (int& item : all) {
        item = 1;
    }
    // A step that fails also ends the loop, so only SQLITE_DONE proves that every row was read.
    const int read = rc == SQLITE_DONE;
    const int whole = read && !ferror(out);
    // Exactly one of commit and abort runs: a failed read or write never reaches the commit.
    const int closed = whole && CommitDurableFile(file);
    if (!whole) {
        AbortDurableFile(file);
    }
    // The log call is made after a failure too, with the lines reached and whether the commit
    // succeeded.
    const ExportOutcome outcome = {lines, read};
    DoLogExport(all, path.c_str(), nullptr, &outcome, closed);
    if (!closed) {
        fprintf(stderr, "floor: the rows or the file failed\n");
    }
    return closed;
}
