// Fonts as font requests make them: faces through substitution and the family hint,
// cell and character heights, metrics, extents, and text placed by its alignment.
#include "platform/gdi.h"
#include "tests/common/canvas.h"
#include "platform/gdi_guard.h"
#include "platform/gdi_internal.h"

#include <QFontInfo>
#include <QFontMetrics>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

constexpr COLORREF WHITE = RGB(255, 255, 255);

struct Canvas : WhiteCanvas {
    using WhiteCanvas::WhiteCanvas;
    // The bounding box of every pixel that is not white (the ink).
    RECT Ink() const
    {
        RECT box = {width, height, -1, -1};
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                if (GetPixel(dc, x, y) != WHITE) {
                    box.left = x < box.left ? x : box.left;
                    box.top = y < box.top ? y : box.top;
                    box.right = x > box.right ? x : box.right;
                    box.bottom = y > box.bottom ? y : box.bottom;
                }
            }
        }
        return box;
    }
};

HFONT Font(int height, int weight, const char* face, DWORD pitchAndFamily = 0)
{
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 0, 0, 0, 0, pitchAndFamily, face);
}

std::string FaceOf(HDC dc)
{
    char face[64] = {};
    GetTextFace(dc, sizeof(face), face);
    return face;
}

TEST(Fonts, FacesResolveThroughSubstitutionAndTheFamilyHint)
{
    struct Case {
        const char* face;
        DWORD pitchAndFamily;
        const char* drawnWith;
        bool serif;
    };
    const Case cases[] = {
        {"Arial", 0, "Liberation Sans", false},
        {"Times New Roman", VARIABLE_PITCH | FF_ROMAN, "Liberation Serif", true},
        {"MS Sans Serif", 0, nullptr, false},
        // Not installed: the roman hint must win over the default sans fallback.
        {"New Times Roman", VARIABLE_PITCH | FF_ROMAN, nullptr, true},
    };
    Canvas canvas(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        ScopedSelectObject font(canvas.dc, Font(16, 0, c.face, c.pitchAndFamily), true);
        std::string face = FaceOf(canvas.dc);
        if (c.drawnWith != nullptr) {
            EXPECT_EQ(face, c.drawnWith);
        }
        bool serif = face.find("Serif") != std::string::npos;
        EXPECT_EQ(serif, c.serif) << face;
        EXPECT_EQ(face.find("Mono"), std::string::npos) << face;
    }
}

TEST(Fonts, PositiveHeightIsTheCellNegativeTheCharacterHeight)
{
    struct Case {
        int height;
        int cell;   // tmHeight = ascent + descent
        int pixels; // character (em) height
    };
    const Case cases[] = {
        {12, 12, 11},
        {14, 14, 12},
        {15, 15, 13},
        {16, 16, 14},
        {20, 20, 18},
        // No size has a cell of 18: the nearest smaller one is taken.
        {18, 17, 16},
        {-14, 16, 14},
        {-20, 22, 20},
    };
    Canvas canvas(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        ScopedSelectObject font(canvas.dc, Font(c.height, 0, "Arial"), true);
        TEXTMETRIC tm = {};
        ASSERT_TRUE(GetTextMetrics(canvas.dc, &tm));
        EXPECT_EQ(tm.tmHeight, c.cell);
        EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, c.pixels);
        EXPECT_GE(tm.tmExternalLeading, 0);
        EXPECT_GT(tm.tmAveCharWidth, 0);
        EXPECT_EQ(PlatformFontOf((HFONT)font.object).pixelSize(), c.pixels);
    }
}

TEST(Fonts, WeightAndItalicReachTheFont)
{
    HFONT bold = CreateFont(20, 0, 0, 0, FW_BOLD, 1, 0, 0, 0, 0, 0, 0, 0, "Arial");
    QFont drawn = PlatformFontOf(bold);
    EXPECT_TRUE(drawn.bold());
    EXPECT_TRUE(drawn.italic());
    EXPECT_FALSE(PlatformFontOf(GetStockObject(SYSTEM_FONT)).bold());
    Canvas canvas(10, 10);
    SIZE regular = {};
    SIZE wide = {};
    {
        ScopedSelectObject font(canvas.dc, Font(20, 0, "Arial"), true);
        GetTextExtentPoint32(canvas.dc, "Hello world", 11, &regular);
    }
    {
        ScopedSelectObject font(canvas.dc, bold, true);
        GetTextExtentPoint32(canvas.dc, "Hello world", 11, &wide);
    }
    EXPECT_GT(wide.cx, regular.cx);
    EXPECT_EQ(wide.cy, 20);
}

TEST(Fonts, ExtentsAddUpAndCountBytesOfUtf8)
{
    Canvas canvas(10, 10);
    ScopedSelectObject font(canvas.dc, Font(16, 0, "Arial"), true);
    SIZE whole = {};
    SIZE first = {};
    SIZE second = {};
    GetTextExtentPoint32(canvas.dc, "Bjørn Åse", (int)std::strlen("Bjørn Åse"), &whole);
    GetTextExtentPoint32(canvas.dc, "Bjørn", (int)std::strlen("Bjørn"), &first);
    GetTextExtentPoint32(canvas.dc, " Åse", (int)std::strlen(" Åse"), &second);
    EXPECT_EQ(whole.cx, first.cx + second.cx);
    EXPECT_EQ(whole.cy, 16);
    // A count that cuts "ø" in half measures as if the count stopped before it.
    SIZE cut = {};
    SIZE before = {};
    GetTextExtentPoint32(canvas.dc, "Bjø", 3, &cut);
    GetTextExtentPoint32(canvas.dc, "Bj", 2, &before);
    EXPECT_EQ(cut.cx, before.cx);
    SIZE empty = {1, 1};
    GetTextExtentPoint32(canvas.dc, "", 0, &empty);
    EXPECT_EQ(empty.cx, 0);
}

// Widths are kept per font and text: measuring the same texts again, in fonts taken in turn
// and as prefixes of each other, gives every time what the font itself measures.
TEST(Fonts, KeptWidthsBelongToTheirFontAndText)
{
    Canvas canvas(10, 10);
    const char* text = "Ikke i det hele tatt, bare litt";
    HFONT fonts[] = {Font(-12, 0, "Arial"), Font(-20, FW_BOLD, "Arial"),
                     Font(-12, 0, "Times New Roman")};
    for (int round = 0; round < 2; ++round) {
        for (HFONT font : fonts) {
            ScopedSelectObject selected(canvas.dc, font);
            QFontMetrics metrics(PlatformFontOf(font));
            for (int count : {4, 11, (int)std::strlen(text)}) {
                SCOPED_TRACE(count);
                SIZE size = {};
                ASSERT_TRUE(GetTextExtentPoint32(canvas.dc, text, count, &size));
                EXPECT_EQ(size.cx, metrics.horizontalAdvance(QString::fromUtf8(text, count)));
            }
        }
    }
    for (HFONT font : fonts) {
        DeleteObject(font);
    }
}

TEST(Fonts, AlignmentPlacesTheTextWhereAsked)
{
    // The ink of "MMMM" lies within its advance: within two pixels of each end.
    struct Case {
        const char* name;
        UINT align;
    };
    const Case cases[] = {
        {"left", TA_LEFT | TA_TOP},
        {"right", TA_RIGHT | TA_TOP},
        {"centre", TA_CENTER | TA_TOP},
        {"baseline", TA_LEFT | TA_BASELINE},
    };
    const char* text = "MMMM";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(300, 80);
        ScopedSelectObject font(canvas.dc, Font(20, 0, "Arial"), true);
        SetBkMode(canvas.dc, TRANSPARENT);
        SetTextColor(canvas.dc, RGB(0, 0, 0));
        SIZE size = {};
        GetTextExtentPoint32(canvas.dc, text, 4, &size);
        TEXTMETRIC tm = {};
        GetTextMetrics(canvas.dc, &tm);
        SetTextAlign(canvas.dc, c.align);
        ASSERT_TRUE(TextOut(canvas.dc, 150, 30, text, 4));
        RECT ink = canvas.Ink();
        int left = 150;
        if ((c.align & TA_CENTER) == TA_RIGHT) {
            left = 150 - size.cx;
        } else if ((c.align & TA_CENTER) == TA_CENTER) {
            left = 150 - size.cx / 2;
        }
        EXPECT_GE(ink.left, left);
        EXPECT_LE(ink.left, left + 2);
        EXPECT_LE(ink.right, left + size.cx - 1);
        EXPECT_GE(ink.right, left + size.cx - 3);
        // "M" stands on the baseline and reaches nearly the ascent.
        int baseline = (c.align & TA_BASELINE) == TA_BASELINE ? 30 : 30 + tm.tmAscent;
        EXPECT_EQ(ink.bottom, baseline - 1);
        EXPECT_GE(ink.top, baseline - tm.tmAscent);
    }
}

TEST(Fonts, OpaqueBackgroundFillsTheTextCell)
{
    Canvas canvas(200, 50);
    ScopedSelectObject font(canvas.dc, Font(16, 0, "Arial"), true);
    SetBkMode(canvas.dc, OPAQUE);
    SetBkColor(canvas.dc, RGB(207, 224, 243));
    SetTextColor(canvas.dc, RGB(160, 160, 160));
    TextOut(canvas.dc, 10, 10, "ab", 2);
    SIZE size = {};
    GetTextExtentPoint32(canvas.dc, "ab", 2, &size);
    EXPECT_EQ(GetPixel(canvas.dc, 10, 10), RGB(207, 224, 243));
    EXPECT_EQ(GetPixel(canvas.dc, 10 + size.cx - 1, 10 + size.cy - 1), RGB(207, 224, 243));
    EXPECT_EQ(GetPixel(canvas.dc, 10 + size.cx, 10), WHITE);
    EXPECT_EQ(GetPixel(canvas.dc, 10, 10 + size.cy), WHITE);
    // TA_UPDATECP draws at the current position and moves it on by the width.
    SetTextAlign(canvas.dc, TA_UPDATECP);
    MoveToEx(canvas.dc, 20, 30, nullptr);
    TextOut(canvas.dc, 0, 0, "ab", 2);
    POINT now = {};
    MoveToEx(canvas.dc, 0, 0, &now);
    EXPECT_EQ(now.x, 20 + size.cx);
    EXPECT_EQ(now.y, 30);
    EXPECT_EQ(GetPixel(canvas.dc, 20, 30), RGB(207, 224, 243));
}

TEST(Fonts, FontsOnAScaledMappingScaleWithIt)
{
    // On an isotropic mapping of 2 device pixels per unit, a 16-unit font is 32 pixels
    // high, and its metrics come back in units.
    Canvas canvas(200, 100);
    SetMapMode(canvas.dc, MM_ISOTROPIC);
    SetWindowExtEx(canvas.dc, 100, 50, nullptr);
    SetViewportExtEx(canvas.dc, 200, 100, nullptr);
    ScopedSelectObject font(canvas.dc, Font(16, 0, "Arial"), true);
    TEXTMETRIC tm = {};
    GetTextMetrics(canvas.dc, &tm);
    EXPECT_GE(tm.tmHeight, 15);
    EXPECT_LE(tm.tmHeight, 17);
    SetBkMode(canvas.dc, TRANSPARENT);
    TextOut(canvas.dc, 0, 0, "MMMM", 4);
    RECT ink = canvas.Ink();
    EXPECT_GT(ink.bottom - ink.top, 20);
}

} // namespace
