// The module's shared drawing routines.
#include "session/draw_shared.h"

#include <cstring>

#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/resource.h"
#include "session/module.h"

// Paints what several session pages have in common: a title strip, a paragraph from the module's
// strings and the result view's three background bands.
constexpr int kTitleRight = 799;
constexpr int kTitleBottom = 19;
constexpr int kTitleFontHeight = 16;
constexpr int kTitleTextX = 2;
constexpr int kTitleTextY = 1;
constexpr int kBandWhite = 5;
constexpr int kBandBeige = 500;
// Room for the longest module string and its NUL.
constexpr int kStringBytes = 4096;

void DrawTitleStrip(HDC dc)
{
    {
        // The brush has a block of its own, so it is gone before the text is written. The outline
        // uses the caller's pen, as the black one is selected later.
        ScopedSelectObject brush(dc, CreateSolidBrush(kColourTitle), true);
        Rectangle(dc, 0, 0, kTitleRight, kTitleBottom);
    }
    ScopedSelectObject pen(dc, CreatePen(PS_SOLID, 1, kColourBlack), true);
    ScopedSelectObject font(dc, MakeArialFont(kTitleFontHeight, FW_BOLD), true);
    COLORREF oldColour = SetTextColor(dc, kColourBlack);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    TextOut(dc, kTitleTextX, kTitleTextY, kCaption, (int)std::strlen(kCaption));
    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
}

int LayoutString(HDC dc, int y, int id, int left, int right, int draw)
{
    char text[kStringBytes];
    LoadString(gModule.instance, (UINT)id, text, (int)sizeof text);
    return LayoutParagraph(dc, y, text, left, right, draw, 0);
}

void DrawResultBands(HDC dc, int split)
{
    // Beige is measured from split, not from the white line, so it is 495 high: split 120 gives
    // white from 120 to 125 and beige down to 620.
    FillSolid(dc, 0, 0, kClientWidth, split, kColourLightBlue);
    FillSolid(dc, 0, split, kClientWidth, split + kBandWhite, kColourWhite);
    FillSolid(dc, 0, split + kBandWhite, kClientWidth, split + kBandBeige, kColourBeige);
}
