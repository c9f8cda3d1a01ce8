// The program's drawing routines, drawn into an off-screen bitmap and read back.
#include <gtest/gtest.h>

#include "main/program.h"
#include "tests/common/canvas.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"

namespace
{

struct Canvas : WhiteCanvas {
    HFONT font;
    HGDIOBJ previousFont;
    Canvas(int width, int height) : WhiteCanvas(width, height)
    {
        font = CreateFont(16, 0, 0, 0, 0, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
        previousFont = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, RGB(0, 0, 0));
    }
    ~Canvas()
    {
        SelectObject(dc, previousFont);
        DeleteObject(font);
    }
    // The right-most inked column in rows top .. bottom - 1, or -1.
    int InkRight(int top, int bottom, int width) const
    {
        for (int x = width - 1; x >= 0; --x) {
            for (int y = top; y < bottom; ++y) {
                if (GetPixel(dc, x, y) != RGB(255, 255, 255)) {
                    return x;
                }
            }
        }
        return -1;
    }
    int Width(const char* text) const
    {
        SIZE size = {0, 0};
        GetTextExtentPoint32(dc, text, (int)strlen(text), &size);
        return size.cx;
    }
    int LineHeight() const
    {
        SIZE size = {0, 0};
        GetTextExtentPoint32(dc, "Ag", 2, &size);
        return size.cy + 2;
    }
};

} // namespace

TEST(DrawWrappedText, LinesBreakBeforeTheWordThatReachesTheRight)
{
    Canvas canvas(600, 200);
    const int first = canvas.Width("alpha beta");
    struct Case {
        const char* text;
        int right; // relative to left = 10
        int lines;
    };
    const Case cases[] = {
        {"alpha beta", first + 1, 1},       // fits with a pixel to spare
        {"alpha beta", first, 2},           // reaching the bound is not fitting
        {"alpha beta gamma", first + 1, 2}, // the last word moves to a new line
        {"   alpha beta   ", first + 1, 1}, // spaces around the words are not drawn
        {"", 100, 0},
    };
    for (const Case& c : cases) {
        const int bottom = DrawWrappedText(canvas.dc, 1, 10, 20, c.text, 10, 10 + c.right);
        EXPECT_EQ(bottom, 30 + c.lines * canvas.LineHeight()) << c.text << " / " << c.right;
    }
}

TEST(DrawWrappedText, AWordWiderThanTheLineStandsAloneAndOverruns)
{
    Canvas canvas(600, 200);
    const int wide = canvas.Width("Overlongword");
    const int bottom = DrawWrappedText(canvas.dc, 0, 0, 0, "ab Overlongword cd", 10, 10 + wide / 2);
    const int line = canvas.LineHeight();
    EXPECT_EQ(bottom, 3 * line);
    // The lone word is drawn whole on the second line, past the right bound.
    EXPECT_GT(canvas.InkRight(line, 2 * line, 600), 10 + wide / 2 + 5);
    EXPECT_LE(canvas.InkRight(line, 2 * line, 600), 10 + wide);
    EXPECT_LT(canvas.InkRight(0, line, 600), 10 + wide / 2);
}

TEST(DrawBackdrop, ThreeBandsAcrossTheWidth)
{
    Canvas canvas(820, 700);
    DrawBackdrop(canvas.dc, 475);
    struct Probe {
        int x, y;
        COLORREF colour;
    };
    const Probe probes[] = {
        {0, 0, RGB(207, 224, 243)},     {799, 474, RGB(207, 224, 243)},
        {0, 475, RGB(255, 255, 255)},   {400, 479, RGB(255, 255, 255)},
        {0, 480, RGB(232, 217, 187)},   {799, 699, RGB(232, 217, 187)},
        {800, 100, RGB(255, 255, 255)}, // nothing beyond x 800
    };
    for (const Probe& p : probes) {
        EXPECT_EQ(GetPixel(canvas.dc, p.x, p.y), p.colour) << p.x << "," << p.y;
    }
}
