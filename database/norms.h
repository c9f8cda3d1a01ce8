// Norm lookup: T-scores from NORMER_ZADOV by key or PST count and sex, and the
// corrections of the norm tables at start-up.
#pragma once

#include <cstddef>
#include <cstdint>

struct ScoreSet;

// The twelve columns of one norm row, in the query's column order: N1SOM … N9PSY, GSI,
// PSDI, PST_T.
constexpr int kNormColumns = 12;
struct NormRow {
    int32_t t[kNormColumns];
};

// The column of a norm row that answers for each measure (index 1 to 13); -1 for none.
extern const int kNormColumnOfMeasure[];

// Writes a norm key as the lookup by key writes it into its SQL text: "%f" with a
// point whatever the locale (2.38 becomes "2.380000").
void DoFormatNormKey(double key, char* out, size_t size);

// Looks up one norm row. `pstCount` below 0 selects the lookup by `key`; 0 or more
// the lookup by count (the key is ignored). `sex` 1 selects the men's rows, anything
// else the women's. 1 found (`row` filled); 0 otherwise, after the message boxes of the
// fetch's return code and the driver's message.
int DoReadNorm(double key, int32_t pstCount, int sex, NormRow* row);

// One norm lookup, as DoReadNorm does it.
typedef int (*NormReader)(double key, int32_t pstCount, int sex, NormRow* row);

// Fills the twelve T-scores of `scores` (keys and PST already computed), each looked up
// with `read`; a lookup that fails leaves its measure at 0 and the next one still runs.
void DoTScoresBy(ScoreSet* scores, int sex, NormReader read);
// DoTScoresBy with DoReadNorm. A TScoreLookup.
void DoTScores(ScoreSet* scores, int sex);

// The three start-up corrections of the norm tables. Each failure shows its message;
// the others still run (the second only after the first succeeded). 1 all succeeded,
// else 0; callers ignore it.
int DoFixNorms();
