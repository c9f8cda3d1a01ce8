// Reading, checking and storing norm tables in tab-separated text.
#include "admin/norm_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "database/statement.h"
#include "instrument/normkey.h"

// Reads a norm table from text, checks it as a whole, and writes it to the database in a separate
// step. DoReadNormFile lets ReadHeader map the file's columns, in whatever order they stand, onto
// the order of this list, then has ReadRow check each line by itself and CheckCoverage compare the
// rows with each other. The NormReader passed along holds the current line for the messages, and
// the first fault ends the reading. DoStoreNormRows does no checks of its own, so it must get only
// rows from a reading that returned 1.
const char* const kNormFileColumnNames[kNormFileColumns] = {
    "Normgrupp", "GRUPP", "RAW",   "PST_RAW", "N1SOM", "N2OBS", "N3INT", "N4DEP",
    "N5ANG",     "N6AGG", "N7FOB", "N8PAR",   "N9PSY", "GSI",   "PSDI",  "PST_T"};

// The second value is `complete`: 1 demands every grid key and every PST count for both sexes, 0
// accepts gaps and keys off the grid. Duplicates are refused under both.
const NormFileRules kNorskNormRules = {"Norsk norm", 1};
const NormFileRules kDanskNormRules = {"Dansk Norm", 0};

namespace
{

// Positions in kNormFileColumnNames and in the values ReadRow gets; the names and these numbers
// must change together.
constexpr int kColNormgrupp = 0;
constexpr int kColGrupp = 1;
constexpr int kColRaw = 2;
constexpr int kColPstRaw = 3;
constexpr int kColFirstT = 4; // N1SOM; the twelve T columns follow in row order
constexpr int kColPstT = 15;
constexpr int kTPst = 11; // index of PST_T in NormFileRow::t

// Counts run from 0 to 90, so this is both the number of slots per sex and the first count
// refused.
constexpr int kPstCounts = 91;
constexpr int32_t kMaxT = 999;
constexpr int32_t kStoredKey238 = 239; // the women's row of key 2.38 as delivered

// The index is the group number kept in NormFileRow::group. The file must spell the names exactly
// so, and they are stored as they stand.
const char* const kGroupNames[2] = {"Man", "Kvinder"};

// State of one reading: where the fault is reported.
struct NormReader {
    const char* name;
    const NormFileRules* rules;
    std::string* error;
    int line;
};

// Writes the message and returns 0 for the caller to pass on. Names and values from the file are
// cut to 40 characters. A `what` ending in a colon announces a value, so an empty one is reported
// as "empty"; without the colon nothing is added.
int FaultAt(NormReader* r, const char* column, const char* what, const std::string& value)
{
    char buffer[200];
    std::snprintf(buffer, sizeof buffer, "%s: line %d, column %.40s: ", r->name, r->line, column);
    *r->error = buffer;
    r->error->append(what);
    if (!value.empty()) {
        r->error->append(" \"").append(value.substr(0, 40)).append("\"");
    } else if (r->error->back() == ':') {
        r->error->append(" empty");
    }
    return 0;
}

int Fault(NormReader* r, int column, const char* what, const std::string& value)
{
    return FaultAt(r, kNormFileColumnNames[column], what, value);
}

int EqualNoCase(const std::string& a, const char* b)
{
    // The lengths are compared first; otherwise a field "N1" would pass as the start of "N1SOM".
    return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// Splits one line at tabs; a trailing carriage return is dropped.
void SplitFields(const std::string& line, std::vector<std::string>* fields)
{
    fields->clear();
    size_t end = line.size();
    if (end > 0 && line[end - 1] == '\r') {
        end--;
    }
    size_t start = 0;
    for (;;) {
        size_t tab = line.find('\t', start);
        if (tab == std::string::npos || tab >= end) {
            fields->push_back(line.substr(start, end - start));
            return;
        }
        fields->push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

// A whole number of at most nine digits, no sign: 1 and `*value`; 0 otherwise.
int ParseCount(const std::string& text, int32_t* value)
{
    // Nine digits reach 999999999 at most, which fits an int32_t, so the sum below cannot
    // overflow.
    if (text.empty() || text.size() > 9) {
        return 0;
    }
    int32_t v = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return 0;
        }
        v = v * 10 + (c - '0');
    }
    *value = v;
    return 1;
}

// A decimal "D.DD" that is an exact number of hundredths (more fractional digits only
// when they are zeros, as "%f" writes them): 1 and `*hundredths`; 0 otherwise.
int ParseHundredths(const std::string& text, int32_t* hundredths)
{
    size_t dot = text.find('.');
    // Without a dot this takes the whole text, so "4" reads as 400 hundredths.
    std::string whole = text.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : text.substr(dot + 1);
    int32_t w = 0;
    // Digits are needed on both sides of a dot: ".5" and "1." are refused.
    if (whole.size() > 3 || !ParseCount(whole, &w) || (dot != std::string::npos && frac.empty())) {
        return 0;
    }
    int32_t f = 0;
    for (size_t i = 0; i < frac.size(); i++) {
        char c = frac[i];
        // From the third digit on only zeros pass: "2.380000" gives 238, while "2.385" is refused
        // rather than rounded.
        if (c < '0' || c > '9' || (i >= 2 && c != '0')) {
            return 0;
        }
        if (i < 2) {
            f = f * 10 + (c - '0');
        }
    }
    // A single digit counts tenths: "0.5" has f = 5 and must become 50.
    if (frac.size() == 1) {
        f *= 10;
    }
    *hundredths = w * 100 + f;
    return 1;
}

// Position of the grid key equal to `hundredths` / 100 (0 to 101), or -1.
int GridPosition(int32_t hundredths)
{
    double value = hundredths / 100.0;
    for (int i = 0; i < kNormKeyCount - 1; i++) {
        // Exact comparison works because a whole number divided by 100.0 gives the double nearest
        // to that decimal, the same one a literal such as 0.06 stands for.
        if (kNormKeys[i] == value) {
            return i;
        }
    }
    return -1;
}

// Maps the header fields onto the columns: `order[field]` is the column of each field.
int ReadHeader(NormReader* r, const std::vector<std::string>& fields, std::vector<int>* order)
{
    int seen[kNormFileColumns] = {};
    order->assign(fields.size(), -1);
    for (size_t f = 0; f < fields.size(); f++) {
        int column = -1;
        for (int c = 0; c < kNormFileColumns; c++) {
            if (EqualNoCase(fields[f], kNormFileColumnNames[c])) {
                column = c;
            }
        }
        if (column < 0) {
            return FaultAt(r, fields[f].c_str(), "not a column of the norm table", "");
        }
        if (seen[column]) {
            return Fault(r, column, "named twice in the header row", "");
        }
        seen[column] = 1;
        (*order)[f] = column;
    }
    // Unknown and repeated names have already returned, so passing this loop means each column is
    // named exactly once and `order` fills every one of them.
    for (int c = 0; c < kNormFileColumns; c++) {
        if (!seen[c]) {
            return Fault(r, c, "missing from the header row", "");
        }
    }
    return 1;
}

// Checks one data row (`v` in canonical column order) into `row`.
int ReadRow(NormReader* r, const std::string* v, NormFileRow* row)
{
    // Whatever does not belong to the row's kind stays 0, which CheckCoverage and DoStoreNormRows
    // rely on.
    std::memset(row, 0, sizeof *row);
    row->line = r->line;
    if (v[kColNormgrupp] != r->rules->normgrupp) {
        return Fault(r, kColNormgrupp, "unknown norm group", v[kColNormgrupp]);
    }
    row->group = -1;
    for (int g = 0; g < 2; g++) {
        if (v[kColGrupp] == kGroupNames[g]) {
            row->group = g;
        }
    }
    if (row->group < 0) {
        return Fault(r, kColGrupp, "unknown group (Man or Kvinder)", v[kColGrupp]);
    }
    int hasRaw = !v[kColRaw].empty();
    int hasPst = !v[kColPstRaw].empty();
    // Equal means both or neither. With both filled the fault names PST_RAW, with neither it names
    // RAW.
    if (hasRaw == hasPst) {
        return Fault(r, hasRaw ? kColPstRaw : kColRaw,
                     "a row holds either RAW (a key row) or PST_RAW (a PST row), not both "
                     "and not neither",
                     "");
    }
    row->isPst = hasPst;
    if (hasRaw) {
        // The limit of 400 also keeps the key inside the 401 slots per sex of CheckCoverage.
        if (!ParseHundredths(v[kColRaw], &row->raw100) || row->raw100 > 400) {
            return Fault(r, kColRaw, "not a norm key from 0.00 to 4.00:", v[kColRaw]);
        }
        // Lets the women's 2.39 through although it is off the grid; the same key for men is
        // refused when the table must be complete. The row keeps 239 and is stored as 2.39.
        int stored238 = row->group == kGroupKvinder && row->raw100 == kStoredKey238;
        if (r->rules->complete && !stored238 && GridPosition(row->raw100) < 0) {
            return Fault(r, kColRaw,
                         "not a norm key of the grid 0.00, 0.02, 0.06 ... 3.98, 4.00:", v[kColRaw]);
        }
    } else if (!ParseCount(v[kColPstRaw], &row->pstCount) || row->pstCount >= kPstCounts) {
        return Fault(r, kColPstRaw, "not a PST count from 0 to 90:", v[kColPstRaw]);
    }
    for (int i = 0; i < 12; i++) {
        int column = kColFirstT + i;
        // True for PST_T in a PST row and for the other eleven columns in a key row. A column that
        // does not belong may be empty or "0", and its score stays 0.
        int belongs = (column == kColPstT) == (row->isPst != 0);
        const std::string& text = v[column];
        if (!belongs) {
            if (!text.empty() && text != "0") {
                return Fault(r, column,
                             row->isPst ? "a PST row holds no T-score of this column:"
                                        : "a key row holds no PST_T:",
                             text);
            }
            continue;
        }
        if (!ParseCount(text, &row->t[i]) || row->t[i] > kMaxT) {
            return Fault(r, column, "T-score is not a whole number from 0 to 999:", text);
        }
    }
    return 1;
}

// Every key and count exactly once per sex: the first duplicate, else the first gap.
int CheckCoverage(NormReader* r, const std::vector<NormFileRow>& rows)
{
    // The loop below moves r->line to each row so that a duplicate is reported where it stands; a
    // missing row is reported at the last line instead.
    int lastLine = r->line;
    // Key slots are hundredths 0 … 400; a women's 2.39 fills the slot of 2.38.
    std::vector<int> keyLine(2 * 401, 0);
    // A slot holds the line of the row that filled it. Lines count from 1, so 0 means still free.
    // Count 5 of group 1 is slot 91 + 5 = 96.
    std::vector<int> pstLine(2 * kPstCounts, 0);
    for (const NormFileRow& row : rows) {
        r->line = row.line;
        int* slot;
        if (row.isPst) {
            slot = &pstLine[row.group * kPstCounts + row.pstCount];
        } else {
            int32_t key = row.raw100;
            // Women's 2.38 and 2.39 share a slot here, so either one fills the gap and both
            // together are a duplicate. In a table that need not be complete they are separate
            // keys.
            if (r->rules->complete && row.group == kGroupKvinder && key == kStoredKey238) {
                key = 238;
            }
            slot = &keyLine[row.group * 401 + key];
        }
        if (*slot != 0) {
            char what[96];
            std::snprintf(what, sizeof what, "the same %s for %s as on line %d",
                          row.isPst ? "count" : "key", kGroupNames[row.group], *slot);
            return Fault(r, row.isPst ? kColPstRaw : kColRaw, what, "");
        }
        *slot = row.line;
    }
    if (!r->rules->complete) {
        return 1;
    }
    r->line = lastLine;
    for (int g = 0; g < 2; g++) {
        for (int i = 0; i < kNormKeyCount - 1; i++) {
            // The 0.5 rounds to the nearest whole number, since the cast only cuts off: 0.58 *
            // 100.0 comes out just below 58 and would otherwise become 57.
            int32_t key = static_cast<int32_t>(kNormKeys[i] * 100.0 + 0.5);
            if (keyLine[g * 401 + key] == 0) {
                char what[96];
                std::snprintf(what, sizeof what, "no row for key %d.%02d of %s", key / 100,
                              key % 100, kGroupNames[g]);
                return Fault(r, kColRaw, what, "");
            }
        }
        for (int c = 0; c < kPstCounts; c++) {
            if (pstLine[g * kPstCounts + c] == 0) {
                char what[96];
                std::snprintf(what, sizeof what, "no row for count %d of %s", c, kGroupNames[g]);
                return Fault(r, kColPstRaw, what, "");
            }
        }
    }
    return 1;
}

} // namespace

int DoReadNormFile(const char* text, const char* name, const NormFileRules* rules,
                   std::vector<NormFileRow>* rows, std::string* error)
{
    NormReader r = {name, rules, error, 0};
    rows->clear();
    std::vector<int> order;
    std::vector<std::string> fields;
    std::string values[kNormFileColumns];
    int haveHeader = 0;
    const char* p = text;
    // A byte-order mark, as spreadsheet programs write one, is no part of the header.
    if (std::strncmp(p, "\xEF\xBB\xBF", 3) == 0) {
        p += 3;
    }
    while (*p != '\0') {
        const char* eol = std::strchr(p, '\n');
        size_t length = eol != nullptr ? static_cast<size_t>(eol - p) : std::strlen(p);
        std::string line(p, length);
        p += length + (eol != nullptr ? 1 : 0);
        r.line++;
        // Skipped only after the line was counted, so messages still match the file. Comments may
        // also stand before the header.
        if (line.empty() || line == "\r" || line[0] == '#') {
            continue;
        }
        SplitFields(line, &fields);
        if (!haveHeader) {
            if (!ReadHeader(&r, fields, &order)) {
                return 0;
            }
            haveHeader = 1;
            continue;
        }
        // `values` is reused from line to line, so a short line would otherwise take over scores
        // from the row before it.
        if (fields.size() != order.size()) {
            char what[96];
            std::snprintf(what, sizeof what, "%zu fields where the header row names %zu",
                          fields.size(), order.size());
            char column[16];
            // The number of the first field missing or too many: 15 fields against 16 names gives
            // 16, and 17 against 16 gives 17.
            std::snprintf(column, sizeof column, "%zu", std::min(fields.size(), order.size()) + 1);
            return FaultAt(&r, column, what, "");
        }
        for (size_t f = 0; f < fields.size(); f++) {
            values[order[f]] = fields[f];
        }
        NormFileRow row;
        if (!ReadRow(&r, values, &row)) {
            return 0;
        }
        rows->push_back(row);
    }
    if (!haveHeader) {
        r.line = r.line > 0 ? r.line : 1;
        return FaultAt(&r, "1", "no header row", "");
    }
    return CheckCoverage(&r, *rows);
}

// Empties the table, then inserts row by row and stops at the first failure. It neither begins nor
// ends a transaction, so whether the earlier steps are undone is up to the caller. The table name
// becomes part of the SQL text because a parameter marker cannot stand for it.
int DoStoreNormRows(const char* table, const NormFileRules* rules,
                    const std::vector<NormFileRow>& rows)
{
    char sql[512];
    std::snprintf(sql, sizeof sql, "DELETE FROM %s", table);
    if (!DoRunChange(sql, nullptr, 0)) {
        return 0;
    }
    // Each kind of row leaves the other kind's key column NULL, so that no lookup by
    // key ever matches a PST row and no lookup by count a key row.
    char keySql[512];
    char pstSql[512];
    const char* tColumns = "N1SOM, N2OBS, N3INT, N4DEP, N5ANG, N6AGG, N7FOB, N8PAR, N9PSY, "
                           "GSI, PSDI, PST_T";
    // Fifteen markers: Normgrupp, GRUPP, the one key column and the twelve T columns. Both
    // statements and `params` must keep this order and number.
    const char* markers = "?,?,?,?,?,?,?,?,?,?,?,?,?,?,?";
    std::snprintf(keySql, sizeof keySql, "INSERT INTO %s (Normgrupp, GRUPP, RAW, %s) VALUES (%s)",
                  table, tColumns, markers);
    std::snprintf(pstSql, sizeof pstSql,
                  "INSERT INTO %s (Normgrupp, GRUPP, PST_RAW, %s) VALUES (%s)", table, tColumns,
                  markers);
    char normgrupp[64];
    std::snprintf(normgrupp, sizeof normgrupp, "%s", rules->normgrupp);
    for (const NormFileRow& row : rows) {
        char group[16];
        std::snprintf(group, sizeof group, "%s", kGroupNames[row.group]);
        double raw = row.raw100 / 100.0;
        int32_t count = row.pstCount;
        // The parameters hold only addresses, so these locals must live until DoRunChange returns.
        // Scores of the other kind go in as 0, not NULL: a PST row stores 0 in N1SOM to PSDI.
        int32_t t[12];
        std::memcpy(t, row.t, sizeof t);
        DbParam params[15] = {
            {SQL_C_CHAR, SQL_VARCHAR, 50, normgrupp},
            {SQL_C_CHAR, SQL_VARCHAR, 50, group},
            row.isPst ? DbParam{SQL_C_SLONG, SQL_INTEGER, 0, &count}
                      : DbParam{SQL_C_DOUBLE, SQL_DOUBLE, 0, &raw},
        };
        for (int i = 0; i < 12; i++) {
            params[3 + i] = DbParam{SQL_C_SLONG, SQL_INTEGER, 0, &t[i]};
        }
        if (!DoRunChange(row.isPst ? pstSql : keySql, params, 15)) {
            return 0;
        }
    }
    return 1;
}
