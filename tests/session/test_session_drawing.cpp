// The module's shared drawing routines on an off-screen surface: the running-text
// layout (line breaks, long words, empty texts, measuring, the left of later lines),
// the title strip, an unscaled bitmap and the result-view bands, read back by pixel.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "session/draw_shared.h"
#include "session/module.h"

namespace
{

constexpr int kWidth = 800, kHeight = 600;

// An 800 × 600 white memory surface with Arial 20 selected, black text, transparent.
struct Surface {
    HDC screen = CreateScreenDC();
    ScopedMemoryDC memory{screen};
    ScopedSelectObject bitmap{memory.dc, CreateCompatibleBitmap(screen, kWidth, kHeight), true};
    ScopedSelectObject font{memory.dc, MakeArialFont(20, FW_NORMAL), true};
    Surface()
    {
        FillSolid(memory.dc, 0, 0, kWidth, kHeight, RGB(255, 255, 255));
        SetBkMode(memory.dc, TRANSPARENT);
        SetTextColor(memory.dc, RGB(0, 0, 0));
    }
    ~Surface()
    {
        DeleteDC(screen);
    }
    int LineStep()
    {
        TEXTMETRIC tm = {};
        GetTextMetrics(memory.dc, &tm);
        return tm.tmHeight + tm.tmExternalLeading + 2;
    }
    int Width(const char* text)
    {
        SIZE size = {};
        GetTextExtentPoint32(memory.dc, text, (int)std::char_traits<char>::length(text), &size);
        return size.cx;
    }
    // Columns [left, right) of rows [top, bottom) that hold a dark pixel.
    bool Ink(int left, int top, int right, int bottom)
    {
        for (int y = top; y < bottom; y++) {
            for (int x = left; x < right; x++) {
                COLORREF c = GetPixel(memory.dc, x, y);
                if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) {
                    return true;
                }
            }
        }
        return false;
    }
};

class SessionDrawing : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(DoSetUpModule());
    }
};

TEST_F(SessionDrawing, ParagraphLines)
{
    struct Case {
        const char* name;
        const char* text;
        int right; // the right bound, with left 100
        int lines;
    };
    const Case cases[] = {
        {"empty text", "", 700, 1},
        {"blanks only", "     ", 700, 1},
        {"one short line", "Litt tekst her", 700, 1},
        {"a word longer than the room", "Sammensatteordsomikkefårplassnoensteder", 160, 1},
        {"two words, room for one", "Ganske mye", 160, 2},
        {"three lines", "en to tre fire fem seks sju åtte ni ti elleve", 260, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s;
        int measured = LayoutParagraph(s.memory.dc, 50, c.text, 100, c.right, 0, 0);
        EXPECT_FALSE(s.Ink(0, 0, kWidth, kHeight)) << "measuring drew";
        int drawn = LayoutParagraph(s.memory.dc, 50, c.text, 100, c.right, 1, 0);
        EXPECT_EQ(drawn, 50 + c.lines * s.LineStep());
        EXPECT_EQ(measured, drawn);
    }
}

TEST_F(SessionDrawing, LongWordOverrunsAndLaterLinesTakeTheNextLeft)
{
    Surface s;
    const char* word = "Sammensatteordsomikkefårplassnoensteder";
    int y = LayoutParagraph(s.memory.dc, 10, word, 100, 160, 1, 0);
    EXPECT_TRUE(s.Ink(100 + s.Width(word) - 20, 10, 100 + s.Width(word), y))
        << "the long word is cut at the bound";
    // Later lines start at the next-line left; the right bound stays, so they have more
    // room than the first.
    int step = s.LineStep();
    y = LayoutParagraph(s.memory.dc, 200, "første andre tredje", 300, 300 + s.Width("første "), 1,
                        50);
    EXPECT_EQ(y, 200 + 2 * step);
    EXPECT_TRUE(s.Ink(300, 200, 400, 200 + step));
    EXPECT_FALSE(s.Ink(0, 200, 300, 200 + step));
    EXPECT_TRUE(s.Ink(50, 200 + step, 150, 200 + 2 * step));
}

TEST_F(SessionDrawing, TitleStripBitmapAndBands)
{
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    Surface s;
    {
        ScopedSelectObject pen(s.memory.dc, GetStockObject(NULL_PEN));
        DrawTitleStrip(s.memory.dc);
    }
    EXPECT_TRUE(s.Ink(2, 1, 90, 19)) << "no \"TOLVANE\" in the strip";
    EXPECT_EQ(GetPixel(s.memory.dc, 700, 10), RGB(216, 216, 232));
    EXPECT_EQ(GetPixel(s.memory.dc, 798, 18), RGB(216, 216, 232));
    EXPECT_EQ(GetPixel(s.memory.dc, 799, 10), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(s.memory.dc, 700, 19), RGB(255, 255, 255));
    EXPECT_EQ(GetTextColor(s.memory.dc), RGB(0, 0, 0));
    EXPECT_EQ(GetBkMode(s.memory.dc), TRANSPARENT);

    // The empty answer box, unscaled at its place: its frame and its white inside.
    ASSERT_TRUE(DrawBitmapAt(s.memory.dc, 214, 300, 100));
    EXPECT_EQ(GetPixel(s.memory.dc, 300, 100), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(s.memory.dc, 323, 123), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(s.memory.dc, 311, 111), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(s.memory.dc, 324, 124), RGB(255, 255, 255));
    EXPECT_FALSE(DrawBitmapAt(s.memory.dc, 9999, 0, 0));

    DrawResultBands(s.memory.dc, 200);
    const Pixel bands[] = {
        {5, 0, RGB(207, 224, 243)},   {799, 199, RGB(207, 224, 243)},
        {5, 200, RGB(255, 255, 255)}, {5, 204, RGB(255, 255, 255)},
        {5, 205, RGB(232, 217, 187)}, {799, 599, RGB(232, 217, 187)},
    };
    for (const Pixel& p : bands) {
        EXPECT_EQ(GetPixel(s.memory.dc, p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
}

// Each page's frame at the edges of its rectangles: the instruction panel ends a row above
// the finished page's, the item page has its grey area, band and bars, and only the
// manual entry page outlines its rectangles and the title strip in black.
TEST_F(SessionDrawing, PageFrames)
{
    const COLORREF beige = RGB(232, 217, 187), white = RGB(255, 255, 255),
                   blue = RGB(207, 224, 243), grey = RGB(230, 230, 230), title = RGB(216, 216, 232),
                   black = RGB(0, 0, 0);
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    struct Case {
        SessionFrame frame;
        std::vector<Pixel> pixels;
    };
    const Case cases[] = {
        {kFrameInstructions,
         {{5, 300, beige},
          {799, 599, beige},
          {15, 35, white},
          {784, 525, white},
          {785, 526, beige},
          {20, 40, blue},
          {779, 519, blue},
          {400, 520, white},
          {780, 300, white},
          {0, 0, title},
          {798, 18, title},
          {799, 10, beige},
          {700, 19, beige}}},
        {kFrameFinished,
         {{5, 300, beige},
          {15, 35, white},
          {20, 40, blue},
          {779, 520, blue},
          {400, 521, white},
          {0, 0, title}}},
        {kFrameItemPages,
         {{3, 300, beige},
          {7, 25, white},
          {791, 578, white},
          {792, 579, beige},
          {11, 30, grey},
          {787, 573, grey},
          {788, 300, white},
          {400, 208, grey},
          {400, 209, black},
          {400, 211, black},
          {400, 212, blue},
          {787, 388, blue},
          {400, 389, black},
          {400, 391, black},
          {400, 392, grey},
          {0, 0, title},
          {700, 19, beige}}},
        {kFrameManualEntry,
         {{0, 0, black},
          {798, 10, black},
          {700, 18, black},
          {1, 1, title},
          {799, 599, black},
          {799, 300, black},
          {5, 300, beige},
          {15, 300, black},
          {784, 300, black},
          {400, 525, black},
          {16, 36, white},
          {783, 524, white},
          {785, 300, beige}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frame);
        Surface s;
        HGDIOBJ pen = SelectObject(s.memory.dc, GetStockObject(NULL_PEN));
        SelectObject(s.memory.dc, pen);
        DrawSessionPageFrame(s.memory.dc, c.frame);
        EXPECT_EQ(SelectObject(s.memory.dc, pen), pen) << "the frame left another pen selected";
        for (const Pixel& p : c.pixels) {
            EXPECT_EQ(GetPixel(s.memory.dc, p.x, p.y), p.colour) << p.x << ", " << p.y;
        }
    }
}

} // namespace
