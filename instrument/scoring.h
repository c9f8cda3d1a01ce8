// Scoring of one answer string: sums, counts, rounded raw scores, norm keys and
// (through a supplied lookup) T-scores of the thirteen measures.
#pragma once

#include <cstdint>

// Measures are numbered 1 to 13 in the instrument's fixed order; index 0 is unused.
constexpr int kMeasureCount = 13;
constexpr int kMeasureTilleggsledd = 10;
constexpr int kMeasureGSI = 11;
constexpr int kMeasurePST = 12;
constexpr int kMeasurePSDI = 13;

struct MeasureScore {
    int32_t sum;      // scales only: sum of the answered items' values
    int32_t answered; // scales only: items answered 0 to 4
    int32_t positive; // scales only: items answered 1 to 4
    double raw;       // rounded to two decimals (PST: the count, never rounded)
    double key;       // norm key of the rounded raw score (unused for 10 and PST)
    int32_t t;        // T-score; 0 when not looked up or not found
};

struct ScoreSet {
    MeasureScore m[kMeasureCount + 1];
    int32_t totalSum;
    int32_t totalAnswered;
    int32_t pst;
};

// Step 7 of scoring: fills the T-scores of a ScoreSet whose keys and PST are computed.
// `sex` is the person's SEX field (1 = men's norms, anything else women's).
typedef void (*TScoreLookup)(ScoreSet* scores, int sex);

// Scores `answers` (an AnswerString: at least 91 readable bytes) into `out`. Always
// completes. With `lookup` null every T-score stays 0.
void DoScore(const char* answers, int sex, ScoreSet* out, TScoreLookup lookup);

// The two-decimal rule: exact decimal value, 17 significant digits halves up, then two
// fractional digits halves up, back to the nearest double.
double RoundTwoDecimals(double value);

// Unanswered items of a measure (1 to 13); PST has none (returns 0).
int Unanswered(const ScoreSet* scores, int measure);
// 1 when the measure's unanswered count exceeds what it tolerates; never for 10 and PST.
int Flagged(const ScoreSet* scores, int measure);
