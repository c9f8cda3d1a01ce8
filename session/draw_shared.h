// Drawing routines that every page of the module shares: the title strip, the running
// text layout, unscaled bitmaps and the result-view bands. Each creates and deletes its
// own objects and leaves the device context's selections as it found them.
#pragma once

#include "platform/types.h"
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
// Lays `text` out in lines between `left` and `right`, drawing them when `draw` is
// non-zero, with the caller's font and alignment. A non-zero `nextLeft` becomes the left
// of the lines after the first. Returns the y below the text; at least one line.
int LayoutParagraph(HDC dc, int y, const char* text, int left, int right, int draw, int nextLeft);
// Draws module bitmap `id` unscaled with its top-left corner at (x, y). 1 or 0.
int DrawBitmapAt(HDC dc, int id, int x, int y);
// The result view's background: light blue above `split`, a white line of 5, beige below.
void DrawResultBands(HDC dc, int split);
// Fills columns left .. right-1 and rows top .. bottom-1 with `colour`, no outline.
void FillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
// A font of face "Arial" with the given cell height and weight; the caller deletes it.
HFONT MakeArialFont(int height, int weight);
// Lays out module string `id` (see LayoutParagraph).
int LayoutString(HDC dc, int y, int id, int left, int right, int draw);
