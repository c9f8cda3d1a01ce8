// Drawing routines that the module's pages, the report pages and the printed page frame
// share: the running text layout, bitmaps unscaled and stretched, solid fills and the
// module's colours. Each creates and deletes its own objects and leaves the device
// context's selections as it found them. Nothing here depends on the session.
#pragma once

#include "platform/types.h"
#include "resources/metrics.h"

// The module's resources (its strings and bitmaps), registered on first use and kept for
// the process, so that the pages can be drawn without the session (tolvane-admin).
HINSTANCE ReportInstance();

// Lays `text` out in lines between `left` and `right`, drawing them when `draw` is
// non-zero, with the caller's font and alignment. A non-zero `nextLeft` becomes the left
// of the lines after the first. Returns the y below the text; at least one line.
int LayoutParagraph(HDC dc, int y, const char* text, int left, int right, int draw, int nextLeft);
// Limits the lines that LayoutParagraph draws to those that can reach rows top .. bottom-1
// of the device (a paint that changes only a band of a window): the lines outside are
// laid out and measured as ever, only not drawn, since the device would clip them. Until
// ClearTextDrawBand, which lets every line be drawn again.
void SetTextDrawBand(int top, int bottom);
void ClearTextDrawBand();
// Draws module bitmap `id` unscaled with its top-left corner at (x, y). 1 or 0.
int DrawBitmapAt(HDC dc, int id, int x, int y);
// Draws module bitmap `id` whole, stretched into width × height at (x, y). The bitmap is
// loaded for this call and released before it returns. 1 or 0.
int DrawBitmapStretched(HDC dc, int x, int y, int width, int height, int id);
// Fills columns left .. right-1 and rows top .. bottom-1 with `colour`, no outline.
void FillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF colour);
// What a font of the reports and the printed frame is: its face, cell height, weight and
// italic flag, and the pitch-and-family hint, output precision and character set with
// which the font mapper picks a face that is not installed.
struct ReportFont {
    const char* face;
    int height;
    int weight;
    int italic;
    BYTE pitchAndFamily;
    BYTE outPrecision;
    BYTE charSet;
};
// The one way the report pages and the printed frame make a font; the caller deletes it.
HFONT MakeReportFont(const ReportFont& font);
// A font of face "Arial" with the given cell height and weight; the caller deletes it.
HFONT MakeArialFont(int height, int weight);
