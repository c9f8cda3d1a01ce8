// The whole printout of one person into a PDF file (the person page and all four
// reports, the pages the report routines break included), next to the same pages drawn
// straight with QPainter into a QPdfWriter, the yardstick. Target: the printout costs at
// most 1.5 times the yardstick; compare the two figures of one run, with interleaved
// repetitions:
//   printing_bench_printout --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
// Both clocks cover everything up to the finished file on disk; the counter pdf_bytes is
// the size of that file. The yardstick keeps its pictures as the printout does, lossless
// (deflated, not JPEG), at their own size, and draws its text in the faces the printout's
// fonts resolve to (the page frame's differ from the pages'), so both embed the same fonts.
// Along the OK path the clock runs from the report selection's OK to its return: the
// stored choice, the print dialog (answered with the PDF file), the job and its
// access-log row; its yardstick stores the same choice through QSettings, draws the same
// pages with QPainter and writes the same row. The first such print in a fresh process:
//   printing_bench_printout --first-print=ok|yardstick   (prints microseconds)
//   bench/printing/first_print.sh [BUILD_DIR] [RUNS]     (interleaves both)
#include <QDate>
#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSettings>
#include <QString>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/database/bench_db.h"
#include "database/accesslog.h"
#include "database/connection.h"
#include "database/statement.h"
#include "instrument/instrument.h"
#include "instrument/scoring.h"
#include "platform/app.h"
#include "resources/identity.h"
#include "tests/common/module_pictures.h"
#include "platform/gdi.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/print.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window.h"
#include "printing/print_context.h"
#include "printing/print_job.h"
#include "printing/report_selection.h"
#include "resources/dialogs_print.h"
#include "session/module.h"
#include "reports/report_data.h"
#include "resources/resources.h"

namespace
{

// Times the printout against hand-drawn QPainter pages in two pairs: the print job alone, and the
// whole way from the selection's OK to the log row. main sets up the folder, the platform, the log
// database and one scored result, then runs either the benchmarks or a single FirstPrint. Both
// sides draw from that result, the yardstick through gReportResult and gPrint.selection, so
// SetUpResult has to come before any drawing. The yardstick builds each page from Header, a body
// and Footer, handing a running y from block to block. The output files go into gDir, which is
// removed at the end.
std::string gDir;

long FileSize(const std::string& path)
{
    struct stat st = {};
    // A file that is missing or cannot be read gives -1, so a test for a size above 0 covers that
    // case too.
    return stat(path.c_str(), &st) == 0 ? (long)st.st_size : -1;
}

// Plausible T-scores in place of a norm table: the printout does not depend on them.
void FixedTScores(ScoreSet* scores, int)
{
    for (int m = 1; m <= kMeasureCount; ++m) {
        // The formula gives 48 for m = 1 and 84 for m = 13, both inside the 20 to 90 scale that
        // ProfilePage draws.
        scores->m[m].t = m == kMeasureTilleggsledd ? 0 : 45 + 3 * m;
    }
}

// A person whose answers fill every report: 20 items answered 4 and 20 answered 3.
void SetUpResult()
{
    PersonRecord person = {};
    person.ID = 1;
    std::strcpy(person.NAME, "Åse Ærø Bjørnstad");
    std::strcpy(person.SZID, "010190-12345");
    person.SEX = 2;
    person.AGE = 36;
    std::strcpy(person.TESTLEADER, "Leder Lund");
    std::strcpy(person.OTHER, "henvist fra fastlegen");
    person.PDDATE = DayDate{2, 3, 2001};
    char answers[kAnswerBufferSize];
    answers[0] = '9';
    for (int i = 1; i <= kItemCount; ++i) {
        // Answers are indexed by item number from 1, so slot 0 is only filled. Item 1 gets 7 % 5 =
        // '2', item 2 gets 14 % 5 = '4', and item 9 gets '9', which lies outside '0' to '4' and is
        // treated by the yardstick as no answer.
        answers[i] = i % 9 == 0 ? '9' : (char)('0' + (i * 7) % 5);
    }
    answers[kAnswerStringLength] = '\0';
    ScoreSet scores;
    DoScore(answers, person.SEX, &scores, FixedTScores);
    SetReportResult(&person, answers, &scores);
    // Positions 1 to 4 hold '1' for the four reports, the same ones OpenSelection checks. The
    // yardstick stores this string as its choice, so the two should be changed together.
    std::memcpy(gPrint.selection, "01111000000000000000", kSelectionChars + 1);
}

// ---- Through the print job ------------------------------------------------------------

void BM_Printout(benchmark::State& state)
{
    const std::string path = gDir + "/printout.pdf";
    int pages = 0;
    for (auto _ : state) {
        HDC printer = CreatePdfPrinterDC(path.c_str());
        if (DoPrintJob(printer, nullptr) != 1) {
            // SkipWithError does not leave the loop body, so the DC is still deleted below; the
            // loop ends when the next iteration would begin.
            state.SkipWithError("the print job failed");
        }
        // Inside the loop, so that closing the printer counts in the time.
        DeleteDC(printer);
        pages = gPrint.pageCounter + 1;
    }
    state.counters["pages"] = pages;
    state.counters["pdf_bytes"] = (double)FileSize(path);
}

// ---- The yardstick ----------------------------------------------------------------------

// The pictures, decoded once as the printout's resources are.
struct Pictures {
    QImage logo, person, marker;
};

// The module's pictures as the layer keeps them once loaded: 32-bit pixels, so that no
// document converts the 256-colour picture again.
Pictures KeptPictures()
{
    return {ModuleBitmap(245).convertToFormat(QImage::Format_RGB32),
            ModuleBitmap(244).convertToFormat(QImage::Format_RGB32),
            ModuleBitmap(216).convertToFormat(QImage::Format_RGB32)};
}

// The installed family that `face` with a serif hint draws with, as the font mapper of
// the printout finds it: the pages ask for "Times New Roman", the page frame for a face
// that is installed nowhere, so the two embed different fonts.
QString ServedFamily(const char* face)
{
    QFont probe(face);
    probe.setStyleHint(QFont::Serif);
    return QFontInfo(probe).family();
}

QFont FaceFont(const QString& family, int height, bool bold, bool italic)
{
    QFont font(family);
    font.setPixelSize(height);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// The report pages' font.
QFont Serif(int height, bool bold = false, bool italic = false)
{
    static const QString family = ServedFamily("Times New Roman");
    return FaceFont(family, height, bold, italic);
}

// The page frame's font (header line, person header, footer).
QFont Frame(int height, bool bold = false, bool italic = false)
{
    static const QString family = ServedFamily("New Times Roman");
    return FaceFont(family, height, bold, italic);
}

// A page in logical units: 800 across the printable width, text from its top-left
// corner, words wrapped between a left x and a right bound.
struct Page {
    QPainter* p;
    int bottom;

    // Width, Height and the text methods work with the font set last, so a caller has to set its
    // font before it measures or draws. Header, PersonHeader and Footer leave their own fonts
    // behind.
    void Font(const QFont& font)
    {
        p->setFont(font);
    }
    double Width(const QString& text)
    {
        return QFontMetricsF(p->font()).horizontalAdvance(text);
    }
    double Height()
    {
        return QFontMetricsF(p->font()).height();
    }
    void At(double x, double y, const QString& text)
    {
        // drawText wants the baseline; adding the ascent makes y the top of the text.
        p->drawText(QPointF(x, y + QFontMetricsF(p->font()).ascent()), text);
    }
    void Right(double x, double y, const QString& text)
    {
        At(x - Width(text), y, text);
    }
    // Fills a line word by word and draws it when the next word would pass the right bound.
    // Returns the y below the last line, which callers use to place what follows.
    double Paragraph(double y, const QString& text, double left, double right)
    {
        const QStringList words = text.split(' ');
        QString line;
        for (const QString& word : words) {
            const QString longer = line.isEmpty() ? word : line + ' ' + word;
            // A word too wide for the bounds is put on a line of its own rather than dropped,
            // because an empty line takes any word.
            if (!line.isEmpty() && left + Width(longer) > right) {
                At(left, y, line);
                y += Height();
                line = word;
            } else {
                line = longer;
            }
        }
        // The last line is still waiting when the loop ends. An empty text comes here too and
        // takes up one line, so a blank value keeps its row.
        At(left, y, line);
        return y + Height();
    }
    void Line(double x1, double y1, double x2, double y2)
    {
        p->drawLine(QLineF(x1, y1, x2, y2));
    }
};

QString Date(int day, int month, int year)
{
    return QString::asprintf("%02d.%02d.%04d", day, month, year);
}

void Header(Page& page)
{
    page.Font(Frame(12, false, true));
    page.At(50, 20, "TOLVANE");
    page.Line(50, 60, 750, 60);
    const QDate today = QDate::currentDate();
    page.Right(750, 20, Date(today.day(), today.month(), today.year()));
}

double PersonHeader(Page& page)
{
    const PersonRecord& person = gReportResult.person;
    page.Font(Frame(22, true));
    double y =
        page.Paragraph(80, "Resultatsammenstilling for " + QString::fromUtf8(person.NAME), 50, 750);
    page.Font(Frame(14));
    const double h = page.Height() + 2;
    y += 10;
    auto field = [&](double x, double rowY, const QString& label, const QString& value) {
        page.Font(Frame(14));
        page.At(x, rowY, label + ":");
        const double valueX = x + page.Width(label + ":") + 5;
        page.Font(Frame(14, true));
        page.At(valueX, rowY, value);
        return valueX + page.Width(value);
    };
    double x = field(50, y, ModuleText(721), ModuleText(person.SEX == 1 ? 716 : 717));
    x = field(x + 50, y, ModuleText(722), QString::number(person.AGE));
    field(x + 50, y, ModuleText(727),
          Date(person.PDDATE.day, person.PDDATE.month, person.PDDATE.year));
    field(50, y + h, ModuleText(726), QString::fromUtf8(person.OTHER));
    return y + 2 * h + 25;
}

void Footer(Page& page, const Pictures& pictures, int number, QPdfWriter& writer, bool last)
{
    const int b = page.bottom;
    page.p->drawImage(QRectF(50, b - 112, 79, 59), pictures.logo);
    if (number > 0) {
        page.Font(Frame(14));
        page.Right(750, b - 80, QString::asprintf("Side %d", number));
    }
    page.Font(Frame(9));
    page.Paragraph(b - 90, ModuleText(718), 145, 690);
    page.Line(50, b - 100, 750, b - 100);
    if (!last) {
        writer.newPage();
    }
}

void PersonPage(Page& page, const Pictures& pictures)
{
    const PersonRecord& p = gReportResult.person;
    page.p->drawImage(QRectF(170, 120, 413, 325), pictures.person);
    const QString values[] = {QString::fromUtf8(p.NAME),
                              QString::fromUtf8(p.SZID),
                              ModuleText(p.SEX == 1 ? 716 : 717),
                              QString::number(p.AGE),
                              QString::fromUtf8(p.TESTLEADER),
                              QString::fromUtf8(p.OTHER),
                              Date(p.PDDATE.day, p.PDDATE.month, p.PDDATE.year)};
    // Runs parallel to values: labels[i] is the caption of values[i], so a field is added or moved
    // in both.
    const int labels[] = {720, 723, 721, 722, 725, 726, 727};
    double y = 570;
    for (int i = 0; i < 7; ++i) {
        page.Font(Serif(12));
        y = page.Paragraph(y, ModuleText(labels[i]), 150, 750);
        page.Font(Serif(16, true));
        y = page.Paragraph(y, values[i], 150, 750) + 4;
    }
}

void ProfilePage(Page& page, double y, const Pictures& pictures)
{
    // Maps a column to its measure. Slot 0 is unused, columns 1 to 9 are measures 1 to 9, and
    // measure 10 is left out, so column 10 shows measure 11.
    static const int kColumnMeasure[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
    const ScoreSet& s = gReportResult.scores;
    const double base = y + 110;
    page.Font(Serif(20));
    page.Paragraph(base - 35, ModuleText(104), 120, 750);
    page.Font(Serif(14));
    page.Paragraph(base - 5, ModuleText(106), 120, 750);
    const double top = base + 20;
    const double h = page.Height();
    page.p->setBrush(QColor(216, 216, 232));
    // The scale runs from T 90 at the top to T 20 at four units a point: 70 × 4 = 280 high.
    page.p->drawRect(QRectF(120, top, 560, 280));
    page.p->setBrush(Qt::white);
    // The white band covers T 60 to 40: it starts (90 - 60) × 4 = 120 below the top and is 20 × 4
    // = 80 high.
    page.p->drawRect(QRectF(120, top + 120, 560, 80));
    page.p->setBrush(Qt::NoBrush);
    static const char* const kPercentiles[] = {"",   "",   "",   "99", "98", "93", "84", "70",
                                               "50", "30", "16", "7",  "2",  "1",  ""};
    // Fifteen ticks, one for each entry of kPercentiles. T 75 is i = 3 and gets "99"; T 50 is i =
    // 8 and gets "50". Another step or range needs a table of matching length.
    for (int t = 90, i = 0; t >= 20; t -= 5, ++i) {
        const double tickY = top + (90 - t) * 4;
        page.Line(120, tickY, 116, tickY);
        page.Right(114, tickY - h / 2, QString::number(t));
        page.Line(680, tickY, 684, tickY);
        if (t == 50) {
            page.Line(120, tickY, 680, tickY);
        }
        page.Right(698, tickY - h / 2, kPercentiles[i]);
    }
    // Falls between column 9 at 120 + 387 = 507 and column 10 at 120 + 430 = 550.
    page.Line(528, top + 1, 528, top + 281);
    QPolygonF line;
    for (int k = 1; k <= 12; ++k) {
        const int m = kColumnMeasure[k];
        const double x = 120 + 43 * k;
        page.Line(x, top + 281, x, top + 285);
        const QString code = QString::fromUtf8(MeasureCode(m));
        page.At(x - page.Width(code) / 2, top + 287, code);
        // The four figures sit 2, 4, 6 and 8 text heights below the codes; the row captions after
        // the loop use the same spacing through 2 + 2 * n.
        page.Right(x + 5, top + 287 + 2 * h, QString::number(s.m[m].t));
        page.Right(x + 5, top + 287 + 4 * h, QString::asprintf("%0.2f", s.m[m].raw));
        page.Right(x + 5, top + 287 + 6 * h, QString::number(s.m[m].positive));
        page.Right(x + 5, top + 287 + 8 * h, QString::number(Unanswered(&s, m)));
        // T 48 gives (90 - 48) × 4 = 168 below the top. The marker starts three units up and left,
        // so that its middle lies near the point.
        const double pointY = top + (90 - s.m[m].t) * 4;
        page.p->drawImage(QRectF(x - 3, pointY - 3, 7, 7), pictures.marker);
        line << QPointF(x, pointY);
    }
    page.p->setPen(QPen(Qt::black, 2));
    page.p->drawPolyline(line);
    // Back to the thin pen, which later lines on this painter rely on.
    page.p->setPen(QPen(Qt::black, 0));
    for (int n = 0; n < 4; ++n) {
        page.Right(140, top + 287 + (2 + 2 * n) * h, ModuleText(100 + n));
    }
    for (int half = 0; half < 2; ++half) {
        double rowY = 760;
        // Two lists side by side: columns 1 to 6 on the left, 7 to 12 moved 250 units to the
        // right.
        for (int k = 1 + 6 * half; k <= 6 + 6 * half; ++k) {
            const int m = kColumnMeasure[k];
            page.Right(120 + 100 + 250 * half, rowY, QString::fromUtf8(MeasureCode(m)));
            page.Right(130 + 100 + 250 * half, rowY, "=");
            rowY = page.Paragraph(rowY, ModuleText(MeasureShortNameId(m)), 135 + 100 + 250 * half,
                                  950);
        }
    }
}

double ScaleBlock(Page& page, double y, int k)
{
    const ScoreSet& s = gReportResult.scores;
    page.Font(Serif(16, true));
    y = page.Paragraph(y + 15, ModuleText(MeasureTitleId(k)), 80, 650) + 10;
    page.Font(Serif(16));
    y = page.Paragraph(y, ModuleText(MeasureDescriptionId(k)), 80, 600);
    page.Font(Serif(16, false, true));
    if (k == kMeasureTilleggsledd || k == kMeasureGSI || k == kMeasurePSDI) {
        y = page.Paragraph(y + 10, QString::asprintf("Testpersonens råskåre: %0.2f", s.m[k].raw),
                           80, 650);
    }
    if (k != kMeasureTilleggsledd) {
        y = page.Paragraph(y + 10, QString::asprintf("Testpersonens T-skåre: %d", s.m[k].t), 80,
                           650);
    }
    if (k != kMeasurePST) {
        y = page.Paragraph(y + 10,
                           QString::asprintf("Antall utelatte svar: %d (maksimalt tillatt antall "
                                             "utelatte svar: %d)",
                                             Unanswered(&s, k), Tolerated(k)),
                           80, 650);
    }
    page.Font(Serif(16));
    if (k <= 10) {
        y = page.Paragraph(y + 10, "Svar på testledd på skalaen:", 80, 650);
    }
    y += 10;
    int count = 0;
    // Only scales up to 10 list their items. Above that count stays 0, so the loop does not run
    // and the null pointer is not read.
    const int* items = k <= 10 ? ItemsOfScale(k, &count) : nullptr;
    for (int i = 0; i < count; ++i) {
        const char answer = gReportResult.answers[items[i]];
        page.Right(100, y, QString::number(items[i]));
        // Answers '0' to '4' take texts 768 to 772, so '3' gives 771; any other character gives
        // 773.
        page.Paragraph(y, ModuleText(answer >= '0' && answer <= '4' ? 768 + answer - '0' : 773),
                       540, 700);
        // The item text sets the height of the row, since it is the y returned here that is kept;
        // the one from the answer is dropped.
        y = page.Paragraph(y, ModuleText(items[i]), 115, 520);
    }
    return y;
}

// Draws one list of the items with the given answer, breaking pages as needed. number is a
// reference, so pages added here carry on the caller's numbering.
double CriticalList(Page& page, double y, char answer, int someId, int noneId, int& number,
                    const Pictures& pictures, QPdfWriter& writer)
{
    int found = 0;
    for (int i = 1; i <= kItemCount; ++i) {
        // Counted before anything is drawn, because the heading depends on whether there is an
        // item to list.
        found += gReportResult.answers[i] == answer;
    }
    y = page.Paragraph(y, ModuleText(found > 0 ? someId : noneId), 80, 650) + 10;
    for (int i = 1; i <= kItemCount; ++i) {
        if (gReportResult.answers[i] != answer) {
            continue;
        }
        // Tested before an item is drawn, so an item is not split. The page is about 1144 units
        // high and the footer's rule lies 100 above the bottom, which leaves some 94 units below
        // 950 for the item.
        if (y > 950) {
            Footer(page, pictures, ++number, writer, false);
            Header(page);
            y = PersonHeader(page);
            page.Font(Serif(20));
            y = page.Paragraph(y, ModuleText(733) + ", fortsettelse", 80, 800) + 20;
            // The headers have changed the font, so the list's own is set again.
            page.Font(Serif(16));
        }
        page.Right(100, y, QString::number(i) + ".");
        y = page.Paragraph(y, ModuleText(i), 105, 650);
    }
    return y;
}

void FrequencyPage(Page& page, double y)
{
    int counts[5] = {};
    int answered = 0;
    for (int i = 1; i <= kItemCount; ++i) {
        const char a = gReportResult.answers[i];
        if (a >= '0' && a <= '4') {
            ++counts[a - '0'];
            ++answered;
        }
    }
    page.Font(Serif(20));
    const double yT = page.Paragraph(y + 10, ModuleText(737), 80, 650);
    page.Line(80, yT + 30, 360, yT + 30);
    page.Font(Serif(16, false, true));
    page.Right(280, yT + 35, ModuleText(621));
    page.Right(360, yT + 35, ModuleText(622));
    const double yH = page.Paragraph(yT + 35, ModuleText(620), 80, 500);
    page.Line(80, yH, 360, yH);
    page.Font(Serif(16));
    double rowY = yH + 5;
    for (int v = 0; v < 5; ++v) {
        page.Right(280, rowY, QString::number(counts[v]));
        // Rounds halves up: 1 of 8 is 12.5, and floor(13.0) prints 13%. The divisor counts
        // answered items only and must not be 0; SetUpResult answers item 1, so it is at least 1.
        page.Right(360, rowY,
                   QString::asprintf("%0.0f%%", std::floor(counts[v] * 100.0 / answered + 0.5)));
        rowY = page.Paragraph(rowY, ModuleText(768 + v), 80, 500);
    }
    page.Line(80, rowY + 5, 360, rowY + 5);
}

// Draws the printout's pages; returns their number.
int DrawYardstick(QPdfWriter& writer, const Pictures& pictures)
{
    QPainter painter(&writer);
    // Pictures kept as drawn, deflated, as the printout keeps them; not as JPEG.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    const double scale = writer.width() / 800.0;
    painter.scale(scale, scale);
    painter.setPen(QPen(Qt::black, 0));
    Page page = {&painter, (int)std::lround(writer.height() / scale)};
    int number = 0;

    Header(page);
    PersonPage(page, pictures);
    Footer(page, pictures, 0, writer, false);

    Header(page);
    ProfilePage(page, PersonHeader(page), pictures);
    Footer(page, pictures, ++number, writer, false);

    Header(page);
    double y = PersonHeader(page);
    for (int k = 1; k <= 13; ++k) {
        y = ScaleBlock(page, y, k);
        if (k <= 10) {
            Footer(page, pictures, ++number, writer, false);
            Header(page);
            y = PersonHeader(page);
        }
    }
    Footer(page, pictures, ++number, writer, false);

    Header(page);
    y = PersonHeader(page) + 10;
    page.Font(Serif(20));
    y = page.Paragraph(y, ModuleText(733), 80, 800) + 20;
    page.Font(Serif(16));
    y = CriticalList(page, y, '4', 735, 734, number, pictures, writer);
    CriticalList(page, y + 25, '3', 732, 731, number, pictures, writer);
    Footer(page, pictures, ++number, writer, false);

    Header(page);
    FrequencyPage(page, PersonHeader(page));
    Footer(page, pictures, ++number, writer, true);
    return number + 1;
}

void BM_QPainterYardstick(benchmark::State& state)
{
    const std::string path = gDir + "/yardstick.pdf";
    const Pictures pictures = KeptPictures();
    int pages = 0;
    for (auto _ : state) {
        QPdfWriter writer(QString::fromStdString(path));
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Point));
        pages = DrawYardstick(writer, pictures);
    }
    state.counters["pages"] = pages;
    state.counters["pdf_bytes"] = (double)FileSize(path);
}

// ---- Along the OK path ----------------------------------------------------------------

// Connects to the benchmarks' database with its access log; 1 or 0.
int ConnectLog()
{
    const std::string file = BenchStartDir() + "/TOLVANE.mdb";
    char connect[1024];
    if (!DoSQLiteConnectString(file.c_str(), 0, connect, sizeof connect) || !DoConnectDB(connect)) {
        return 0;
    }
    // The log has to be there before PrintedRows queries it or a print writes its row.
    DoEnsureAccessLog("no log", "old log");
    DoSetAccessLogUser("bench");
    return 1;
}

// The access-log rows of printouts that ended done; -1 when they cannot be read.
long PrintedRows()
{
    int32_t count = -1;
    SQLLEN ind = 0;
    const DbColumn column = {SQL_C_SLONG, &count, 0, &ind};
    SQLHSTMT stmt = DoOpenQuery(
        "SELECT COUNT(*) FROM ACCESSLOG WHERE ACTION = 'report-printed' AND SUCCEEDED = 1", &column,
        1);
    // Failing reads give -1 both before and after the prints, which does not match before + prints
    // once there has been one, so they are not taken for success.
    if (stmt == SQL_NULL_HSTMT) {
        return -1;
    }
    const SQLRETURN rc = DoFetchRow(stmt);
    DoFinishQuery(stmt);
    return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO ? count : -1;
}

// The report selection open as the result view opens it, the four reports checked.
HWND OpenSelection()
{
    if (!DoSetUpModule()) {
        return nullptr;
    }
    HWND selection =
        CreateDialogIndirectParam(nullptr, ReportSelectionTemplate(), nullptr,
                                  ReportSelectionDialogProc, (LPARAM)gModule.controlFont);
    // Sets the boxes explicitly, the unchecked ones too, so the reports printed do not depend on
    // what the dialog showed when it opened.
    for (int k = 1; k <= kReportCount; ++k) {
        CheckDlgButton(selection, kSelectNone + k, k <= 4 ? BST_CHECKED : BST_UNCHECKED);
    }
    return selection;
}

// One OK in the selection: choice stored, printer asked (answered with `path`), job
// printed, row written.
void PrintOnOk(HWND selection, const std::string& path)
{
    // Has to come before the message: SendMessage returns only when the OK has been handled, and
    // the print dialog comes up within that time.
    ScriptPrintToPdf(path.c_str());
    SendMessage(selection, WM_COMMAND, kSelectionOk, 0);
}

// The yardstick's OK: the same choice stored, the same pages, the same row.
void YardstickOnOk(const Pictures& pictures, const std::string& path)
{
    {
        QSettings settings(QString::fromStdString(gDir + "/yardstick.ini"), QSettings::IniFormat);
        settings.setValue("SelectedReports", QString::fromLatin1(gPrint.selection));
        // Writes the choice to disk now, so the cost falls inside the time.
        settings.sync();
    }
    {
        // The inner block closes the writer before the log row is written, so the row follows a
        // finished file.
        QPdfWriter writer(QString::fromStdString(path));
        writer.setResolution(1200);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(10, 10, 10, 10), QPageLayout::Point));
        DrawYardstick(writer, pictures);
    }
    DoWriteAccessLogOutcome(kLogReportPrinted, gReportResult.person.ID, "reports 1,2,3,4; pdf", 1);
}

void BM_PrintoutOkPath(benchmark::State& state)
{
    const std::string path = gDir + "/ok.pdf";
    HWND selection = OpenSelection();
    // The library may call this function several times while it settles the iteration count, and
    // earlier prints stay in the log, so only the growth is checked.
    const long before = PrintedRows();
    long prints = 0;
    for (auto _ : state) {
        PrintOnOk(selection, path);
        ++prints;
    }
    // Checked after the loop, which keeps the query out of the time. Each print must have added
    // exactly one successful row.
    if (selection == nullptr || PrintedRows() != before + prints) {
        state.SkipWithError("a printout along the OK path failed or left no row");
    }
    DestroyWindow(selection);
    state.counters["pdf_bytes"] = (double)FileSize(path);
}

void BM_QPainterYardstickOkPath(benchmark::State& state)
{
    const std::string path = gDir + "/yardstick-ok.pdf";
    const Pictures pictures = KeptPictures();
    for (auto _ : state) {
        YardstickOnOk(pictures, path);
    }
    state.counters["pdf_bytes"] = (double)FileSize(path);
}

// The first print of a fresh process along the OK path (`ok`) or through the yardstick;
// prints its microseconds. 0, or 1 when it failed.
int FirstPrint(const std::string& which)
{
    const std::string path = gDir + "/first.pdf";
    const long before = PrintedRows();
    HWND selection = which == "ok" ? OpenSelection() : nullptr;
    const auto start = std::chrono::steady_clock::now();
    if (which == "ok") {
        PrintOnOk(selection, path);
    } else {
        const Pictures pictures = KeptPictures();
        YardstickOnOk(pictures, path);
    }
    const auto us = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    const int ok = FileSize(path) > 0 && PrintedRows() == before + 1;
    if (selection != nullptr) {
        DestroyWindow(selection);
    }
    unlink(path.c_str());
    std::printf("%lld\n", (long long)us.count());
    return ok ? 0 : 1;
}

BENCHMARK(BM_Printout)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QPainterYardstick)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_PrintoutOkPath)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_QPainterYardstickOkPath)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    // A writable array, since mkdtemp puts the real name in place of the X characters.
    char pattern[] = "/tmp/tolvane-bench-print.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return 1;
    }
    gDir = pattern;
    // The stored choice goes into the benchmark's own folder, not the user's settings.
    setenv("XDG_CONFIG_HOME", pattern, 1);
    std::string first;
    for (int i = 1; i < argc; ++i) {
        // "--first-print=" is 14 characters long, so the value starts at argv[i] + 14. An empty
        // value leaves first empty and the benchmarks run; if the option is repeated, the last one
        // counts.
        if (std::strncmp(argv[i], "--first-print=", 14) == 0) {
            first = argv[i] + 14;
        }
    }
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity) || !ConnectLog()) {
        return 1;
    }
    // Both sides read this result, so it has to be in place before the first print.
    SetUpResult();
    // The print dialog is answered with the PDF file; any message box (a failure) is
    // answered at once and fails the run instead of waiting.
    SeamScriptBegin();
    int exitCode = 0;
    if (!first.empty()) {
        exitCode = FirstPrint(first);
    } else {
        benchmark::Initialize(&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }
    if (!ScriptedMessageBoxes().empty()) {
        std::fprintf(stderr, "a message box came up: %s\n",
                     ScriptedMessageBoxes().front().text.c_str());
        // Overrides a good result from FirstPrint as well, so a run with a message box ends with
        // 1.
        exitCode = 1;
    }
    SeamScriptEnd();
    DoDisconnectDB();
    PlatformExit();
    // Last, once the database and the platform are closed and the folder is no longer needed.
    std::filesystem::remove_all(gDir);
    return exitCode;
}
