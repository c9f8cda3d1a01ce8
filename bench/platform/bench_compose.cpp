// Composing one 800 × 600 page (fills, three word-wrapped paragraphs, fifteen bitmaps)
// through the drawing layer into a memory surface, next to the same drawing done
// straight with QPainter on a QImage, the yardstick, which keeps its text widths across
// repaints as the layer does. Target: the layer costs at most 1.5 times the yardstick;
// compare the two figures of one run.
#include "platform/app.h"
#include "resources/identity.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <benchmark/benchmark.h>

#include "tests/common/kept_widths.h"

#include <cstring>
#include <vector>

namespace
{

// Draws one and the same page in two ways, with the layer's GDI-style calls and with QPainter, and
// times each as a benchmark. Places gives both sides their bitmap positions. Each benchmark makes
// its bitmaps before the timed loop, then makes a new surface and composes the whole page on it in
// each iteration. The two paragraph routines take the same line-breaking steps, so a change to the
// fills, text or bitmaps of one side belongs on the other too, or the figures no longer compare.
constexpr int PAGE_WIDTH = 800;
constexpr int PAGE_HEIGHT = 600;
constexpr int BITMAP_COUNT = 15;
constexpr int FONT_HEIGHT = 20; // cell height; Liberation Sans pixel size 18
constexpr int FONT_PIXELS = 18;

const char* const PARAGRAPHS[] = {
    "Les hver setning nøye og velg det svaret som passer best for deg. Det finnes ingen "
    "riktige eller gale svar, og du kan bruke så lang tid du trenger på hvert spørsmål.",
    "Svar ved å trykke på en av de fem boksene under teksten, eller ved å bruke tallene null "
    "til fire på tastaturet. Du kan gå tilbake til forrige side og endre et svar når du vil.",
    "Når alle spørsmålene er besvart, blir du bedt om å kontakte testlederen. Testlederen "
    "logger inn og ser gjennom resultatet sammen med deg før noe blir skrevet ut på papir.",
};

struct BitmapPlace {
    int x, y, w, h;
};

// Where the fifteen bitmaps go: five answer boxes in three rows, and their sizes.
std::vector<BitmapPlace> Places()
{
    std::vector<BitmapPlace> places;
    for (int row = 0; row < 3; ++row) {
        for (int k = 0; k < 5; ++k) {
            bool wide = k == 4;
            // The fifth box of a row is the wide one. Row 1 with k = 4 gives x = 100 + 360 = 460
            // and y = 380 + 60 = 440, and lands at index 9. Bitmap i is made to the size of place
            // i, so the order must stay the same for both.
            places.push_back({100 + 90 * k, 380 + 60 * row, wide ? 84 : 24, wide ? 44 : 24});
        }
    }
    return places;
}

// ---- Through the layer ---------------------------------------------------------------

// Word-wrapped text between left and right: lines break at blanks, each line measured
// word by word, as the screens' wrapped-text routine does. Returns the y below.
int LayerParagraph(HDC dc, int y, const char* text, int left, int right)
{
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    int lineHeight = tm.tmHeight + tm.tmExternalLeading;
    // Length and positions count bytes. A blank is never part of a longer UTF-8 character, so
    // breaking at blanks leaves letters such as ø whole.
    int length = (int)std::strlen(text);
    int start = 0;
    // One turn draws one line: end walks over the words, fitted marks where the line stops, and
    // the next line starts there. An empty text still goes through once and moves y down.
    do {
        while (start < length && text[start] == ' ') {
            ++start;
        }
        int end = start;
        int fitted = start;
        int words = 0;
        while (end < length) {
            int next = end;
            while (next < length && text[next] != ' ') {
                ++next;
            }
            if (next < length) {
                ++next;
            }
            SIZE size = {};
            // Measures the whole line so far, not just the new word. After "Les hver " next is 9,
            // and the - 1 leaves out the blank behind the word, so 8 bytes are measured.
            GetTextExtentPoint32(dc, text + start, next - start - 1, &size);
            ++words;
            // A word that reaches the bound goes to the next line, unless it is the first on its
            // line. That one is kept however wide it is, and the second test then ends the line,
            // so start moves on and the outer loop ends. Between 70 and 700, a line of two or more
            // words stays under 630.
            if (size.cx >= right - left && words > 1) {
                break;
            }
            fitted = next;
            end = next;
            if (size.cx >= right - left) {
                break;
            }
        }
        TextOut(dc, left, y, text + start, fitted - start);
        start = fitted;
        y += lineHeight + 2;
    } while (start < length);
    return y;
}

void LayerFill(HDC dc, int l, int t, int r, int b, COLORREF colour)
{
    RECT area = {l, t, r, b};
    ScopedGdiObject brush(CreateSolidBrush(colour));
    FillRect(dc, &area, (HBRUSH)brush.object);
}

void ComposeThroughLayer(HDC page, const std::vector<HBITMAP>& bitmaps)
{
    const std::vector<BitmapPlace> places = Places();
    LayerFill(page, 0, 0, PAGE_WIDTH, PAGE_HEIGHT, RGB(232, 217, 187));
    LayerFill(page, 15, 35, 785, 526, RGB(255, 255, 255));
    LayerFill(page, 20, 40, 780, 520, RGB(207, 224, 243));
    {
        ScopedSelectObject brush(page, CreateSolidBrush(RGB(216, 216, 232)), true);
        Rectangle(page, 0, 0, 799, 19);
    }
    SetBkMode(page, TRANSPARENT);
    int y = 60;
    for (const char* text : PARAGRAPHS) {
        // Made anew for each paragraph, as the QFont is on the other side, so both figures carry
        // the cost.
        HFONT made = CreateFont(FONT_HEIGHT, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
        ScopedSelectObject font(page, made, true);
        y = LayerParagraph(page, y, text, 70, 700) + 10;
    }
    for (int i = 0; i < BITMAP_COUNT; ++i) {
        ScopedMemoryDC source(page);
        ScopedSelectObject selected(source.dc, bitmaps[i]);
        BitBlt(page, places[i].x, places[i].y, places[i].w, places[i].h, source.dc, 0, 0, SRCCOPY);
    }
}

void BM_ComposeThroughLayer(benchmark::State& state)
{
    const std::vector<BitmapPlace> places = Places();
    std::vector<HBITMAP> bitmaps;
    for (const BitmapPlace& p : places) {
        // Blue with a white inside, two pixels in from the edge: 24 × 24 leaves 20 × 20 white.
        // These bitmaps serve all iterations, so they are deleted only after the loop.
        HBITMAP bitmap = CreateCompatibleBitmap(nullptr, p.w, p.h);
        ScopedMemoryDC dc(nullptr);
        ScopedSelectObject selected(dc.dc, bitmap);
        LayerFill(dc.dc, 0, 0, p.w, p.h, RGB(40, 60, 200));
        LayerFill(dc.dc, 2, 2, p.w - 2, p.h - 2, RGB(255, 255, 255));
        bitmaps.push_back(bitmap);
    }
    for (auto _ : state) {
        // The surface is made inside the timed loop, like the QImage in the other benchmark, so
        // its cost is in both figures.
        ScopedMemoryDC page(nullptr);
        ScopedSelectObject surface(page.dc,
                                   CreateCompatibleBitmap(page.dc, PAGE_WIDTH, PAGE_HEIGHT), true);
        ComposeThroughLayer(page.dc, bitmaps);
        benchmark::DoNotOptimize(GetPixel(page.dc, 100, 100));
    }
    for (HBITMAP bitmap : bitmaps) {
        DeleteObject(bitmap);
    }
}

// ---- Straight QPainter ---------------------------------------------------------------

int PainterParagraph(QPainter& painter, const QFontMetrics& metrics, int y, const QString& text,
                     int left, int right)
{
    // Counterpart of tmHeight plus tmExternalLeading; a negative leading counts as 0.
    int lineHeight = metrics.ascent() + metrics.descent() + qMax(0, metrics.leading());
    int length = (int)text.size();
    int start = 0;
    do {
        while (start < length && text[start] == QLatin1Char(' ')) {
            ++start;
        }
        int end = start;
        int fitted = start;
        int words = 0;
        while (end < length) {
            int next = end;
            while (next < length && text[next] != QLatin1Char(' ')) {
                ++next;
            }
            if (next < length) {
                ++next;
            }
            int width = KeptWidth(painter.font(), text.mid(start, next - start - 1));
            ++words;
            if (width >= right - left && words > 1) {
                break;
            }
            fitted = next;
            end = next;
            if (width >= right - left) {
                break;
            }
        }
        // drawText takes the baseline, while y is the top of the line, so the ascent is added.
        painter.drawText(QPoint(left, y + metrics.ascent()), text.mid(start, fitted - start));
        start = fitted;
        y += lineHeight + 2;
    } while (start < length);
    return y;
}

void ComposeWithPainter(QImage& image, const std::vector<QImage>& bitmaps)
{
    const std::vector<BitmapPlace> places = Places();
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, PAGE_WIDTH, PAGE_HEIGHT), QColor(232, 217, 187));
    // Width and height here, edges in LayerFill: 785 - 15 = 770 and 526 - 35 = 491.
    painter.fillRect(QRect(15, 35, 770, 491), QColor(255, 255, 255));
    painter.fillRect(QRect(20, 40, 760, 480), QColor(207, 224, 243));
    painter.setPen(Qt::black);
    painter.setBrush(QColor(216, 216, 232));
    // The one-pixel outline adds a pixel each way, so 798 × 18 covers 799 × 19 pixels, the size
    // given to Rectangle.
    painter.drawRect(QRect(0, 0, 798, 18));
    int y = 60;
    for (const char* text : PARAGRAPHS) {
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPixelSize(FONT_PIXELS);
        font.setKerning(false);
        painter.setFont(font);
        QFontMetrics metrics(font);
        y = PainterParagraph(painter, metrics, y, QString::fromUtf8(text), 70, 700) + 10;
    }
    for (int i = 0; i < BITMAP_COUNT; ++i) {
        painter.drawImage(QPoint(places[i].x, places[i].y), bitmaps[i]);
    }
}

void BM_ComposeWithPainter(benchmark::State& state)
{
    std::vector<QImage> bitmaps;
    for (const BitmapPlace& p : Places()) {
        QImage bitmap(p.w, p.h, QImage::Format_RGB32);
        bitmap.fill(QColor(40, 60, 200));
        QPainter painter(&bitmap);
        painter.fillRect(QRect(2, 2, p.w - 4, p.h - 4), Qt::white);
        bitmaps.push_back(bitmap);
    }
    for (auto _ : state) {
        QImage image(PAGE_WIDTH, PAGE_HEIGHT, QImage::Format_RGB32);
        image.fill(Qt::black);
        ComposeWithPainter(image, bitmaps);
        benchmark::DoNotOptimize(image.pixel(100, 100));
    }
}

BENCHMARK(BM_ComposeWithPainter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeThroughLayer)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity)) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PlatformExit();
    return 0;
}
