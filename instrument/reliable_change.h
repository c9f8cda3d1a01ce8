// Reliable change (Jacobson and Truax) between two T-scores of one column: a change is
// reliable when it is at least 1.96 standard errors of a difference, which for T-scores
// (standard deviation 10) and a reliability r is 1.96 × 10 × √(2(1 − r)) T points.
#pragma once

#include <cstddef>

// The profile's twelve columns, in their fixed order, as measures (1 to 9, 11, 12, 13).
constexpr int kProfileColumns = 12;
extern const int kMeasureOfProfileColumn[kProfileColumns + 1]; // index 0 unused

// The measure of profile column code `code` (`length` bytes: "SOM" ... "PSDI"); 0 for
// none of the twelve.
int MeasureOfColumnCode(const char* code, size_t length);

// The smallest change in T points that is reliable at reliability `r` (0 <= r < 1).
double ReliableChangeThreshold(double r);

// The reliable change from `from` to `to` (T points) at reliability `r`: +1 a reliable
// rise (a worsening), -1 a reliable fall (an improvement), 0 none. A change of 0 is
// never reliable.
int ReliableChange(int from, int to, double r);
