// The drawing routines shared by the module's pages, the reports and the printed frame.
#include "reports/report_draw.h"

#include <climits>
#include <cstring>

#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/resource.h"

static const char kArial[] = "Arial";
constexpr int kLineGap = 2;

HFONT MakeReportFont(const ReportFont& font)
{
    LOGFONT request = {};
    request.lfHeight = font.height;
    request.lfWeight = font.weight;
    request.lfItalic = (BYTE)font.italic;
    request.lfCharSet = font.charSet;
    request.lfOutPrecision = font.outPrecision;
    request.lfPitchAndFamily = font.pitchAndFamily;
    std::strncpy(request.lfFaceName, font.face, LF_FACESIZE - 1);
    return CreateFontIndirect(&request);
}

HFONT MakeArialFont(int height, int weight)
{
    return MakeReportFont({kArial, height, weight, 0, DEFAULT_PITCH | FF_DONTCARE,
                           OUT_DEFAULT_PRECIS, DEFAULT_CHARSET});
}

void FillSolid(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    ScopedSelectObject brush(dc, CreateSolidBrush(colour), true);
    ScopedSelectObject pen(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, left, top, right, bottom);
}

// The rows a paint changes; everything while no band is set.
static int gBandTop = INT_MIN;
static int gBandBottom = INT_MAX;

void SetTextDrawBand(int top, int bottom)
{
    gBandTop = top;
    gBandBottom = bottom;
}

void ClearTextDrawBand()
{
    gBandTop = INT_MIN;
    gBandBottom = INT_MAX;
}

// True when a line of `height` at y may put pixels into the band. A whole line of margin
// on each side covers glyphs that reach beyond their cell.
static bool LineMayShow(int y, int height)
{
    return (long long)y + 2 * height > gBandTop && (long long)y - height < gBandBottom;
}

// Byte length of the UTF-8 character that ends at `end` (exclusive) in `text`.
static int LastCharBytes(const char* text, int start, int end)
{
    int i = end - 1;
    while (i > start && ((unsigned char)text[i] & 0xC0) == 0x80) {
        i--;
    }
    return end - i;
}

static int MeasureBytes(HDC dc, const char* text, int count)
{
    SIZE size = {0, 0};
    SetTextJustification(dc, 0, 0);
    GetTextExtentPoint32(dc, text, count, &size);
    return size.cx;
}

int LayoutParagraph(HDC dc, int y, const char* text, int left, int right, int draw, int nextLeft)
{
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    const int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    const int length = text != nullptr ? (int)std::strlen(text) : 0;
    int pos = 0;
    do {
        while (pos < length && text[pos] == ' ') {
            pos++;
        }
        const int lineStart = pos;
        int end = pos;
        int lastWordStart = pos;
        int words = 0;
        int width = 0;
        bool ended = end >= length;
        while (!ended) {
            lastWordStart = end;
            while (end < length && text[end] != ' ') {
                end++;
            }
            if (end < length) {
                end++; // the blank belongs to the word
            }
            words++;
            ended = end >= length;
            int measured = end - lineStart - LastCharBytes(text, lineStart, end);
            width = MeasureBytes(dc, text + lineStart, measured);
            if (width >= right - left) {
                break;
            }
        }
        int lineEnd = end;
        if (!(ended && width < right - left) && words > 1) {
            lineEnd = lastWordStart;
        }
        if (draw && LineMayShow(y, lineHeight)) {
            int shown = lineEnd;
            while (shown > lineStart && text[shown - 1] == ' ') {
                shown--;
            }
            TextOut(dc, left, y, text + lineStart, shown - lineStart);
        }
        if (nextLeft != 0) {
            left = nextLeft;
        }
        y += lineHeight + kLineGap;
        pos = lineEnd;
    } while (pos < length);
    return y;
}

// The module's bitmaps, decoded on first use and kept for the process: decoding the
// pictures on every repaint cost more than the rest of an item page.
struct KeptBitmap {
    int id;
    HBITMAP bitmap;
    BITMAP info;
};
constexpr int kKeptBitmaps = 32;
static KeptBitmap gKept[kKeptBitmaps];
static int gKeptCount = 0;

// The kept bitmap `id`, loaded when first asked for; null when there is none.
static const KeptBitmap* KeptBitmapOf(int id)
{
    for (int i = 0; i < gKeptCount; i++) {
        if (gKept[i].id == id) {
            return &gKept[i];
        }
    }
    if (gKeptCount == kKeptBitmaps) {
        return nullptr;
    }
    HBITMAP bitmap = LoadBitmap(ReportInstance(), (UINT)id);
    if (bitmap == nullptr) {
        return nullptr;
    }
    KeptBitmap& kept = gKept[gKeptCount++];
    kept.id = id;
    kept.bitmap = bitmap;
    kept.info = BITMAP{};
    GetObject(bitmap, (int)sizeof kept.info, &kept.info);
    return &kept;
}

int DrawBitmapAt(HDC dc, int id, int x, int y)
{
    const KeptBitmap* kept = KeptBitmapOf(id);
    if (kept == nullptr) {
        return 0;
    }
    ScopedMemoryDC memory(dc);
    if (memory.dc == nullptr) {
        return 0;
    }
    ScopedSelectObject selected(memory.dc, kept->bitmap);
    return BitBlt(dc, x, y, kept->info.bmWidth, kept->info.bmHeight, memory.dc, 0, 0, SRCCOPY) ? 1
                                                                                               : 0;
}

// The big pictures (the person page's, the footer logo) are printed once per job, so
// they are not kept: holding a 2480 × 1954 picture for the process buys nothing.
int DrawBitmapStretched(HDC dc, int x, int y, int width, int height, int id)
{
    ScopedGdiObject bitmap(LoadBitmap(ReportInstance(), (UINT)id));
    if (bitmap.object == nullptr) {
        return 0;
    }
    BITMAP info = {};
    GetObject(bitmap.object, (int)sizeof info, &info);
    ScopedMemoryDC memory(dc);
    if (memory.dc == nullptr) {
        return 0;
    }
    ScopedSelectObject selected(memory.dc, bitmap.object);
    return StretchBlt(dc, x, y, width, height, memory.dc, 0, 0, info.bmWidth, info.bmHeight,
                      SRCCOPY)
               ? 1
               : 0;
}
