// Drawing routines of the session's pages: the title strip, module strings laid out and
// the result-view bands. The routines the reports share with them are in reports/. Each
// creates and deletes its own objects and leaves the device context's selections as it
// found them.
#pragma once

#include "platform/types.h"
#include "reports/report_draw.h"

// Fills (0, 0)–(799, 19) blue-grey, outlined with the selected pen, and writes
// "TOLVANE" at (2, 1) in Arial 16 bold.
void DrawTitleStrip(HDC dc);
// The result view's background: light blue above `split`, a white line of 5, beige below.
void DrawResultBands(HDC dc, int split);
// Lays out module string `id` (see LayoutParagraph).
int LayoutString(HDC dc, int y, int id, int left, int right, int draw);
