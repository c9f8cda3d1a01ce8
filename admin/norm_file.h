// Norm tables as tab-separated text: a header row that names the columns, then one row
// per line; lines starting with "#" and empty lines are comments. Reading checks the
// whole text before anything is stored, and names the line and column of a fault.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The most a norm file can hold: a complete table is some hundred rows of under 100
// bytes each.
constexpr size_t kNormFileMaxBytes = 1024 * 1024;

// The columns of a norm row, in the file's canonical order (any order is accepted).
constexpr int kNormFileColumns = 16;
extern const char* const kNormFileColumnNames[kNormFileColumns];

constexpr int kGroupMan = 0;
constexpr int kGroupKvinder = 1;

// One row. A key row has RAW (in hundredths, as written) and the eleven T-scores of
// the measures scored by mean; a PST row has PST_RAW and PST_T. The T-scores that do not
// belong to the row's kind are 0.
struct NormFileRow {
    int line;
    int isPst;
    int group;        // kGroupMan or kGroupKvinder
    int32_t raw100;   // key rows: RAW × 100
    int32_t pstCount; // PST rows: 0 to 90
    int32_t t[12];    // N1SOM … N9PSY, GSI, PSDI, PST_T
};

// What a table must hold. `normgrupp` is the one accepted norm group. With `complete`
// 1 every grid key 0.00 … 4.00 and every PST count 0 … 90 must be there exactly once
// per sex, RAW must be a key of the grid, and the women's 2.39 stands for key 2.38 (the
// delivered form that the program's start-up correction moves). With 0 any RAW from
// 0.00 to 4.00 is accepted, each once per sex.
struct NormFileRules {
    const char* normgrupp;
    int complete;
};

extern const NormFileRules kNorskNormRules; // NORMER_ZADOV
extern const NormFileRules kDanskNormRules; // NORMER

// Reads `text` (named `name` in messages) into `rows`. 1 valid; 0 with the first fault
// in `error` as "NAME: line L, column C: what is wrong" (a missing row names the last
// line and the key or count that is missing).
int DoReadNormFile(const char* text, const char* name, const NormFileRules* rules,
                   std::vector<NormFileRow>* rows, std::string* error);

// Replaces all rows of `table` (NORMER_ZADOV or NORMER) with `rows`, stored under the
// norm group of `rules`, inside the transaction the caller holds open. 1 or 0 after the
// database message.
[[nodiscard]] int DoStoreNormRows(const char* table, const NormFileRules* rules,
                                  const std::vector<NormFileRow>& rows);
