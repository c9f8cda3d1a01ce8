// The drawing helpers that the report pages and the printed frame share, read back by
// pixel from an off-screen surface.
#include <gtest/gtest.h>

#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "reports/report_draw.h"

namespace
{

constexpr int kWidth = 200, kHeight = 100;
constexpr int kMarker = 216; // 6 × 6, solid black

struct Surface {
    HDC screen = CreateScreenDC();
    ScopedMemoryDC memory{screen};
    ScopedSelectObject bitmap{memory.dc, CreateCompatibleBitmap(screen, kWidth, kHeight), true};
    Surface()
    {
        FillSolid(memory.dc, 0, 0, kWidth, kHeight, kColourWhite);
    }
    ~Surface()
    {
        DeleteDC(screen);
    }
    COLORREF At(int x, int y)
    {
        return GetPixel(memory.dc, x, y);
    }
};

TEST(ReportDrawing, BitmapStretchedFillsExactlyItsRectangle)
{
    Surface s;
    ASSERT_EQ(DrawBitmapStretched(s.memory.dc, 40, 20, 60, 30, kMarker), 1);
    // Corners inside, and the first pixel outside on each side.
    EXPECT_EQ(s.At(40, 20), kColourBlack);
    EXPECT_EQ(s.At(99, 49), kColourBlack);
    EXPECT_EQ(s.At(39, 20), kColourWhite);
    EXPECT_EQ(s.At(100, 20), kColourWhite);
    EXPECT_EQ(s.At(40, 19), kColourWhite);
    EXPECT_EQ(s.At(40, 50), kColourWhite);
}

TEST(ReportDrawing, MissingBitmapDrawsNothing)
{
    Surface s;
    EXPECT_EQ(DrawBitmapStretched(s.memory.dc, 0, 0, 50, 50, 9999), 0);
    EXPECT_EQ(DrawBitmapAt(s.memory.dc, 9999, 0, 0), 0);
    EXPECT_EQ(s.At(10, 10), kColourWhite);
}

TEST(ReportDrawing, BitmapAtKeepsItsSize)
{
    Surface s;
    ASSERT_EQ(DrawBitmapAt(s.memory.dc, kMarker, 10, 10), 1);
    EXPECT_EQ(s.At(10, 10), kColourBlack);
    EXPECT_EQ(s.At(15, 15), kColourBlack);
    EXPECT_EQ(s.At(16, 15), kColourWhite);
    EXPECT_EQ(s.At(15, 16), kColourWhite);
}

} // namespace
