// What the report page routines share: the display-or-printer test, their fonts, their
// texts and the result they return. A page routine draws into any device context; only
// the device's technology tells it whether it draws the screen or the paper form.
#pragma once

#include "platform/types.h"

// One line of the viewer: a page's length on screen is counted in these.
constexpr int kPageLineHeight = 12;
// Room for the longest module string (an item text, a description) and its NUL.
constexpr int kPageTextBytes = 4096;

// 1 when `dc` is a raster display (a window or a memory surface), 0 for anything else,
// which the pages treat as the printer.
int IsDisplayDC(HDC dc);
// The pages' font: on a display "Arial" from height, weight and italic only; on a printer
// a "Times New Roman" TrueType record of weight 400 (700 when `bold`). The caller deletes it.
HFONT MakePageFont(HDC dc, int height, int bold, int italic);
// The page routine's result: on a display the length in lines from `origin` to `y`; on a
// printer `y` itself.
int PageResult(HDC dc, int origin, int y);
// Module string `id` into `text` (kPageTextBytes); an empty text when there is none.
const char* PageString(int id, char* text);
// The whole text at (x, y), left-aligned or right-aligned at x, unwrapped.
void TextLeft(HDC dc, int x, int y, const char* text);
void TextRight(HDC dc, int x, int y, const char* text);
// LayoutParagraph with the text right-aligned at x (x is its right edge); left alignment
// again afterwards. Returns the y below the text.
int LayoutRight(HDC dc, int y, const char* text, int x, int right);
// The text height of the selected font.
int TextHeight(HDC dc);
// The width of `text` in the selected font.
int TextWidth(HDC dc, const char* text);
