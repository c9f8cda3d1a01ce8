// Norm keys: the grid of 103 values under which the norm table files its rows, and the
// mapping of a rounded raw score onto it.
#pragma once

constexpr int kNormKeyCount = 103;

// The grid in ascending order: 0.00, then 0.02 to 3.98 in steps of 0.04, then 4.00 and
// 10.00. Each key is the double nearest its decimal value, exactly as a raw score after
// RoundTwoDecimals, so that a raw score equal to a key compares equal to it.
extern const double kNormKeys[kNormKeyCount];

// The largest key that is not above `raw`: 0.02 to 0.05 give 0.02, 3.98 and 3.99 give
// 3.98, 4.00 gives 4.00. A value below 0.00 (or not a number) gives 0.00; 10.00 and above
// give 10.00, which scoring never produces.
double DoNormKey(double raw);
