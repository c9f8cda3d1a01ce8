// The profile chart's T-score field, shared by the profile chart and the change over
// time: the grid from T 90 down to T 20, its white normal band, the axis with its
// numbers and percentile labels, the separator between the scales and the indices, and
// the profile line of one set of scores. The caller selects the pen and the font.
#pragma once

#include "instrument/scoring.h"
#include "platform/types.h"

constexpr int kProfileFieldHeight = 280;

// The x of column k (1 to 12) and the y of T-score `t` in a field whose top is `top`.
int ProfileColumnX(int k);
int ProfilePointY(int top, int t);

// Draws the field with its top at `top` with the selected pen; `tmH` is the text height
// of the selected font (the numbers sit centred on their ticks); `taller` 1 makes the
// field and the band one unit taller (the screen's form). `dashedPen` draws the
// separator, after which the pen selected before is selected again.
void DrawProfileField(HDC dc, int top, int tmH, int taller, HGDIOBJ dashedPen);

// The profile line of `scores` through the columns first .. last with the selected pen.
// A column without a T-score (no norm row) has no point: the line goes from its left
// neighbour to its right one.
void DrawProfileLine(HDC dc, const ScoreSet* scores, int top, int first, int last);
