// What the screens paint, read back from the main window's client image.
#include "main_fixture.h"

#include "main/program.h"
#include "platform/gdi.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/window.h"

using PaintTest = ProgramTest;

struct Probe {
    int x, y;
    COLORREF colour;
};

static void ExpectPixels(const char* screen, const std::vector<Probe>& probes)
{
    UpdateWindow(gProgram.mainWindow);
    HDC dc = GetDC(gProgram.mainWindow);
    for (const Probe& p : probes) {
        EXPECT_EQ(GetPixel(dc, p.x, p.y), p.colour) << screen << " " << p.x << "," << p.y;
    }
    ReleaseDC(gProgram.mainWindow, dc);
}

// Light text pixels (white, smoothed at its edges) in the rows from `top`, between `left`
// and `right`, and none beyond.
static void ExpectNoticeBetween(int top, int left, int right)
{
    UpdateWindow(gProgram.mainWindow);
    HDC dc = GetDC(gProgram.mainWindow);
    int inside = 0, outside = 0;
    for (int y = top; y < top + 60; ++y) {
        for (int x = 0; x < 800; ++x) {
            const COLORREF c = GetPixel(dc, x, y);
            if (GetRValue(c) > 200 && GetGValue(c) > 200 && GetBValue(c) > 200) {
                (x >= left && x < right + 12 ? inside : outside)++;
            }
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
    ReleaseDC(gProgram.mainWindow, dc);
}

TEST_F(PaintTest, EachScreenPaintsItsBackground)
{
    ASSERT_TRUE(Start());
    // The start screen shows bitmap 221 at the top left, with the notice over it.
    HBITMAP picture = LoadBitmap(gProgram.instance, 221);
    ASSERT_NE(picture, nullptr);
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(memory, picture);
    const COLORREF corner = GetPixel(memory, 5, 5);
    const COLORREF middle = GetPixel(memory, 400, 300);
    SelectObject(memory, previous);
    DeleteObject(picture);
    DeleteDC(memory);
    ExpectPixels("start", {{5, 5, corner}, {400, 300, middle}});
    ExpectNoticeBetween(500, 230, 550);

    Command(kCmdNewTest);
    ExpectPixels(
        "form",
        {{5, 470, RGB(207, 224, 243)}, {5, 477, RGB(255, 255, 255)}, {5, 590, RGB(232, 217, 187)}});
    Command(kButtonQuit);
    Command(kCmdPreviousTests);
    ExpectPixels(
        "list",
        {{2, 475, RGB(207, 224, 243)}, {2, 482, RGB(255, 255, 255)}, {2, 590, RGB(232, 217, 187)}});
}
