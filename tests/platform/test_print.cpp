// Printing to real PDF files: pages, text that stays text, the logical page mapping over
// the printable area, bitmaps on the page, and cancelling through the abort procedure.
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/gdi_internal.h"
#include "platform/print.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A4 at 1200 dpi: the printable area and its top-left corner on the sheet.
constexpr int PRINTABLE_WIDTH = 9583;
constexpr int PRINTABLE_HEIGHT = 13699;
constexpr double MARGIN_POINTS = 167 * 72.0 / 1200;
constexpr double POINTS_PER_UNIT = PRINTABLE_WIDTH / 800.0 * 72.0 / 1200;

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

QString PageText(const QString& pdf, int page)
{
    QString n = QString::number(page);
    return RunTool("pdftotext", {"-f", n, "-l", n, "-enc", "UTF-8", pdf, "-"});
}

int PageCount(const QString& pdf)
{
    QRegularExpression pages("Pages:\\s+(\\d+)");
    QRegularExpressionMatch match = pages.match(RunTool("pdfinfo", {pdf}));
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// The box of a word on page 1 in points: xMin, yMin, xMax, yMax; empty when not found.
QVector<double> WordBox(const QString& pdf, const QString& word)
{
    QString html = RunTool("pdftotext", {"-f", "1", "-l", "1", "-bbox", pdf, "-"});
    QRegularExpression box("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                           "yMax=\"([\\d.]+)\">" +
                           QRegularExpression::escape(word) + "</word>");
    QRegularExpressionMatch m = box.match(html);
    if (!m.hasMatch()) {
        return {};
    }
    return {m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
            m.captured(4).toDouble()};
}

// The logical page of the printed reports: 800 units across the printable width.
void SetLogicalPage(HDC dc)
{
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, 800, 600, nullptr);
    SetViewportExtEx(dc, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), nullptr);
}

HFONT RomanFont(int height, int weight)
{
    return CreateFont(height, 0, 0, 0, weight, 0, 0, 0, 0, OUT_TT_PRECIS, 0, 0,
                      VARIABLE_PITCH | FF_ROMAN, "Times New Roman");
}

void Text(HDC dc, int x, int y, const char* text)
{
    TextOut(dc, x, y, text, (int)std::strlen(text));
}

struct AbortState {
    int calls;
    int stopAt; // the call that answers FALSE; 0: never
};
AbortState gAbort = {0, 0};

BOOL CountingAbortProc(HDC, int)
{
    gAbort.calls += 1;
    return gAbort.stopAt == 0 || gAbort.calls < gAbort.stopAt ? TRUE : FALSE;
}

QByteArray ReadWhole(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<absent>");
}

class PrintTest : public testing::Test
{
  protected:
    QTemporaryDir dir;
    QString pdf;
    HDC dc = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath("job.pdf");
        dc = CreatePdfPrinterDC(pdf.toUtf8().constData());
        ASSERT_NE(dc, nullptr);
        gAbort = {0, 0};
        SetAbortProc(dc, CountingAbortProc);
    }
    void TearDown() override
    {
        if (dc != nullptr) {
            DeleteDC(dc);
        }
    }
};

TEST_F(PrintTest, PrinterReportsItsPrintableArea)
{
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), PRINTABLE_WIDTH);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), PRINTABLE_HEIGHT);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 1200);
    SetLogicalPage(dc);
    POINT bottom = {0, GetDeviceCaps(dc, VERTRES)};
    DPtoLP(dc, &bottom, 1);
    EXPECT_EQ(bottom.y, 1144);
}

TEST_F(PrintTest, TwoPagesReadBackWithTheirOwnTexts)
{
    DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    const char* pages[] = {"Bjørn Ærø Åse", "Resultatsammenstilling side to"};
    for (const char* text : pages) {
        ASSERT_GT(StartPage(dc), 0);
        SetLogicalPage(dc);
        ScopedSelectObject font(dc, RomanFont(22, FW_BOLD), true);
        SetBkMode(dc, TRANSPARENT);
        Text(dc, 50, 120, text);
        MoveToEx(dc, 50, 60, nullptr);
        LineTo(dc, 750, 60);
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_EQ(gAbort.calls, 2);
    DeleteDC(dc);
    dc = nullptr;

    EXPECT_EQ(PageCount(pdf), 2);
    QString first = PageText(pdf, 1);
    QString second = PageText(pdf, 2);
    EXPECT_TRUE(first.contains(QString::fromUtf8(pages[0]))) << first.toStdString();
    EXPECT_FALSE(first.contains("side to"));
    EXPECT_TRUE(second.contains(QString::fromUtf8(pages[1]))) << second.toStdString();
    EXPECT_FALSE(second.contains(QString::fromUtf8("Ærø")));
}

TEST_F(PrintTest, TextLandsWhereTheLogicalPagePutsItAndScalesWithIt)
{
    DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    SetLogicalPage(dc);
    ScopedSelectObject font(dc, RomanFont(40, FW_NORMAL), true);
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    EXPECT_GE(tm.tmHeight, 39);
    EXPECT_LE(tm.tmHeight, 41);
    SetTextAlign(dc, TA_RIGHT | TA_TOP);
    Text(dc, 750, 200, "Right");
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    Text(dc, 100, 200, "Left");
    SIZE size = {};
    GetTextExtentPoint32(dc, "Left", 4, &size);
    EndPage(dc);
    EndDoc(dc);

    QVector<double> right = WordBox(pdf, "Right");
    QVector<double> left = WordBox(pdf, "Left");
    ASSERT_EQ(right.size(), 4);
    ASSERT_EQ(left.size(), 4);
    // pdftotext boxes span the advance of the word, so the ends are exact to a point.
    EXPECT_NEAR(right[2], MARGIN_POINTS + 750 * POINTS_PER_UNIT, 1.5);
    EXPECT_NEAR(left[0], MARGIN_POINTS + 100 * POINTS_PER_UNIT, 1.5);
    EXPECT_NEAR(left[2] - left[0], size.cx * POINTS_PER_UNIT, 2.0);
    EXPECT_NEAR(left[1], MARGIN_POINTS + 200 * POINTS_PER_UNIT, 2.0);
}

TEST_F(PrintTest, ShapesAndBitmapsLandWhereTheMappingPutsThem)
{
    // A 6 × 6 bitmap copied at its size in units becomes 6 units on paper.
    ScopedMemoryDC memory(dc);
    ScopedSelectObject marker(memory.dc, CreateCompatibleBitmap(memory.dc, 6, 6), true);
    RECT all = {0, 0, 6, 6};
    ScopedGdiObject red(CreateSolidBrush(RGB(255, 0, 0)));
    FillRect(memory.dc, &all, (HBRUSH)red.object);

    DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    SetLogicalPage(dc);
    {
        ScopedSelectObject pen(dc, GetStockObject(NULL_PEN));
        ScopedSelectObject brush(dc, GetStockObject(BLACK_BRUSH));
        Rectangle(dc, 100, 100, 300, 200);
    }
    ASSERT_TRUE(BitBlt(dc, 400, 400, 6, 6, memory.dc, 0, 0, SRCCOPY));
    EndPage(dc);
    EndDoc(dc);

    // Render at 72 dpi: one pixel per point.
    QString png = dir.filePath("page");
    RunTool("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, png});
    QImage page(png + ".png");
    ASSERT_FALSE(page.isNull());
    auto at = [&](double units) { return (int)(MARGIN_POINTS + units * POINTS_PER_UNIT); };
    EXPECT_EQ(page.pixelColor(at(105), at(105)), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(at(295), at(195)), QColor(Qt::black));
    EXPECT_EQ(page.pixelColor(at(305), at(150)), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(at(200), at(205)), QColor(Qt::white));
    // Neither the page nor a copy onto it can be read back as pixels.
    EXPECT_EQ(GetPixel(dc, 150, 150), CLR_INVALID);
    QColor marked = page.pixelColor(at(403), at(403));
    EXPECT_GT(marked.red(), 200);
    EXPECT_LT(marked.green(), 60);
    EXPECT_EQ(page.pixelColor(at(409), at(403)), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(at(403), at(409)), QColor(Qt::white));
}

TEST_F(PrintTest, AbortProcedureCancelsTheJob)
{
    gAbort.stopAt = 1;
    DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    Text(dc, 100, 100, "first page");
    EXPECT_EQ(EndPage(dc), SP_APPABORT);
    // The job runs on: nothing more is drawn, and ending it says it failed.
    EXPECT_LE(StartPage(dc), 0);
    EXPECT_FALSE(TextOut(dc, 100, 100, "x", 1));
    EXPECT_LE(EndDoc(dc), 0);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintTest, AbortDocLeavesNoFileAndAFreshDocumentPrints)
{
    DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    Text(dc, 100, 100, "cancelled");
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_FALSE(QFile::exists(pdf));
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    Text(dc, 100, 100, "printed");
    EndPage(dc);
    ASSERT_GT(EndDoc(dc), 0);
    EXPECT_EQ(PageCount(pdf), 1);
    EXPECT_TRUE(PageText(pdf, 1).contains("printed"));
}

TEST_F(PrintTest, ReleasingThePrinterMidJobCancelsIt)
{
    DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    Text(dc, 100, 100, "half done");
    EXPECT_TRUE(DeleteDC(dc));
    dc = nullptr;
    EXPECT_FALSE(QFile::exists(pdf));
}

// A PDF file chosen is replaced only by a whole document, readable by the user only,
// whatever the umask; an aborted job leaves the earlier file as it was.
TEST_F(PrintTest, AnEarlierFileStaysUntilTheWholeDocumentReplacesIt)
{
    {
        QFile earlier(pdf);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("the earlier printout");
    }
    const mode_t oldMask = umask(022);
    DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    StartPage(dc);
    Text(dc, 100, 100, "cancelled");
    EXPECT_GT(AbortDoc(dc), 0);
    EXPECT_EQ(ReadWhole(pdf), QByteArray("the earlier printout"));
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    Text(dc, 100, 100, "printed");
    EndPage(dc);
    EXPECT_EQ(ReadWhole(pdf), QByteArray("the earlier printout"));
    ASSERT_GT(EndDoc(dc), 0);
    umask(oldMask);
    EXPECT_TRUE(PageText(pdf, 1).contains("printed"));
    EXPECT_EQ(QFile::permissions(pdf),
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList({"job.pdf"}));
}

// A pipe or a link as the PDF file fails the start of the document and stays as it is.
TEST(Print, APipeOrALinkIsNoPdfFile)
{
    QTemporaryDir dir;
    const std::string fifo = dir.filePath("pipe.pdf").toStdString();
    const std::string link = dir.filePath("link.pdf").toStdString();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("nowhere.pdf", link.c_str()), 0);
    for (const std::string& path : {fifo, link}) {
        SCOPED_TRACE(path);
        HDC dc = CreatePdfPrinterDC(path.c_str());
        ASSERT_NE(dc, nullptr);
        DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
        EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
        EXPECT_TRUE(DeleteDC(dc));
    }
    struct stat st;
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(QDir(dir.path())
                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                  .size(),
              2);
}

// Device dots across a horizontal rule at column `x` of a 1200-dpi rendering of page 1,
// counted down from row `fromY` (device pixels of the printable area).
struct RuleScan {
    int thickness;  // black rows at the column
    int longestGap; // longest white run along the rule's middle row over `length` dots
};

RuleScan ScanRule(const QTemporaryDir& dir, const QString& pdf, int x, int fromY, int length)
{
    const int margin = 167; // the printable area's corner on the sheet, in dots
    const QString png = dir.filePath("rule");
    RunTool("pdftoppm", {"-r", "1200", "-gray", "-aa", "no", "-aaVector", "no", "-x",
                         QString::number(margin + x), "-y", QString::number(margin + fromY), "-W",
                         QString::number(length), "-H", "60", "-singlefile", "-png", pdf, png});
    const QImage strip(png + ".png");
    RuleScan scan = {0, 0};
    if (strip.isNull()) {
        return scan;
    }
    int middle = -1;
    for (int row = 0; row < strip.height(); ++row) {
        if (qGray(strip.pixel(0, row)) < 128) {
            scan.thickness += 1;
            middle = middle < 0 ? row : middle;
        }
    }
    middle += scan.thickness / 2;
    int gap = 0;
    for (int column = 0; middle >= 0 && column < strip.width(); ++column) {
        gap = qGray(strip.pixel(column, middle)) < 128 ? 0 : gap + 1;
        scan.longestGap = gap > scan.longestGap ? gap : scan.longestGap;
    }
    return scan;
}

// Pens on paper: width 0 is one device dot, width 1 and more counts in logical units
// (a width-1 rule is 1/800 of the printable width), and a dashed rule keeps gaps that
// can be seen.
TEST_F(PrintTest, PenWidthsAndDashesCountInLogicalUnitsOnPaper)
{
    struct PenCase {
        int style;
        int width;
        int y; // logical
        int thicknessDots;
        int minGapDots;
    };
    const int unit = (PRINTABLE_WIDTH + 400) / 800; // 12 dots
    const PenCase cases[] = {
        {PS_SOLID, 0, 100, 1, 0},        {PS_SOLID, 1, 200, unit, 0},
        {PS_SOLID, 2, 300, 2 * unit, 0}, {PS_DASH, 1, 400, unit, 6 * unit},
        {PS_DASH, 0, 500, 1, 6 * unit},
    };
    DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    SetLogicalPage(dc);
    for (const PenCase& c : cases) {
        ScopedSelectObject pen(dc, CreatePen(c.style, c.width, RGB(0, 0, 0)), true);
        MoveToEx(dc, 100, c.y, nullptr);
        LineTo(dc, 700, c.y);
    }
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);
    for (const PenCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "style " << c.style << " width " << c.width);
        const int deviceY = (int)std::lround(c.y * PRINTABLE_WIDTH / 800.0);
        const RuleScan scan = ScanRule(dir, pdf, 200 * unit, deviceY - 30, 40 * unit);
        EXPECT_NEAR(scan.thickness, c.thicknessDots, 1);
        if (c.minGapDots > 0) {
            EXPECT_GE(scan.longestGap, c.minGapDots);
        } else {
            EXPECT_EQ(scan.longestGap, 0);
        }
    }
}

// Bitmaps go into the PDF losslessly: every pixel of a many-coloured bitmap comes back
// out of the file as it was drawn.
TEST_F(PrintTest, BitmapsAreStoredLosslessly)
{
    constexpr int kSide = 32;
    ScopedMemoryDC memory(dc);
    ScopedSelectObject bitmap(memory.dc, CreateCompatibleBitmap(memory.dc, kSide, kSide), true);
    auto colourAt = [](int x, int y) { return RGB(x * 8, y * 8, ((x * 7 + y * 3) % 16) * 16 + 1); };
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            SetPixel(memory.dc, x, y, colourAt(x, y));
        }
    }
    DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    ASSERT_GT(StartPage(dc), 0);
    SetLogicalPage(dc);
    ASSERT_TRUE(StretchBlt(dc, 100, 100, 79, 59, memory.dc, 0, 0, kSide, kSide, SRCCOPY));
    ASSERT_GT(EndPage(dc), 0);
    ASSERT_GT(EndDoc(dc), 0);

    const QString list = RunTool("pdfimages", {"-list", pdf});
    EXPECT_FALSE(list.contains("jpeg")) << list.toStdString();
    const QString root = dir.filePath("out");
    RunTool("pdfimages", {"-png", pdf, root});
    const QImage out(root + "-000.png");
    ASSERT_EQ(out.size(), QSize(kSide, kSide)) << list.toStdString();
    int wrong = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const COLORREF c = colourAt(x, y);
            wrong += out.pixel(x, y) != qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A picture of flat colours, large enough to be worth splitting: a background, a shape
// with slanted and curved edges, a one-pixel line crossing both, a patch of alternating
// pixels and a lone pixel.
QImage FlatPicture()
{
    QImage picture(480, 320, QImage::Format_RGB32);
    picture.fill(QColor(208, 224, 240));
    QPainter p(&picture);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 215, 180));
    p.drawEllipse(QRect(40, 30, 250, 250));
    p.drawPolygon(QPolygon({QPoint(300, 40), QPoint(460, 60), QPoint(330, 290)}));
    p.setPen(QColor(0, 51, 102));
    p.drawLine(10, 150, 470, 170);
    for (int y = 250; y < 280; ++y) {
        for (int x = 380; x < 420; ++x) {
            picture.setPixel(x, y, (x + y) % 2 ? qRgb(0, 51, 102) : qRgb(160, 160, 160));
        }
    }
    picture.setPixel(20, 20, qRgb(200, 0, 0));
    return picture;
}

// A document of one page on `printer` with `picture` copied onto it at one device dot
// per pixel from device dot (1, 1), 168 dots from the sheet's corner: a whole dot at
// 600 dpi too. True when every step succeeded.
bool PrintAtDot1(HDC printer, const QImage& picture)
{
    HBITMAP bitmap = PlatformBitmapFromImage(picture);
    bool done = false;
    {
        ScopedMemoryDC memory(printer);
        ScopedSelectObject selected(memory.dc, bitmap);
        DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
        done = StartDoc(printer, &info) > 0 && StartPage(printer) > 0 &&
               StretchBlt(printer, 1, 1, picture.width(), picture.height(), memory.dc, 0, 0,
                          picture.width(), picture.height(), SRCCOPY) &&
               EndPage(printer) > 0 && EndDoc(printer) > 0;
    }
    DeleteObject(bitmap);
    return done;
}

// Renders `rect` (dots at 1200 dpi from the sheet's corner) of page 1 of `pdf` at `dpi`.
QImage RenderArea(const QTemporaryDir& dir, const QString& pdf, int dpi, const QRect& rect)
{
    const QString png = dir.filePath(QString("render-%1").arg(dpi));
    auto at = [dpi](int dots) { return QString::number(dots * dpi / 1200); };
    RunTool("pdftoppm",
            {"-r", QString::number(dpi), "-x", at(rect.x()), "-y", at(rect.y()), "-W",
             at(rect.width()), "-H", at(rect.height()), "-singlefile", "-png", pdf, png});
    return QImage(png + ".png").convertToFormat(QImage::Format_RGB32);
}

// A large picture of few colours is drawn as its colour areas, not embedded as an image,
// and looks as the image did: enlarged three times, the middle dot of each pixel is in
// the pixel's colour; at half its resolution, the dots differ from those of the image
// only by the renderer's smoothing, also where two colours meet that are neither the
// commonest nor next to each other in the painting order (the line across the shape, the
// alternating pixels).
TEST_F(PrintTest, APictureOfFewColoursIsDrawnAsItsAreasAndLooksAsTheImage)
{
    const QImage picture = FlatPicture();
    ASSERT_TRUE(PrintAtDot1(dc, picture));
    EXPECT_EQ(RunTool("pdfimages", {"-list", pdf}).count('\n'), 2) << "an image was embedded";

    // The same picture as a lossless image, drawn by the toolkit alone.
    const QString reference = dir.filePath("image.pdf");
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(reference);
        printer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&printer);
        painter.setRenderHint(QPainter::LosslessImageRendering);
        painter.drawImage(QRect(1, 1, 480, 320), picture);
    }

    const QRect area(168, 168, 480, 320);
    const QImage enlarged = RenderArea(dir, pdf, 3600, area);
    ASSERT_EQ(enlarged.size(), picture.size() * 3);
    int wrong = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            wrong += enlarged.pixel(3 * x + 1, 3 * y + 1) != picture.pixel(x, y);
        }
    }
    EXPECT_EQ(wrong, 0);

    // At half the resolution the renderer smooths areas and images a little differently
    // along edges; on the whole the two agree.
    const QImage half = RenderArea(dir, pdf, 600, area);
    const QImage imageHalf = RenderArea(dir, reference, 600, area);
    ASSERT_EQ(half.size(), picture.size() / 2);
    ASSERT_EQ(imageHalf.size(), half.size());
    long difference = 0;
    for (int y = 0; y < half.height(); ++y) {
        for (int x = 0; x < half.width(); ++x) {
            const QRgb a = half.pixel(x, y);
            const QRgb b = imageHalf.pixel(x, y);
            difference += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                          std::abs(qBlue(a) - qBlue(b));
        }
    }
    EXPECT_LT(difference / (3.0 * half.width() * half.height()), 2.5);
}

// A picture of few colours whose pixels change all the time (dithered) would take a
// rectangle for nearly every pixel: it stays a lossless image at its own size.
TEST_F(PrintTest, ANoisyPictureOfFewColoursStaysAnImage)
{
    QImage picture(480, 320, QImage::Format_RGB32);
    const QRgb colours[] = {qRgb(255, 255, 255), qRgb(0, 0, 0), qRgb(200, 0, 0), qRgb(0, 0, 200)};
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            picture.setPixel(x, y, colours[(x * 7 + y * 13 + x * y) % 4]);
        }
    }
    ASSERT_TRUE(PrintAtDot1(dc, picture));
    const QString list = RunTool("pdfimages", {"-list", pdf});
    EXPECT_TRUE(list.contains(QRegularExpression("image +480 +320 +rgb"))) << list.toStdString();
    EXPECT_LT(QFileInfo(pdf).size(), 100000) << "the pixels went as rectangles";
}

// Text comes out of a PDF as it was typed: no font the pages use joins "fl", "fi" or
// "ff" into one ligature glyph, so a search for the name finds it.
TEST_F(PrintTest, TextKeepsItsLettersWithoutLigatures)
{
    struct FontCase {
        const char* face;
        BYTE family;
        int weight;
        bool italic;
    };
    const FontCase cases[] = {
        {"New Times Roman", FF_ROMAN, FW_NORMAL, false},
        {"New Times Roman", FF_ROMAN, FW_BOLD, false},
        {"New Times Roman", FF_ROMAN, FW_NORMAL, true},
        {"Times New Roman", FF_ROMAN, FW_NORMAL, false},
        {"Arial", FF_SWISS, FW_NORMAL, false},
        {"Arial", FF_SWISS, FW_BOLD, false},
    };
    const char* names = "Enflagg Fiskefinn Staffeldt";
    DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc, &info), 0);
    for (const FontCase& c : cases) {
        ASSERT_GT(StartPage(dc), 0);
        SetLogicalPage(dc);
        ScopedSelectObject font(dc,
                                CreateFont(-14, 0, 0, 0, c.weight, c.italic ? 1 : 0, 0, 0, 0,
                                           OUT_TT_PRECIS, 0, 0, VARIABLE_PITCH | c.family, c.face),
                                true);
        Text(dc, 50, 120, names);
        ASSERT_GT(EndPage(dc), 0);
    }
    ASSERT_GT(EndDoc(dc), 0);
    for (int i = 0; i < (int)(sizeof cases / sizeof cases[0]); ++i) {
        SCOPED_TRACE(testing::Message()
                     << cases[i].face << " " << cases[i].weight << " " << cases[i].italic);
        const QString text = PageText(pdf, i + 1);
        EXPECT_TRUE(text.contains(names)) << text.toStdString();
    }
}

TEST(Print, UnwritableOutputFailsTheStartOfTheDocument)
{
    HDC dc = CreatePdfPrinterDC("/nonexistent-dir/sub/job.pdf");
    ASSERT_NE(dc, nullptr);
    DOCINFO info = {sizeof(DOCINFO), "", nullptr, nullptr, 0};
    EXPECT_EQ(StartDoc(dc, &info), SP_ERROR);
    EXPECT_EQ(StartPage(dc), SP_ERROR);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_EQ(CreatePdfPrinterDC(""), nullptr);
}

} // namespace
