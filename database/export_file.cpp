// The data export file: the header, the rows of every completed result and their
// scores, written line by line so that memory stays the same however many results
// there are.
#include "database/export_file.h"

#include "database/accesslog.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <string>
#include <vector>

#include "database/connection.h"
#include "database/db_internal.h"
#include "database/errors.h"
#include "database/norms.h"
#include "database/norms_bulk.h"
#include "database/records.h"
#include "database/statement.h"
#include "instrument/instrument.h"
#include "instrument/scoring.h"
#include "platform/seam.h"
#include "platform/services.h"

const int kExportItemStringId[kExportItemCount] = {17, 18, 19, 20, 21, 22, 24, 51, 52, 53};

const char kExportFileError[] = "Fel vid skrivning av fil (code 1829)";

static const char kExportQuery[] =
    "SELECT ID, NAME, SZID, SEX, AGE, TESTLEADER, OTHER, TESTDATE, ANSWERS FROM PERSONALDATA, "
    "PASECDATA WHERE ID = PERSONALDATA_ID AND MODE=9 ORDER BY ID";

// Header names of the items with fixed columns; the answers are I01 to I90.
static const char* const kBackgroundHeaders[] = {"NAVN",  "IDNO",  "KJONN_1M2K", "ALDER",
                                                 "TESTL", "ANNET", "DATO"};
static const char* const kMeasureHeaders[] = {"SOM", "O-C", "INT", "DEP", "ANG", "FIE",
                                              "FOB", "PAR", "PSY", "GSI", "PST", "PSDI"};
// The measures of the score columns, in header order; Tilleggsledd is not exported.
static const int kExportMeasures[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
constexpr int kExportMeasureCount = 12;
constexpr int kAnswerReadBytes = 200; // ANSWERS is read as up to 199 characters

// One data row as fetched.
struct ExportRow {
    int32_t id, sex, age;
    char name[kTextBytes], szid[kTextBytes], testLeader[kTextBytes], other[kTextBytes];
    SQL_DATE_STRUCT testDate;
    char answers[kAnswerReadBytes];
    SQLLEN idInd, sexInd, ageInd, nameInd, szidInd, testLeaderInd, otherInd, dateInd, answersInd;
};

// A line being built; `used` never passes the end, and a line that would is cut (no
// field can make a line that long).
struct LineBuffer {
    char text[8192];
    size_t used;
};

// The score columns take at most this: a raw score's field is cut to 63 characters (no
// score comes near), a T-score's is an int. The other fields of a data line (five ints,
// four texts, a date and the answers, with their tabs) leave room for them, so the score
// columns are never cut.
constexpr size_t kRawFieldBytes = 64;
constexpr size_t kScoreSectionBytes = 2 * kExportMeasureCount * (kRawFieldBytes + 1);
constexpr size_t kOtherFieldsBytes = 5 * 12 + 4 * kTextBytes + 32 + 2 * 90 + 2;
static_assert(kOtherFieldsBytes + kScoreSectionBytes <= sizeof(LineBuffer::text),
              "the score columns are never cut");

static void Append(LineBuffer* line, const char* text, size_t n)
{
    if (n > sizeof line->text - line->used) {
        n = sizeof line->text - line->used;
    }
    memcpy(line->text + line->used, text, n);
    line->used += n;
}

static void AppendField(LineBuffer* line, const char* text)
{
    Append(line, text, strlen(text));
    Append(line, "\t", 1);
}

// A text typed by a person, as one field: a tab, CR or LF inside it would shift every
// later column, so each is written as a space.
static void AppendTextField(LineBuffer* line, const char* text)
{
    const size_t start = line->used;
    Append(line, text, strlen(text));
    for (size_t i = start; i < line->used; ++i) {
        if (line->text[i] == '\t' || line->text[i] == '\r' || line->text[i] == '\n') {
            line->text[i] = ' ';
        }
    }
    Append(line, "\t", 1);
}

// Writes the decimal digits of `value` ending just before `end`; returns the first.
static char* WriteDigits(char* end, uint64_t value)
{
    do {
        *--end = (char)('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

// Writes the decimal digits of `value` at `p` and returns the end: counted first, so
// that the digits go straight to their place.
static char* PutDigits(char* p, uint64_t value)
{
    // Scores and their whole parts have one or two digits.
    if (value < 10) {
        *p = (char)('0' + value);
        return p + 1;
    }
    if (value < 100) {
        p[0] = (char)('0' + value / 10);
        p[1] = (char)('0' + value % 10);
        return p + 2;
    }
    int count = 3;
    for (uint64_t power = 1000; count < 20 && value >= power; power *= 10) {
        ++count;
    }
    WriteDigits(p + count, value);
    return p + count;
}

// Writes `value` as "%d" does at `p` and returns the end.
static char* PutInt(char* p, int32_t value)
{
    if (value < 0) {
        *p++ = '-';
        return PutDigits(p, 0u - (uint64_t)(int64_t)value);
    }
    return PutDigits(p, (uint64_t)value);
}

// Writes `value` as "%d" does, followed by a tab.
static void AppendIntField(LineBuffer* line, int32_t value)
{
    char text[16];
    char* p = PutInt(text, value);
    *p++ = '\t';
    Append(line, text, (size_t)(p - text));
}

// "00" to "99": the cents of a number are written as one pair.
struct DigitPairs {
    char text[200];
    constexpr DigitPairs() : text()
    {
        for (int i = 0; i < 100; ++i) {
            text[2 * i] = (char)('0' + i / 10);
            text[2 * i + 1] = (char)('0' + i % 10);
        }
    }
};
static constexpr DigitPairs kDigitPairs;

// A raw score is the double nearest a number of hundredths (or a whole count), and
// "%0.2f" prints it as those hundredths: written here at `p` without the C library's
// conversion, which costs more than the rest of a score's line. Returns the end, or
// null for any other value (negative, 10^9 or more, not within 10^-6 of a hundredth, not
// a number), which is the C library's to write.
static char* PutTwoDecimals(char* p, double value)
{
    if (std::signbit(value) || !(value < 1e9)) {
        return nullptr;
    }
    const double hundredths = value * 100.0;
    const int64_t whole = (int64_t)(hundredths + 0.5);
    const double off = hundredths - (double)whole;
    if (!(off > -1e-6 && off < 1e-6)) {
        return nullptr;
    }
    p = PutDigits(p, (uint64_t)(whole / 100));
    *p++ = '.';
    memcpy(p, kDigitPairs.text + 2 * (whole % 100), 2);
    return p + 2;
}

size_t DoFormatTwoDecimals(double value, char* out, size_t size)
{
    // The hundredths take at most 13 bytes with the NUL.
    char* end = size >= 16 ? PutTwoDecimals(out, value) : nullptr;
    if (end != nullptr) {
        *end = '\0';
        return (size_t)(end - out);
    }
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", (locale_t)0);
    locale_t previous = uselocale(cLocale);
    const int n = snprintf(out, size, "%0.2f", value);
    uselocale(previous);
    return n < 0 ? 0 : ((size_t)n < size ? (size_t)n : size - 1);
}

// The score columns of a line, written straight into it: 24 fields are a third of the
// line, and a copy of each through a field buffer costs more than the digits.
static void AppendScoreFields(LineBuffer* line, const int selected[kExportItemCount],
                              const ScoreSet* scores)
{
    if (sizeof line->text - line->used < kScoreSectionBytes) {
        return; // cut, which no line comes near (see kOtherFieldsBytes)
    }
    char* const start = line->text + line->used;
    char* p = start;
    if (selected[kExportRawScores]) {
        for (int measure : kExportMeasures) {
            char* end = PutTwoDecimals(p, scores->m[measure].raw);
            p = end != nullptr ? end
                               : p + DoFormatTwoDecimals(scores->m[measure].raw, p, kRawFieldBytes);
            *p++ = '\t';
        }
    }
    if (selected[kExportTScores]) {
        for (int measure : kExportMeasures) {
            p = PutInt(p, scores->m[measure].t);
            *p++ = '\t';
        }
    }
    line->used += (size_t)(p - start);
}

static void AppendLineEnd(LineBuffer* line)
{
    Append(line, "\r\n", 2);
}

// 1 when the line went into the stream's buffer; a failed write (a full disk) is 0.
static int WriteLine(FILE* file, const LineBuffer* line)
{
    return fwrite(line->text, 1, line->used, file) == line->used;
}

static void BuildHeader(const int selected[kExportItemCount], LineBuffer* line)
{
    line->used = 0;
    AppendField(line, "NID");
    for (int item = kExportName; item <= kExportTestDate; ++item) {
        if (selected[item]) {
            AppendField(line, kBackgroundHeaders[item]);
        }
    }
    char name[16];
    if (selected[kExportAnswers]) {
        for (int i = 1; i <= 90; ++i) {
            snprintf(name, sizeof name, "%s%02d", "I", i);
            AppendField(line, name);
        }
    }
    static const char* const kPrefixes[2] = {"R_", "T_"};
    for (int k = 0; k < 2; ++k) {
        if (!selected[kExportRawScores + k]) {
            continue;
        }
        for (const char* measure : kMeasureHeaders) {
            snprintf(name, sizeof name, "%s%s", kPrefixes[k], measure);
            AppendField(line, name);
        }
    }
    AppendLineEnd(line);
}

// The 90 answer fields of an answer text (its first character is not an item's): one
// character each, a tab, CR or LF written as a space; a position past the end of a short
// text is an empty field.
static void AppendAnswerFields(LineBuffer* line, const char* answers)
{
    char fields[2 * 90];
    size_t n = 0;
    for (int i = 1; i <= 90; ++i) {
        const char c = answers[i];
        if (c != '\0') {
            fields[n++] = c == '\t' || c == '\r' || c == '\n' ? ' ' : c;
        }
        fields[n++] = '\t';
        if (c == '\0') {
            // Every later position is past the end too.
            for (++i; i <= 90; ++i) {
                fields[n++] = '\t';
            }
        }
    }
    Append(line, fields, n);
}

// Writes `value` as "%0*d" with `width` digits does (`value` 0 or more).
static char* WritePadded(char* p, int value, int width)
{
    char digits[16];
    char* end = digits + sizeof digits;
    char* first = WriteDigits(end, (uint64_t)value);
    for (int pad = width - (int)(end - first); pad > 0; --pad) {
        *p++ = '0';
    }
    memcpy(p, first, (size_t)(end - first));
    return p + (end - first);
}

// A date as "%04d-%02d-%02d" writes it, followed by a tab.
static void AppendDateField(LineBuffer* line, const SQL_DATE_STRUCT* date)
{
    if (date->year < 0) {
        char text[32];
        snprintf(text, sizeof text, "%04d-%02d-%02d", (int)date->year, (int)date->month,
                 (int)date->day);
        AppendField(line, text);
        return;
    }
    char text[32];
    char* p = WritePadded(text, date->year, 4);
    *p++ = '-';
    p = WritePadded(p, date->month, 2);
    *p++ = '-';
    p = WritePadded(p, date->day, 2);
    *p++ = '\t';
    Append(line, text, (size_t)(p - text));
}

// The data line of `row`; `scores` holds its scores when item 8 or 9 is selected.
static void BuildDataLine(const ExportRow* row, const int selected[kExportItemCount],
                          const ScoreSet* scores, LineBuffer* line)
{
    line->used = 0;
    AppendIntField(line, row->id);
    if (selected[kExportName]) {
        AppendTextField(line, row->name);
    }
    if (selected[kExportSzid]) {
        AppendTextField(line, row->szid);
    }
    if (selected[kExportSex]) {
        AppendIntField(line, row->sex);
    }
    if (selected[kExportAge]) {
        AppendIntField(line, row->age);
    }
    if (selected[kExportTestLeader]) {
        AppendTextField(line, row->testLeader);
    }
    if (selected[kExportOther]) {
        AppendTextField(line, row->other);
    }
    if (selected[kExportTestDate]) {
        AppendDateField(line, &row->testDate);
    }
    if (selected[kExportAnswers]) {
        AppendAnswerFields(line, row->answers);
    }
    AppendScoreFields(line, selected, scores);
    AppendLineEnd(line);
}

// Makes each fetch of `stmt` fill a block of ExportRow records; `fetched` and `status`
// receive how many came and each one's state. 1 set; 0 after a driver error.
static int SetRowBlock(SQLHSTMT stmt, SQLULEN* fetched, SQLUSMALLINT* status)
{
    return DbSucceeded(
               SQLSetStmtAttr(stmt, SQL_ATTR_ROW_BIND_TYPE, (SQLPOINTER)sizeof(ExportRow), 0), 0) &&
           DbSucceeded(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_ARRAY_SIZE,
                                      (SQLPOINTER)(SQLULEN)kExportFetchRows, 0),
                       0) &&
           DbSucceeded(SQLSetStmtAttr(stmt, SQL_ATTR_ROW_STATUS_PTR, status, 0), 0) &&
           DbSucceeded(SQLSetStmtAttr(stmt, SQL_ATTR_ROWS_FETCHED_PTR, fetched, 0), 0);
}

// 1 when every fetched row of a block came whole (a cut text included); a row the
// driver could not read ends the export like a failed fetch.
static int RowsRead(const SQLUSMALLINT* status, SQLULEN fetched)
{
    for (SQLULEN r = 0; r < fetched; ++r) {
        if (status[r] == SQL_ROW_ERROR) {
            return 0;
        }
    }
    return 1;
}

// NULL columns as the line writes them: empty texts, zero numbers and date.
static void FixRow(ExportRow* row)
{
    DoFixReadText(row->name, sizeof row->name, row->nameInd);
    DoFixReadText(row->szid, sizeof row->szid, row->szidInd);
    DoFixReadText(row->testLeader, sizeof row->testLeader, row->testLeaderInd);
    DoFixReadText(row->other, sizeof row->other, row->otherInd);
    DoFixReadText(row->answers, sizeof row->answers, row->answersInd);
    // Scoring reads every answer position: those past the end of a short text are zeros
    // (answers 0), whatever an earlier block left in the buffer. The driver writes every
    // other field whole, or says it is NULL.
    const size_t answered = strlen(row->answers);
    if (answered < kAnswerBufferSize) {
        memset(row->answers + answered, 0, kAnswerBufferSize - answered);
    }
    if (row->idInd == SQL_NULL_DATA) {
        row->id = 0;
    }
    if (row->sexInd == SQL_NULL_DATA) {
        row->sex = 0;
    }
    if (row->ageInd == SQL_NULL_DATA) {
        row->age = 0;
    }
    if (row->dateInd == SQL_NULL_DATA) {
        memset(&row->testDate, 0, sizeof row->testDate);
    }
}

void DoLogExport(const int selected[kExportItemCount], const char* path, const char* detailPrefix,
                 const ExportOutcome* outcome, int closed)
{
    std::vector<int> items;
    for (int i = 0; i < kExportItemCount; ++i) {
        if (selected[i]) {
            items.push_back(i);
        }
    }
    std::string detail = DoLogDetailList(detailPrefix, "items", items);
    detail += "; " + std::to_string(outcome->lines) + " lines";
    const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
    detail += "; ";
    detail += slash != nullptr ? slash + 1 : (path != nullptr ? path : "");
    DoWriteAccessLogOutcome(kLogExport, kLogNoPerson, detail.c_str(), outcome->complete && closed);
}

HDURABLE DoOpenExportFile(const char* path, int replace)
{
    HDURABLE file = BeginDurableFile(path, replace ? DURABLE_REPLACE : DURABLE_NEW);
    if (file == nullptr || GetDurableFileStream(file) == nullptr) {
        const DWORD code = GetLastError();
        AbortDurableFile(file);
        MessageBox(nullptr, kExportFileError, "TOLVANE", MB_OK);
        SetLastError(code);
        return nullptr;
    }
    return file;
}

int DoCloseExportFile(HDURABLE file, int complete)
{
    if (!complete) {
        // Rows that ended at a failed write are reported here; a database error has
        // shown its own message.
        const int writeFailed = std::ferror(GetDurableFileStream(file));
        AbortDurableFile(file);
        if (writeFailed) {
            MessageBox(nullptr, kExportFileError, "TOLVANE", MB_OK);
        }
        return 0;
    }
    if (!CommitDurableFile(file)) {
        const DWORD code = GetLastError();
        MessageBox(nullptr, kExportFileError, "TOLVANE", MB_OK);
        SetLastError(code);
        return 0;
    }
    return 1;
}

int DoWriteExportLines(FILE* file, const int selected[kExportItemCount], int normPath,
                       ExportOutcome* outcome)
{
    static LineBuffer line;
    BuildHeader(selected, &line);
    int written = WriteLine(file, &line);
    long lines = 1;
    int complete = 0;

    const int scored = selected[kExportRawScores] || selected[kExportTScores];
    // The rows come in blocks of kExportFetchRows, bound once row by row into `rows`.
    static ExportRow rows[kExportFetchRows];
    ExportRow& row = rows[0];
    DbColumn columns[] = {
        {SQL_C_SLONG, &row.id, 0, &row.idInd},
        {SQL_C_CHAR, row.name, sizeof row.name, &row.nameInd},
        {SQL_C_CHAR, row.szid, sizeof row.szid, &row.szidInd},
        {SQL_C_SLONG, &row.sex, 0, &row.sexInd},
        {SQL_C_SLONG, &row.age, 0, &row.ageInd},
        {SQL_C_CHAR, row.testLeader, sizeof row.testLeader, &row.testLeaderInd},
        {SQL_C_CHAR, row.other, sizeof row.other, &row.otherInd},
        {SQL_C_TYPE_DATE, &row.testDate, sizeof row.testDate, &row.dateInd},
        {SQL_C_CHAR, row.answers, sizeof row.answers, &row.answersInd},
    };
    SQLHSTMT stmt = DoOpenQuery(kExportQuery, columns, (int)(sizeof columns / sizeof columns[0]));
    SQLULEN fetched = 0;
    SQLUSMALLINT status[kExportFetchRows];
    if (stmt != SQL_NULL_HSTMT && !SetRowBlock(stmt, &fetched, status)) {
        DoShowDBError(stmt);
        DoFinishQuery(stmt);
        stmt = SQL_NULL_HSTMT;
        written = 0;
    }
    TScoreLookup lookup = DoTScores;
    // The norm table is read while the rows' statement is open: on SQLite that statement
    // keeps its read of the database until it is finished, so both see the same rows. A
    // failure to read the table leaves the rows to be scored one statement per lookup, as
    // they would be anyway.
    if (stmt != SQL_NULL_HSTMT && scored && normPath == kNormsReadOnce && DoLoadNormTable()) {
        lookup = DoTScoresFromTable;
    }
    ScoreSet scores;
    memset(&scores, 0, sizeof scores);
    while (stmt != SQL_NULL_HSTMT && written) {
        fetched = 0;
        const SQLRETURN rc = DoFetchRow(stmt);
        if (rc == SQL_NO_DATA) {
            complete = 1;
            break;
        }
        if (!DbSucceeded(rc, 0) || !RowsRead(status, fetched)) {
            DoShowDBError(stmt);
            complete = 0;
            break;
        }
        for (SQLULEN r = 0; r < fetched && written; ++r) {
            FixRow(&rows[r]);
            if (scored) {
                DoScore(rows[r].answers, rows[r].sex, &scores, lookup);
            }
            BuildDataLine(&rows[r], selected, &scores, &line);
            written = WriteLine(file, &line);
            ++lines;
        }
    }
    // The rows' read ends with its commit; one that fails leaves the export in doubt.
    complete = DoFinishQuery(stmt) && complete;
    DoForgetNormTable();
    if (outcome != nullptr) {
        *outcome = {lines, complete && written};
    }
    return complete && written;
}
