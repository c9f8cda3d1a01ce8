// Drawing on a screen scaled to 150 % or 200 %: window images and memory bitmaps hold the
// screen's device pixels, text and lines are drawn at that resolution, screens keep their
// logical coordinates and read logical pixels back, copies keep the detail and bitmaps of
// 1 pixel per unit are scaled smoothly, scrolling moves whole device pixels or repaints.
// Runs under QT_SCALE_FACTOR (see CMakeLists.txt): PixelRatio.* at 2, and the scrolling
// cases at 1.5 too.
#include "platform/accessible.h"
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/message.h"
#include "platform/page_text.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <gtest/gtest.h>

#include <string>

namespace
{

constexpr int kWidth = 200;
constexpr int kHeight = 60;
constexpr char kText[] = "Enflagg 12,5 Wmg";

int gTop = 0; // where the painted content starts (moves with scrolling)

qreal Ratio()
{
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

void DrawContent(HDC dc, int top)
{
    RECT all = {0, 0, kWidth, kHeight};
    FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
    HFONT font = CreateFont(-16, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ previous = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOut(dc, 4, top + 4, kText, (int)sizeof kText - 1);
    SelectObject(dc, previous);
    DeleteObject(font);
    RECT block = {150, top + 30, 170, top + 50};
    FillRect(dc, &block, (HBRUSH)GetStockObject(BLACK_BRUSH));
}

LRESULT ContentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        DrawContent(dc, gTop);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void Pump()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// A shown window of kWidth × kHeight logical pixels painted by ContentProc.
struct ContentWindow {
    HWND hwnd;
    ContentWindow()
    {
        static bool registered = false;
        if (!registered) {
            WNDCLASS wc = {0,       ContentProc, 0,       0,       nullptr,
                           nullptr, nullptr,     nullptr, nullptr, "RatioContent"};
            registered = RegisterClass(&wc) != 0;
        }
        gTop = 0;
        hwnd = CreateWindowEx(0, "RatioContent", "", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight,
                              nullptr, nullptr, nullptr, nullptr);
        UpdateWindow(hwnd);
        Pump();
    }
    ~ContentWindow()
    {
        DestroyWindow(hwnd);
    }
    const QImage& Surface() const
    {
        return LiveWindow(hwnd)->surface;
    }
};

// 2 × 2 blocks at even device positions inside `area` whose four pixels are not all the
// same: a drawing at 1 pixel per unit enlarged twice has none.
int MixedBlocks(const QImage& image, const QRect& area)
{
    int mixed = 0;
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2) {
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb p = image.pixel(x, y);
            mixed += image.pixel(x + 1, y) != p || image.pixel(x, y + 1) != p ||
                     image.pixel(x + 1, y + 1) != p;
        }
    }
    return mixed;
}

// The bounding box of the pixels of `image` inside `area` that are not white.
QRect InkOf(const QImage& image, const QRect& area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                ink |= QRect(x, y, 1, 1);
            }
        }
    }
    return ink;
}

// The content drawn into a bitmap of 1 pixel per unit (what the window held before).
QImage DrawnAtOne()
{
    QImage white(kWidth, kHeight, QImage::Format_RGB32);
    white.fill(Qt::white);
    HBITMAP bitmap = PlatformBitmapFromImage(white);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    DrawContent(dc, 0);
    SelectObject(dc, previous);
    DeleteDC(dc);
    QImage image = PlatformImageOf(bitmap);
    DeleteObject(bitmap);
    return image;
}

} // namespace

// Text is drawn with the screen's device pixels, at the logical place it has at 1 ×;
// fills cover exactly their logical rectangle, and pixels read back are logical.
TEST(PixelRatio, TextAndFillsAreDrawnAtTheScreensResolutionInLogicalPlaces)
{
    ASSERT_EQ(Ratio(), 2.0);
    ContentWindow window;
    const QImage& surface = window.Surface();
    ASSERT_EQ(surface.devicePixelRatio(), 2.0);
    ASSERT_EQ(surface.size(), QSize(2 * kWidth, 2 * kHeight));

    const QRect textArea(0, 0, 2 * 140, 2 * 28);
    EXPECT_GT(MixedBlocks(surface, textArea), 20) << "the text is a 1 x drawing enlarged";
    const QImage one = DrawnAtOne();
    ASSERT_EQ(one.size(), QSize(kWidth, kHeight));
    const QRect inkOne = InkOf(one, QRect(0, 0, 140, 28));
    const QRect inkTwo = InkOf(surface, textArea);
    ASSERT_FALSE(inkOne.isEmpty());
    // The same text in the same logical place, to within a device pixel's rounding.
    EXPECT_NEAR(inkTwo.left() / 2.0, inkOne.left(), 1.0);
    EXPECT_NEAR(inkTwo.right() / 2.0, inkOne.right(), 1.5);
    EXPECT_NEAR(inkTwo.top() / 2.0, inkOne.top(), 1.0);
    EXPECT_NEAR(inkTwo.bottom() / 2.0, inkOne.bottom(), 1.5);

    // The black block (150, 30)-(170, 50) is device pixels 300..339 by 60..99.
    const struct {
        int x, y;
        QRgb colour;
    } pixels[] = {{299, 80, 0xFFFFFFFF}, {300, 80, 0xFF000000}, {339, 80, 0xFF000000},
                  {340, 80, 0xFFFFFFFF}, {320, 59, 0xFFFFFFFF}, {320, 60, 0xFF000000},
                  {320, 99, 0xFF000000}, {320, 100, 0xFFFFFFFF}};
    for (const auto& p : pixels) {
        EXPECT_EQ(surface.pixel(p.x, p.y), p.colour) << p.x << ", " << p.y;
    }
    HDC dc = GetDC(window.hwnd);
    EXPECT_EQ(GetPixel(dc, 150, 30), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 169, 49), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(dc, 170, 49), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(dc, kWidth, 0), CLR_INVALID);
    // A picture's text is kept only where the window has logical pixels.
    const RECT inside = {150, 30, 170, 50};
    const RECT beyond = {kWidth + 20, 30, kWidth + 40, 50};
    EXPECT_TRUE(SetPictureText(dc, &inside, "block"));
    EXPECT_FALSE(SetPictureText(dc, &beyond, "beyond"));
    ReleaseDC(window.hwnd, dc);
}

// A page drawn into a memory bitmap made for the window has the window's resolution and
// its logical size, and reaches the window pixel for pixel; a bitmap of 1 pixel per unit
// (a picture from the resources) is enlarged smoothly.
TEST(PixelRatio, BitmapsKeepTheirDetailOnTheWayToTheWindowAndPicturesAreScaledSmoothly)
{
    ASSERT_EQ(Ratio(), 2.0);
    ContentWindow window;
    HDC windowDc = GetDC(window.hwnd);
    HDC memory = CreateCompatibleDC(windowDc);
    HBITMAP page = CreateCompatibleBitmap(windowDc, kWidth, kHeight);
    BITMAP described = {};
    ASSERT_EQ(GetObject(page, sizeof described, &described), (int)sizeof described);
    EXPECT_EQ(described.bmWidth, kWidth);
    EXPECT_EQ(described.bmHeight, kHeight);
    HGDIOBJ previous = SelectObject(memory, page);
    gTop = 8;
    DrawContent(memory, gTop);
    ASSERT_TRUE(BitBlt(windowDc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY));
    const QImage drawn = PlatformImageOf(page);
    EXPECT_EQ(drawn.size(), QSize(2 * kWidth, 2 * kHeight));
    EXPECT_GT(MixedBlocks(drawn, QRect(0, 0, 280, 72)), 20);
    EXPECT_TRUE(window.Surface() == drawn) << "the copy changed device pixels";

    // Two black and two white pixels at 1 per unit, stretched over 8 × 2 units.
    QImage picture(4, 1, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, 0xFF000000);
    picture.setPixel(1, 0, 0xFF000000);
    HBITMAP pictureBitmap = PlatformBitmapFromImage(picture);
    SelectObject(memory, pictureBitmap);
    ASSERT_TRUE(StretchBlt(windowDc, 0, 0, 8, 2, memory, 0, 0, 4, 1, SRCCOPY));
    const QImage& surface = window.Surface();
    bool grey = false;
    for (int x = 0; x < 16; ++x) {
        const int level = qRed(surface.pixel(x, 1));
        grey = grey || (level > 20 && level < 235);
    }
    EXPECT_TRUE(grey) << "the picture's edge was enlarged without smoothing";
    EXPECT_EQ(surface.pixel(1, 1), 0xFF000000u);
    EXPECT_EQ(surface.pixel(14, 1), 0xFFFFFFFFu);

    SelectObject(memory, previous);
    DeleteObject(pictureBitmap);
    DeleteObject(page);
    DeleteDC(memory);
    ReleaseDC(window.hwnd, windowDc);
}

// The entry cursor's work: a bitmap's background is recoloured device pixel by device
// pixel, so the digits' smoothed edges stay; logical pixel reads and writes cover whole
// logical pixels.
TEST(PixelRatio, RecolouringKeepsTheDetailAndPixelCopiesAreLogical)
{
    ASSERT_EQ(Ratio(), 2.0);
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, kWidth, kHeight);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    DrawContent(memory, 0);
    const QImage before = PlatformImageOf(bitmap);
    ASSERT_EQ(before.size(), QSize(2 * kWidth, 2 * kHeight));
    const COLORREF yellow = RGB(255, 255, 0);
    const int changed = RecolourBitmap(memory, RGB(255, 255, 255), yellow);
    const QImage after = PlatformImageOf(bitmap);
    int expected = 0;
    int wrong = 0;
    for (int y = 0; y < before.height(); ++y) {
        for (int x = 0; x < before.width(); ++x) {
            const bool white = before.pixel(x, y) == 0xFFFFFFFFu;
            expected += white;
            wrong += after.pixel(x, y) != (white ? 0xFFFFFF00u : before.pixel(x, y));
        }
    }
    EXPECT_EQ(changed, expected);
    EXPECT_EQ(wrong, 0);

    COLORREF read[kWidth * 2];
    ASSERT_EQ(GetBitmapPixels(memory, kWidth, 2, read), kWidth * 2);
    EXPECT_EQ(read[0], yellow);
    EXPECT_EQ(GetBitmapPixels(memory, kWidth + 1, 1, read), 0);
    const COLORREF red[4] = {RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0), RGB(255, 0, 0)};
    ASSERT_EQ(SetBitmapPixels(memory, 2, 2, red), 4);
    const QImage written = PlatformImageOf(bitmap);
    EXPECT_EQ(written.pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(written.pixel(3, 3), 0xFFFF0000u);
    EXPECT_EQ(written.pixel(4, 3), 0xFFFFFF00u);
    EXPECT_EQ(GetPixel(memory, 1, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(memory, 2, 1), yellow);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// The text kept for reading, as places and words.
std::string RunsOf(const QImage& image)
{
    std::string out;
    for (const TextRun& r : PageTextRuns(&image)) {
        out += std::to_string(r.rect.x()) + "," + std::to_string(r.rect.y()) + " " +
               r.text.toStdString() + "\n";
    }
    return out;
}

// After a scroll the window holds what a fresh paint of the scrolled content draws, and
// keeps the same text for reading: the pixels moved by whole device pixels, or, where a
// unit is not a whole number of them, painted again.
TEST(PixelRatioScroll, TheScrolledImageIsWhatAFreshPaintDraws)
{
    ASSERT_GT(Ratio(), 1.0);
    for (int step : {-1, -2, -5, 3}) {
        ContentWindow window;
        gTop = 6;
        InvalidateRect(window.hwnd, nullptr, TRUE);
        UpdateWindow(window.hwnd);
        gTop += step;
        ASSERT_TRUE(ScrollWindow(window.hwnd, 0, step, nullptr, nullptr));
        UpdateWindow(window.hwnd);
        const QImage scrolled = window.Surface().copy();
        const std::string scrolledText = RunsOf(window.Surface());
        EXPECT_NE(scrolledText.find("Enflagg"), std::string::npos) << "step " << step;
        InvalidateRect(window.hwnd, nullptr, TRUE);
        UpdateWindow(window.hwnd);
        EXPECT_EQ(scrolledText, RunsOf(window.Surface())) << "step " << step;
        int wrong = 0;
        for (int y = 0; y < scrolled.height(); ++y) {
            for (int x = 0; x < scrolled.width(); ++x) {
                wrong += scrolled.pixel(x, y) != window.Surface().pixel(x, y);
            }
        }
        EXPECT_EQ(wrong, 0) << "step " << step;
    }
}
