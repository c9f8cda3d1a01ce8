// Drawing through device contexts: exact pixel coverage of shapes and lines, pixels read
// back, 8-bit bitmaps with colour tables, copies, mapping and object selection, and the
// part of a window shown again after drawing.
#include "platform/gdi.h"
#include "tests/common/canvas.h"
#include "platform/gdi_guard.h"
#include "platform/gdi_internal.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

constexpr COLORREF WHITE = RGB(255, 255, 255);
constexpr COLORREF BLACK = RGB(0, 0, 0);
constexpr COLORREF RED = RGB(255, 0, 0);
constexpr COLORREF BLUE = RGB(0, 0, 255);

// A white memory surface of w × h pixels with its own device context.
struct Canvas : WhiteCanvas {
    using WhiteCanvas::WhiteCanvas;
    // The pixels of a w × h window as rows of '#' (colour) and '.' (white).
    std::string Rows(int x0, int y0, int w, int h, COLORREF colour) const
    {
        std::string out;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                COLORREF c = GetPixel(dc, x, y);
                out += c == colour ? '#' : (c == WHITE ? '.' : '?');
            }
            out += '\n';
        }
        return out;
    }
};

// Columns and rows covered by a colour inside a window: the bounding box of its pixels.
RECT CoveredBy(HDC dc, int w, int h, COLORREF colour)
{
    RECT box = {w, h, -1, -1};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (GetPixel(dc, x, y) == colour) {
                box.left = x < box.left ? x : box.left;
                box.top = y < box.top ? y : box.top;
                box.right = x > box.right ? x : box.right;
                box.bottom = y > box.bottom ? y : box.bottom;
            }
        }
    }
    return box;
}

TEST(GdiShapes, RectangleCoversLeftTopButNotRightBottomWithOutline)
{
    Canvas canvas(8, 7);
    ScopedSelectObject pen(canvas.dc, CreatePen(PS_SOLID, 1, BLACK), true);
    ScopedSelectObject brush(canvas.dc, CreateSolidBrush(RED), true);
    Rectangle(canvas.dc, 1, 1, 6, 5);
    EXPECT_EQ(canvas.Rows(0, 0, 8, 7, BLACK), "........\n"
                                              ".#####..\n"
                                              ".#???#..\n"
                                              ".#???#..\n"
                                              ".#####..\n"
                                              "........\n"
                                              "........\n");
    EXPECT_EQ(GetPixel(canvas.dc, 3, 2), RED);
}

TEST(GdiShapes, FillsCoverTheSameColumnsAndRows)
{
    struct Case {
        const char* name;
        bool nullPen;
        bool fillRect;
    };
    const Case cases[] = {
        {"rectangle with a null pen", true, false},
        {"FillRect", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(800, 40);
        if (c.fillRect) {
            RECT band = {0, 10, 800, 30};
            ScopedGdiObject brush(CreateSolidBrush(BLUE));
            EXPECT_EQ(FillRect(canvas.dc, &band, (HBRUSH)brush.object), 1);
        } else {
            ScopedSelectObject pen(canvas.dc, GetStockObject(NULL_PEN));
            ScopedSelectObject brush(canvas.dc, CreateSolidBrush(BLUE), true);
            Rectangle(canvas.dc, 0, 10, 800, 30);
        }
        RECT box = CoveredBy(canvas.dc, 800, 40, BLUE);
        EXPECT_EQ(box.left, 0);
        EXPECT_EQ(box.top, 10);
        EXPECT_EQ(box.right, 799);
        EXPECT_EQ(box.bottom, 29);
        EXPECT_EQ(GetPixel(canvas.dc, 400, 9), WHITE);
        EXPECT_EQ(GetPixel(canvas.dc, 400, 30), WHITE);
    }
}

TEST(GdiShapes, HollowBrushOutlinesOnly)
{
    Canvas canvas(6, 6);
    ScopedSelectObject brush(canvas.dc, GetStockObject(NULL_BRUSH));
    Rectangle(canvas.dc, 0, 0, 5, 5);
    EXPECT_EQ(canvas.Rows(0, 0, 6, 6, BLACK), "#####.\n"
                                              "#...#.\n"
                                              "#...#.\n"
                                              "#...#.\n"
                                              "#####.\n"
                                              "......\n");
}

TEST(GdiLines, LinesLeaveOutTheirEndPoint)
{
    struct Case {
        const char* name;
        int x0, y0, x1, y1;
        const char* rows;
    };
    const Case cases[] = {
        {"right", 1, 1, 5, 1, "......\n.####.\n......\n......\n......\n"},
        {"left", 5, 1, 1, 1, "......\n..####\n......\n......\n......\n"},
        {"down", 2, 0, 2, 4, "..#...\n..#...\n..#...\n..#...\n......\n"},
        {"diagonal", 0, 0, 4, 4, "#.....\n.#....\n..#...\n...#..\n......\n"},
        {"shallow", 0, 4, 5, 2, "......\n......\n....#.\n..##..\n##....\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas canvas(6, 5);
        POINT previous = {-1, -1};
        MoveToEx(canvas.dc, c.x0, c.y0, &previous);
        EXPECT_EQ(previous.x, 0);
        EXPECT_TRUE(LineTo(canvas.dc, c.x1, c.y1));
        EXPECT_EQ(canvas.Rows(0, 0, 6, 5, BLACK), c.rows);
    }
}

TEST(GdiLines, JoinedLinesDrawEveryPointOnceAndDashesLeaveGaps)
{
    Canvas canvas(60, 6);
    MoveToEx(canvas.dc, 0, 1, nullptr);
    LineTo(canvas.dc, 3, 1);
    LineTo(canvas.dc, 3, 4);
    EXPECT_EQ(canvas.Rows(0, 0, 5, 5, BLACK), ".....\n####.\n...#.\n...#.\n.....\n");

    ScopedSelectObject dashed(canvas.dc, CreatePen(PS_DASH, 1, BLUE), true);
    MoveToEx(canvas.dc, 0, 5, nullptr);
    LineTo(canvas.dc, 60, 5);
    int on = 0;
    for (int x = 0; x < 60; ++x) {
        on += GetPixel(canvas.dc, x, 5) == BLUE ? 1 : 0;
    }
    EXPECT_EQ(GetPixel(canvas.dc, 0, 5), BLUE);
    EXPECT_GT(on, 30);
    EXPECT_LT(on, 60);
}

TEST(GdiPixels, ReadBackIsWhatWasDrawnAndOutsideIsInvalid)
{
    Canvas canvas(4, 4);
    EXPECT_EQ(SetPixel(canvas.dc, 2, 3, RGB(12, 34, 56)), RGB(12, 34, 56));
    EXPECT_EQ(GetPixel(canvas.dc, 2, 3), RGB(12, 34, 56));
    EXPECT_EQ(GetPixel(canvas.dc, 4, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(canvas.dc, -1, 0), CLR_INVALID);
}

// Pixels move in place in every direction, overlapping themselves, inside the scrolled
// area and, when one is given, the clip rectangle; every other pixel keeps its colour.
TEST(GdiSurfaces, ScrollingMovesPixelsInPlaceWithinAreaAndClip)
{
    const struct {
        int dx, dy;
        RECT area;
        bool clipped;
        RECT clip;
    } cases[] = {
        {0, 3, {0, 0, 12, 9}, false, {}},
        {0, -3, {0, 0, 12, 9}, false, {}},
        {2, 0, {1, 1, 11, 8}, false, {}},
        {-2, -1, {1, 1, 11, 8}, false, {}},
        {0, -2, {0, 0, 12, 9}, true, {0, 2, 12, 6}},
    };
    auto original = [](int x, int y) { return qRgb(x * 20, y * 25, 7); };
    for (const auto& c : cases) {
        QImage surface(12, 9, QImage::Format_RGB32);
        for (int y = 0; y < 9; y++) {
            for (int x = 0; x < 12; x++) {
                surface.setPixel(x, y, original(x, y));
            }
        }
        PlatformScrollSurface(&surface, c.dx, c.dy, &c.area, c.clipped ? &c.clip : nullptr);
        const RECT& limit = c.clipped ? c.clip : c.area;
        int wrong = 0;
        for (int y = 0; y < 9; y++) {
            for (int x = 0; x < 12; x++) {
                const int fx = x - c.dx, fy = y - c.dy;
                const bool moved = x >= limit.left && x < limit.right && y >= limit.top &&
                                   y < limit.bottom && fx >= c.area.left && fx < c.area.right &&
                                   fy >= c.area.top && fy < c.area.bottom;
                wrong += surface.pixel(x, y) != (moved ? original(fx, fy) : original(x, y));
            }
        }
        EXPECT_EQ(wrong, 0) << c.dx << "," << c.dy;
    }
}

TEST(GdiSurfaces, WindowSurfaceGetsTheDrawingAndItsReplacement)
{
    QImage surface(20, 10, QImage::Format_RGB32);
    surface.fill(Qt::white);
    HDC dc = PlatformCreateSurfaceDC(&surface, nullptr);
    ASSERT_NE(dc, nullptr);
    RECT band = {0, 0, 20, 2};
    ScopedGdiObject red(CreateSolidBrush(RED));
    FillRect(dc, &band, (HBRUSH)red.object);
    EXPECT_EQ(GetPixel(dc, 5, 1), RED);
    EXPECT_EQ(surface.pixel(5, 1), qRgb(255, 0, 0));

    // A resized surface keeps working under the open device context.
    QImage larger(40, 30, QImage::Format_RGB32);
    larger.fill(Qt::white);
    PlatformReplaceSurface(&surface, larger);
    RECT corner = {30, 20, 40, 30};
    FillRect(dc, &corner, (HBRUSH)red.object);
    EXPECT_EQ(GetPixel(dc, 39, 29), RED);
    PlatformReleaseSurfaceDC(dc);
    EXPECT_EQ(surface.pixel(39, 29), qRgb(255, 0, 0));
    EXPECT_EQ(surface.pixel(29, 29), qRgb(255, 255, 255));
}

// A window that shows a surface and keeps what it last showed.
struct ShownSurface : QWidget {
    QImage surface;
    QImage lastShown;
    ShownSurface() : surface(40, 20, QImage::Format_RGB32)
    {
        surface.fill(Qt::white);
        resize(40, 20);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter(this).drawImage(0, 0, surface);
        lastShown = surface.copy();
    }
};

TEST(GdiSurfaces, DrawingReleasedBeforeAWaitIsShownByTheFlush)
{
    ShownSurface window;
    window.show();
    QCoreApplication::processEvents();
    window.lastShown = QImage();
    HDC dc = PlatformCreateSurfaceDC(&window.surface, &window);
    SetPixel(dc, 3, 4, RED);
    PlatformReleaseSurfaceDC(dc);
    // No events are handled between the release and the flush, as before a blocking wait.
    PlatformFlushSurfaceDCs();
    ASSERT_FALSE(window.lastShown.isNull());
    EXPECT_EQ(window.lastShown.pixel(3, 4), qRgb(255, 0, 0));
}

// A window that shows a surface and records which part of it each repaint covered.
struct PaintedParts : QWidget {
    QImage surface{200, 100, QImage::Format_RGB32};
    QRegion painted;
    PaintedParts()
    {
        surface.fill(Qt::white);
        resize(200, 100);
    }
    void paintEvent(QPaintEvent* event) override
    {
        QPainter(this).drawImage(0, 0, surface);
        painted |= event->region();
    }
};

// Drawing through a window's device context shows again what it drew and little else:
// every pixel it changed lies in the repainted part, a far corner does not.
TEST(GdiSurfaces, DrawingShowsOnlyWhatItDrew)
{
    Canvas source(20, 20);
    SetPixel(source.dc, 5, 5, RED);
    const std::vector<std::pair<const char*, std::function<void(HDC)>>> cases = {
        {"pixel", [](HDC dc) { SetPixel(dc, 30, 40, RED); }},
        {"fill",
         [](HDC dc) {
             RECT r = {20, 10, 60, 30};
             FillRect(dc, &r, (HBRUSH)GetStockObject(BLACK_BRUSH));
         }},
        {"framed rectangle, wide pen",
         [](HDC dc) {
             ScopedSelectObject pen(dc, CreatePen(PS_SOLID, 5, BLUE), true);
             Rectangle(dc, 40, 20, 80, 60);
         }},
        {"diagonal line",
         [](HDC dc) {
             ScopedSelectObject pen(dc, CreatePen(PS_SOLID, 3, RED), true);
             MoveToEx(dc, 10, 80, nullptr);
             LineTo(dc, 90, 20);
         }},
        {"text",
         [](HDC dc) {
             SetTextAlign(dc, TA_RIGHT | TA_TOP);
             TextOut(dc, 120, 40, "Wjy 90", 6);
         }},
        {"copy", [&source](HDC dc) { BitBlt(dc, 60, 50, 20, 20, source.dc, 0, 0, SRCCOPY); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        PaintedParts window;
        window.show();
        QCoreApplication::processEvents();
        const QImage before = window.surface.copy();
        window.painted = QRegion();
        HDC dc = PlatformCreateSurfaceDC(&window.surface, &window);
        c.second(dc);
        PlatformReleaseSurfaceDC(dc);
        QCoreApplication::processEvents();
        int changed = 0, outside = 0;
        for (int y = 0; y < 100; y++) {
            for (int x = 0; x < 200; x++) {
                if (window.surface.pixel(x, y) != before.pixel(x, y)) {
                    changed++;
                    outside += window.painted.contains(QPoint(x, y)) ? 0 : 1;
                }
            }
        }
        EXPECT_GT(changed, 0);
        EXPECT_EQ(outside, 0);
        EXPECT_FALSE(window.painted.contains(QPoint(195, 95)));
    }
}

// An 8-bit bitmap whose table holds grey levels 0, 1, ... except entries 210 (yellow) and
// 215 (white).
BITMAPINFO GreyTable(int w, int h)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biCompression = BI_RGB;
    for (int i = 0; i < 256; ++i) {
        info.bmiColors[i] = {(BYTE)i, (BYTE)i, (BYTE)i, 0};
    }
    info.bmiColors[210] = {0, 255, 255, 0};
    info.bmiColors[215] = {255, 255, 255, 0};
    return info;
}

TEST(GdiBitmaps, EightBitColourTableReachesTheBitmapAndItsCopies)
{
    BITMAPINFO info = GreyTable(97, 20);
    ScopedMemoryDC work(nullptr);
    HBITMAP dib = CreateDIBSection(work.dc, &info, DIB_RGB_COLORS);
    ASSERT_NE(dib, nullptr);
    ScopedSelectObject selected(work.dc, dib, true);

    DIBSECTION section = {};
    ASSERT_EQ(GetObject(dib, sizeof(section), &section), (int)sizeof(DIBSECTION));
    EXPECT_EQ(section.dsBm.bmWidth, 97);
    EXPECT_EQ(section.dsBm.bmBitsPixel, 8);
    RGBQUAD table[256] = {};
    ASSERT_EQ(GetDIBColorTable(work.dc, 0, 256, table), 256u);
    EXPECT_EQ(table[210].rgbRed, 255);
    EXPECT_EQ(table[210].rgbBlue, 0);
    EXPECT_EQ(GetPixel(work.dc, 0, 0), RGB(0, 0, 0)); // colour index 0

    // Drawing stores the nearest table colour: pure red is nearest to a grey.
    RECT all = {0, 0, 97, 20};
    ScopedGdiObject yellow(CreateSolidBrush(RGB(250, 250, 10)));
    FillRect(work.dc, &all, (HBRUSH)yellow.object);
    SetPixel(work.dc, 3, 14, RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(work.dc, 0, 0), RGB(255, 255, 0));
    COLORREF grey = GetPixel(work.dc, 3, 14);
    EXPECT_EQ(GetRValue(grey), GetGValue(grey));
    EXPECT_EQ(GetGValue(grey), GetBValue(grey));

    // A copy onto a true-colour surface shows the table's colours.
    Canvas screen(100, 30);
    ASSERT_TRUE(BitBlt(screen.dc, 1, 2, 97, 20, work.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(screen.dc, 1, 2), RGB(255, 255, 0));
    EXPECT_EQ(GetPixel(screen.dc, 4, 16), grey);
    EXPECT_EQ(GetPixel(screen.dc, 98, 2), WHITE);

    // The bulk read gives what GetPixel gives, also for pixels drawn since the last read,
    // and refuses an area larger than the bitmap.
    SetPixel(work.dc, 96, 19, RGB(250, 250, 10));
    static COLORREF pixels[97 * 20];
    ASSERT_EQ(GetBitmapPixels(work.dc, 97, 20, pixels), 97 * 20);
    for (int y = 0; y < 20; y++) {
        for (int x = 0; x < 97; x++) {
            ASSERT_EQ(pixels[y * 97 + x], GetPixel(work.dc, x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(pixels[14 * 97 + 3], grey);
    EXPECT_EQ(GetBitmapPixels(work.dc, 98, 20, pixels), 0);
    ASSERT_EQ(GetBitmapPixels(screen.dc, 10, 10, pixels), 100);
    EXPECT_EQ(pixels[2 * 10 + 1], RGB(255, 255, 0));
}

// The bulk write gives each pixel what SetPixel would: exact colours in a true-colour
// bitmap, the nearest table colour in an 8-bit one; drawing before and after it through the
// same device context lands in order, and an area larger than the bitmap is refused.
TEST(GdiBitmaps, BulkWriteIsWhatSetPixelWouldDo)
{
    struct Case {
        const char* name;
        bool indexed;
    };
    const Case cases[] = {{"true colour", false}, {"8-bit table", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BITMAPINFO info = GreyTable(6, 3);
        ScopedMemoryDC bulk(nullptr);
        ScopedMemoryDC single(nullptr);
        ScopedSelectObject bulkBitmap(bulk.dc,
                                      c.indexed ? CreateDIBSection(bulk.dc, &info, DIB_RGB_COLORS)
                                                : CreateCompatibleBitmap(bulk.dc, 6, 3),
                                      true);
        ScopedSelectObject singleBitmap(single.dc,
                                        c.indexed
                                            ? CreateDIBSection(single.dc, &info, DIB_RGB_COLORS)
                                            : CreateCompatibleBitmap(single.dc, 6, 3),
                                        true);
        // A drawing first, so the device context's painter runs when the write comes.
        RECT all = {0, 0, 6, 3};
        FillRect(bulk.dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        COLORREF pixels[3 * 6];
        for (int i = 0; i < 3 * 6; ++i) {
            pixels[i] = RGB(40 * i % 256, 250 - 13 * i, i % 2 == 0 ? 10 : 240);
            SetPixel(single.dc, i % 6, i / 6, pixels[i]);
        }
        ASSERT_EQ(SetBitmapPixels(bulk.dc, 6, 3, pixels), 18);
        for (int i = 0; i < 3 * 6; ++i) {
            ASSERT_EQ(GetPixel(bulk.dc, i % 6, i / 6), GetPixel(single.dc, i % 6, i / 6)) << i;
        }
        if (!c.indexed) {
            EXPECT_EQ(GetPixel(bulk.dc, 5, 2), pixels[17]);
        }
        // A drawing after the write covers it.
        SetPixel(bulk.dc, 0, 0, RGB(255, 255, 255));
        EXPECT_EQ(GetPixel(bulk.dc, 0, 0), RGB(255, 255, 255));
        EXPECT_EQ(SetBitmapPixels(bulk.dc, 7, 3, pixels), 0);
        EXPECT_EQ(SetBitmapPixels(bulk.dc, 6, 3, nullptr), 0);
    }
    // A memory device context without a bitmap of its own has no pixels to write.
    ScopedMemoryDC bare(nullptr);
    COLORREF one = RGB(1, 2, 3);
    EXPECT_EQ(SetBitmapPixels(bare.dc, 1, 1, &one), 0);
}

TEST(GdiBitmaps, LoadedIndexedImagesKeepTheirTable)
{
    QImage indexed(4, 2, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(1, 2, 3), qRgb(200, 100, 50)});
    indexed.fill(1);
    HBITMAP bitmap = PlatformBitmapFromImage(indexed);
    ScopedMemoryDC dc(nullptr);
    ScopedSelectObject selected(dc.dc, bitmap, true);
    RGBQUAD table[256] = {};
    ASSERT_EQ(GetDIBColorTable(dc.dc, 0, 256, table), 2u);
    EXPECT_EQ(table[1].rgbRed, 200);
    EXPECT_EQ(table[1].rgbBlue, 50);
    EXPECT_EQ(GetPixel(dc.dc, 3, 1), RGB(200, 100, 50));
    DIBSECTION section = {};
    GetObject(bitmap, sizeof(section), &section);
    EXPECT_EQ(section.dsBmih.biClrUsed, 2u);
}

TEST(GdiBitmaps, StretchBltFillsTheDestinationSize)
{
    ScopedMemoryDC source(nullptr);
    ScopedSelectObject bitmap(source.dc, CreateCompatibleBitmap(source.dc, 2, 2), true);
    SetPixel(source.dc, 0, 0, RED);
    SetPixel(source.dc, 1, 0, BLUE);
    SetPixel(source.dc, 0, 1, BLUE);
    SetPixel(source.dc, 1, 1, RED);
    Canvas canvas(12, 12);
    ASSERT_TRUE(StretchBlt(canvas.dc, 2, 2, 8, 6, source.dc, 0, 0, 2, 2, SRCCOPY));
    RECT red = CoveredBy(canvas.dc, 12, 12, RED);
    RECT blue = CoveredBy(canvas.dc, 12, 12, BLUE);
    EXPECT_EQ(red.left, 2);
    EXPECT_EQ(red.top, 2);
    EXPECT_EQ(red.right, 9);
    EXPECT_EQ(red.bottom, 7);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 4), RED);
    EXPECT_EQ(GetPixel(canvas.dc, 6, 4), BLUE);
    EXPECT_EQ(GetPixel(canvas.dc, 5, 5), BLUE);
    EXPECT_EQ(blue.right, 9);
    EXPECT_FALSE(BitBlt(canvas.dc, 0, 0, 2, 2, source.dc, 0, 0, 0x00330008));
}

TEST(GdiBitmaps, OverlappingCopyWithinOneSurface)
{
    Canvas canvas(10, 1);
    for (int x = 0; x < 5; ++x) {
        SetPixel(canvas.dc, x, 0, RGB(x * 10, 0, 0));
    }
    BitBlt(canvas.dc, 2, 0, 5, 1, canvas.dc, 0, 0, SRCCOPY);
    for (int x = 0; x < 5; ++x) {
        EXPECT_EQ(GetPixel(canvas.dc, x + 2, 0), RGB(x * 10, 0, 0)) << x;
    }
}

TEST(GdiMapping, IsotropicScaleTakesTheSmallerAxisBothWays)
{
    // A page 800 units wide on a printable area of 9583 × 13699 device pixels.
    ScopedMemoryDC dc(nullptr);
    EXPECT_EQ(SetMapMode(dc.dc, MM_ISOTROPIC), MM_TEXT);
    SetWindowExtEx(dc.dc, 800, 600, nullptr);
    SetViewportExtEx(dc.dc, 9583, 13699, nullptr);
    struct Case {
        POINT device;
        POINT logical;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},
        {{9583, 0}, {800, 0}},
        {{0, 13699}, {0, 1144}},
        {{4792, 6850}, {400, 572}},
    };
    for (const Case& c : cases) {
        POINT p = c.device;
        ASSERT_TRUE(DPtoLP(dc.dc, &p, 1));
        EXPECT_EQ(p.x, c.logical.x);
        EXPECT_EQ(p.y, c.logical.y);
    }

    // In text mode the extents are ignored.
    SetMapMode(dc.dc, MM_TEXT);
    POINT q = {15, -20};
    DPtoLP(dc.dc, &q, 1);
    EXPECT_EQ(q.x, 15);
    EXPECT_EQ(q.y, -20);
}

TEST(GdiObjects, SelectReturnsThePreviousAndGuardsRestoreIt)
{
    Canvas canvas(4, 4);
    HGDIOBJ stockPen = GetStockObject(BLACK_PEN);
    HPEN red = CreatePen(PS_SOLID, 1, RED);
    HGDIOBJ first = SelectObject(canvas.dc, red);
    EXPECT_EQ(first, stockPen);
    {
        ScopedSelectObject blue(canvas.dc, CreatePen(PS_SOLID, 1, BLUE), true);
        EXPECT_EQ(blue.previous, red);
        MoveToEx(canvas.dc, 0, 0, nullptr);
        LineTo(canvas.dc, 2, 0);
    }
    MoveToEx(canvas.dc, 0, 1, nullptr);
    LineTo(canvas.dc, 2, 1);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), BLUE);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 1), RED);
    // Deleting the selected pen defers the deletion; it keeps drawing until deselected.
    EXPECT_TRUE(DeleteObject(red));
    MoveToEx(canvas.dc, 0, 2, nullptr);
    LineTo(canvas.dc, 2, 2);
    EXPECT_EQ(GetPixel(canvas.dc, 1, 2), RED);
    EXPECT_EQ(SelectObject(canvas.dc, stockPen), red);
    EXPECT_TRUE(DeleteObject(GetStockObject(WHITE_BRUSH)));
    EXPECT_NE(GetStockObject(WHITE_BRUSH), nullptr);
}

TEST(GdiObjects, ABitmapGoesIntoOneMemoryDeviceContextAtATime)
{
    ScopedMemoryDC a(nullptr);
    ScopedMemoryDC b(nullptr);
    ScopedGdiObject bitmap(CreateCompatibleBitmap(a.dc, 3, 3));
    HGDIOBJ placeholder = SelectObject(a.dc, bitmap.object);
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(SelectObject(b.dc, bitmap.object), nullptr);
    SelectObject(a.dc, placeholder);
    EXPECT_NE(SelectObject(b.dc, bitmap.object), nullptr);
    BITMAP info = {};
    ASSERT_EQ(GetObject(bitmap.object, sizeof(info), &info), (int)sizeof(BITMAP));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmBitsPixel, 32);
    SelectObject(b.dc, placeholder);
}

TEST(GdiObjects, PalettesKeepTheirEntries)
{
    LOGPALETTE request = {};
    request.palVersion = 0x300;
    request.palNumEntries = 256;
    for (int i = 0; i < 256; ++i) {
        request.palPalEntry[i] = {(BYTE)i, (BYTE)(255 - i), 7, 0};
    }
    ScopedGdiObject palette(CreatePalette(&request));
    ASSERT_NE(palette.object, nullptr);
    Canvas canvas(2, 2);
    {
        ScopedSelectPalette selected(canvas.dc, (HPALETTE)palette.object);
        EXPECT_NE(selected.previous, nullptr);
        SetPixel(canvas.dc, 0, 0, RGB(1, 2, 3));
        EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(1, 2, 3));
    }
    PALETTEENTRY entries[256] = {};
    EXPECT_EQ(GetPaletteEntries((HPALETTE)palette.object, 0, 256, entries), 256u);
    EXPECT_EQ(entries[200].peRed, 200);
    EXPECT_EQ(entries[200].peGreen, 55);
}

// Released handles stay refused: each row releases one handle and then uses it again.
TEST(GdiHandles, ReleasedHandlesAreRefusedAndNeverNameANewObject)
{
    // A pen deleted twice: the second delete fails, and the slot it had, reused by a
    // new pen, is not reached through the old handle.
    HPEN pen = CreatePen(PS_SOLID, 1, RED);
    ASSERT_NE(pen, nullptr);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));
    HPEN next = CreatePen(PS_SOLID, 1, BLUE);
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, pen);
    EXPECT_FALSE(DeleteObject(pen));
    Canvas canvas(4, 1);
    EXPECT_EQ(SelectObject(canvas.dc, pen), nullptr);
    // The new pen is untouched by all that: it selects and draws.
    EXPECT_NE(SelectObject(canvas.dc, next), nullptr);
    MoveToEx(canvas.dc, 0, 0, nullptr);
    LineTo(canvas.dc, 2, 0);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), BLUE);
    SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(next));

    // A font whose deletion waited for its device context is gone once deselected: the
    // handle SelectObject handed back is refused from then on.
    HFONT font = CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    HGDIOBJ systemFont = SelectObject(canvas.dc, font);
    EXPECT_TRUE(DeleteObject(font));
    EXPECT_EQ(SelectObject(canvas.dc, systemFont), font);
    EXPECT_EQ(SelectObject(canvas.dc, font), nullptr);
    EXPECT_FALSE(DeleteObject(font));

    // A bitmap deleted while selected stays drawable until its device context goes.
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 2, 2);
    SelectObject(memory, bitmap);
    EXPECT_TRUE(DeleteObject(bitmap));
    SetPixel(memory, 1, 1, RED);
    EXPECT_EQ(GetPixel(memory, 1, 1), RED);
    EXPECT_TRUE(DeleteDC(memory));
    EXPECT_FALSE(DeleteObject(bitmap));

    // A device context deleted twice, and used after the delete.
    HDC dc = CreateCompatibleDC(nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(SetTextColor(dc, RED), CLR_INVALID);
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), 0);
    HDC reused = CreateCompatibleDC(nullptr);
    EXPECT_NE(reused, dc);
    EXPECT_FALSE(DeleteDC(dc));
    EXPECT_EQ(GetDeviceCaps(reused, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_TRUE(DeleteDC(reused));
}

TEST(GdiHandles, HandlesOfOneKindAreNotTakenForTheOther)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RED);
    // The same table holds both kinds: a device context is no drawing object and a
    // brush no device context, whatever their slots.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(dc)));
    EXPECT_FALSE(DeleteDC(reinterpret_cast<HDC>(brush)));
    EXPECT_EQ(SelectObject(reinterpret_cast<HDC>(brush), brush), nullptr);
    // A made-up handle is refused as well.
    EXPECT_FALSE(DeleteObject(reinterpret_cast<HGDIOBJ>(uintptr_t{0x12345})));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_TRUE(DeleteDC(dc));
}

TEST(GdiCaps, DisplayDevicesAndScreen)
{
    HDC screen = CreateScreenDC();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_GT(GetDeviceCaps(screen, HORZRES), 0);
    EXPECT_GT(GetDeviceCaps(screen, BITSPIXEL), 8);
    EXPECT_EQ(GetDeviceCaps(screen, NUMCOLORS), -1);
    EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
    EXPECT_GT(GetDeviceCaps(screen, LOGPIXELSY), 0);
    ScopedMemoryDC memory(screen);
    EXPECT_EQ(GetDeviceCaps(memory.dc, TECHNOLOGY), DT_RASDISPLAY);
    EXPECT_TRUE(DeleteDC(screen));
}

} // namespace
