// Drawing routines shared by the program's screens.
#include "main/program.h"

#include <cstring>

#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/resource.h"

// Draws what the program's screens have in common: the three-colour backdrop, word-wrapped text
// and bitmaps from the program's resources. Each routine paints straight into the caller's device
// context and keeps nothing between calls. GDI objects made on the way are held by scoped guards,
// so an early return needs no clean-up of its own.
constexpr int kStripRows = 5;
constexpr int kBeigeRows = 500;
constexpr int kLineGap = 2;

static void FillBand(HDC dc, int top, int bottom, COLORREF colour)
{
    ScopedGdiObject brush(CreateSolidBrush(colour));
    RECT band = {0, top, kClientWidth, bottom};
    FillRect(dc, &band, brush.object);
}

void DrawBackdrop(HDC dc, int y)
{
    // With y = 475 the light blue covers rows 0 to 474, the white strip 475 to 479 and the beige
    // 480 to 979. FillRect leaves out the bottom row, so the bands meet without overlapping.
    FillBand(dc, 0, y, kColourLightBlue);
    FillBand(dc, y, y + kStripRows, kColourWhite);
    FillBand(dc, y + kStripRows, y + kStripRows + kBeigeRows, kColourBeige);
}

static int TextWidth(HDC dc, const char* text, int count)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32(dc, text, count, &size);
    return size.cx;
}

// A line is taken word by word: the first word whose end lies at or beyond the width
// ends the line before it, unless it is the line's first word, which then stands alone.
int DrawWrappedText(HDC dc, int firstLine, int lineHeight, int top, const char* text, int left,
                    int right)
{
    // Returns the y below the last line drawn, so a caller can go on from there; empty or
    // all-blank text draws nothing and returns this starting y.
    int y = top + firstLine * lineHeight;
    const int width = right - left;
    const int length = (int)std::strlen(text);
    int pos = 0;
    for (;;) {
        while (pos < length && text[pos] == ' ') {
            ++pos;
        }
        if (pos >= length) {
            return y;
        }
        const int lineStart = pos;
        int lineEnd = pos;
        int cursor = pos;
        int words = 0;
        while (cursor < length) {
            int wordEnd = cursor;
            while (wordEnd < length && text[wordEnd] != ' ') {
                ++wordEnd;
            }
            int next = wordEnd;
            while (next < length && text[next] == ' ') {
                ++next;
            }
            ++words;
            // Measured from the line's start, so the spaces between its words count but those
            // after the last word do not.
            if (TextWidth(dc, text + lineStart, wordEnd - lineStart) >= width) {
                if (words == 1) {
                    // Taking the too-wide word whole moves the cursor on; otherwise the outer loop
                    // would never end.
                    lineEnd = wordEnd;
                    cursor = next;
                }
                break;
            }
            lineEnd = wordEnd;
            cursor = next;
        }
        TextOut(dc, left, y, text + lineStart, lineEnd - lineStart);
        SIZE drawn = {0, 0};
        GetTextExtentPoint32(dc, text + lineStart, lineEnd - lineStart, &drawn);
        y += drawn.cy + kLineGap;
        pos = cursor;
    }
}

void DrawBitmap(HDC dc, int x, int y, UINT id)
{
    ScopedGdiObject bitmap(LoadBitmap(gProgram.instance, id));
    if (bitmap.object == nullptr) {
        return;
    }
    BITMAP info = {};
    GetObject(bitmap.object, (int)sizeof info, &info);
    ScopedMemoryDC memory(dc);
    // Destroyed in reverse order: the selection goes first, then the memory context, then the
    // bitmap, since GDI does not delete a bitmap that is still selected.
    ScopedSelectObject selected(memory.dc, bitmap.object);
    BitBlt(dc, x, y, info.bmWidth, info.bmHeight, memory.dc, 0, 0, SRCCOPY);
}
