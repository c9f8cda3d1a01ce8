// Drawing routines of the session's pages: their frames, the title strip, module strings
// laid out and the result-view bands. The routines the reports share with them are in
// reports/. Each creates and deletes its own objects and leaves the device context's
// selections as it found them.
#pragma once

#include "platform/types.h"
#include "reports/report_draw.h"
#include "resources/metrics.h"

// The full pages of the session, each with a frame of its own.
enum SessionFrame {
    kFrameInstructions = 0,
    kFrameItemPages = 1,
    kFrameManualEntry = 2,
    kFrameFinished = 3,
};

// Draws the frame of page `frame` on the whole 800 × 600 page in `dc`: its filled
// rectangles in order (outlined in black on the manual entry page, without outline on
// the others), then the title strip with the same pen.
void DrawSessionPageFrame(HDC dc, SessionFrame frame);
// Draws the frame of page `frame` on an 800 × 600 page off screen and copies it to
// `window` with the session palette, for the pages whose content goes straight onto the
// window.
void CopySessionPageFrame(HDC window, SessionFrame frame);
// Fills (0, 0)–(799, 19) blue-grey, outlined with the selected pen, and writes
// "TOLVANE" at (2, 1) in Arial 16 bold.
void DrawTitleStrip(HDC dc);
// The result view's background: light blue above `split`, a white line of 5, beige below.
void DrawResultBands(HDC dc, int split);
// Lays out module string `id` (see LayoutParagraph).
int LayoutString(HDC dc, int y, int id, int left, int right, int draw);
