// The data export file: a header line and one tab-separated line per completed result,
// with the columns of the chosen export items. The program's export dialog and
// tolvane-admin write it through these calls, so both give the same bytes.
#pragma once

#include <cstddef>
#include <cstdio>

#include "platform/durable.h"

// The ten export items in list order; the file's columns follow this order whatever
// the order in which they were chosen.
constexpr int kExportItemCount = 10;
constexpr int kExportName = 0;
constexpr int kExportSzid = 1;
constexpr int kExportSex = 2;
constexpr int kExportAge = 3;
constexpr int kExportTestLeader = 4;
constexpr int kExportOther = 5;
constexpr int kExportTestDate = 6;
constexpr int kExportAnswers = 7;
constexpr int kExportRawScores = 8;
constexpr int kExportTScores = 9;

// The program's string id of each item's list text.
extern const int kExportItemStringId[kExportItemCount];

// How the T-scores are looked up: one statement per lookup, or the norm table read once
// (the same bytes, far fewer statements).
constexpr int kNormsPerStatement = 0;
constexpr int kNormsReadOnce = 1;

// Writes `value` into `out` (`size` bytes) exactly as printf's "%0.2f" writes it in the
// C locale, and returns its length.
size_t DoFormatTwoDecimals(double value, char* out, size_t size);

// The text shown when the file cannot be made or written.
extern const char kExportFileError[];

// Begins the export file `path` as a durable write (platform/durable.h): the lines go
// to a new file beside it, readable by the user only, and `path` itself is untouched
// until DoCloseExportFile puts the whole file there. An existing regular file is
// replaced when `replace` is 1, else it makes the close fail; a link, pipe, device or
// folder at `path` is refused at once. Null after kExportFileError in a box without
// owner (GetLastError tells why), with nothing touched.
HDURABLE DoOpenExportFile(const char* path, int replace);

// Rows the export fetches at a time: one call to the driver per block instead of per row.
constexpr int kExportFetchRows = 64;

// What one export gave: the lines handed to the file (the header included) and whether
// every row was read.
struct ExportOutcome {
    long lines;
    int complete;
};

// Writes the header line and the data line of every result of MODE 9, ordered by
// person ID, with the columns of the items whose `selected` flag is set (at least one).
// Every field is followed by a tab and every line by CR LF; numbers are written with a
// point whatever the locale; a tab, CR or LF inside a text is written as a space. The
// norm table is read while the rows' statement is open, which on SQLite holds one read
// of the database for both; rows are fetched a block at a time, so memory does not grow
// with their number. Returns 1 when every row was read and written; 0 when a database
// error ended the rows (after its message) or a write failed (the close then reports
// it). `outcome` (may be null) says what was written.
int DoWriteExportLines(FILE* file, const int selected[kExportItemCount], int normPath,
                       ExportOutcome* outcome = nullptr);

// Logs an export written to `path`: the selected items, the lines the file received
// and its name (never its contents), as `detailPrefix` followed by that, done when
// every row was read and the file reached the disk whole (`closed`), else failed. A
// row that cannot be written has shown its message.
void DoLogExport(const int selected[kExportItemCount], const char* path, const char* detailPrefix,
                 const ExportOutcome* outcome, int closed);

// Ends the export file. With `complete` 1 the file is synced and put in its place: 1
// when `path` now holds it whole, 0 after kExportFileError (box without owner) when a
// write failed, `path` then as it was. With `complete` 0 (the rows ended early) the new
// file is removed, `path` stays as it was, and the result is 0 (after kExportFileError
// when a write failed; a database error has shown its message already).
[[nodiscard]] int DoCloseExportFile(HDURABLE file, int complete);
