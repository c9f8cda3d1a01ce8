// The result viewer: a full repaint of each of its five report pages (the change over
// time with 50 sessions), and a one-line scroll step of the longest page, next to the
// same drawing done straight with QPainter on a QImage (the yardstick, which keeps its
// text widths across repaints as the layer does), which a plain widget then shows.
// Targets: a repaint costs at most 1.5 times its yardstick; a scroll step at most one
// repaint of its page. Compare the figures of one run. Each clock covers the event
// loop's work as well, which puts the picture on the widget.
//
//   reports_bench_viewer first viewer|painter PAGE
// times only the first paint of PAGE (1 to 5) in this fresh process, the window shown
// and painted on screen, and prints its microseconds; bench/reports/first_paint.sh runs
// both sides in turn, in fresh processes. Target: at most 1.3 times the yardstick's.
#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "instrument/instrument.h"
#include "instrument/reliable_change.h"
#include "instrument/scoring.h"
#include "platform/app.h"
#include "resources/identity.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"
#include "reports/viewer.h"
#include "resources/resources.h"
#include "tests/common/kept_widths.h"
#include "tests/common/on_screen.h"

namespace
{

constexpr int VIEWER_WIDTH = 760;
constexpr int VIEWER_HEIGHT = 550;

HWND gViewerWindow = nullptr;
HWND gEmptyWindow = nullptr;

// A result with every kind of answer, T-scores on the chart and one scale over its limit.
void MakeResult()
{
    char answers[kAnswerBufferSize];
    answers[0] = '0';
    for (int i = 1; i <= kItemCount; i++) {
        answers[i] = "0123491"[i % 7];
    }
    answers[kAnswerStringLength] = '\0';
    PersonRecord person = {};
    std::strcpy(person.NAME, "Benk Person");
    person.SEX = 2;
    person.AGE = 41;
    person.PDDATE = {5, 3, 2009};
    ScoreSet scores = {};
    DoScore(answers, person.SEX, &scores, nullptr);
    for (int m = 1; m <= kMeasureCount; m++) {
        scores.m[m].t = 40 + 3 * m;
    }
    person.ID = 150;
    std::strcpy(person.SZID, "150180 12345");
    SetReportResult(&person, answers, &scores);
}

constexpr int kHistorySessions = 50;

// The change over time of 50 sessions, the last one being viewed, with reliabilities
// for every column, handed to the reports as read.
void MakeHistory()
{
    HistoryRecord& h = gReportHistory.history;
    h.sessions.clear();
    for (int i = 0; i < kHistorySessions; ++i) {
        HistorySession s = {};
        s.personId = 101 + i;
        std::strcpy(s.NAME, "Benk Person");
        s.SEX = 2;
        s.AGE = 41 + i / 12;
        s.testDate = {5, 1 + i % 12, 2009 + i / 12};
        s.onScreen = i % 2;
        for (int k = 1; k <= kProfileColumns; ++k) {
            s.scores.m[kMeasureOfProfileColumn[k]].t = 35 + (i * 7 + k * 11) % 50;
        }
        h.sessions.push_back(s);
    }
    h.namesDiffer = 0;
    for (int m = 1; m <= kMeasureCount; ++m) {
        gReportHistory.reliabilities.known[m] = 1;
        gReportHistory.reliabilities.r[m] = 0.85;
    }
    gReportHistory.loaded = 1;
    gReportHistory.personId = gReportResult.person.ID;
}

void Settle()
{
    QCoreApplication::processEvents();
}

// ---- Through the viewer ----------------------------------------------------------------

void ShowPage(int page)
{
    ChangeViewerPage(gViewerWindow, page);
    InvalidateRect(gViewerWindow, nullptr, TRUE);
    UpdateWindow(gViewerWindow);
    Settle();
}

void BM_ViewerRepaint(benchmark::State& state)
{
    const int page = (int)state.range(0);
    ShowPage(page);
    for (auto _ : state) {
        InvalidateRect(gViewerWindow, nullptr, TRUE);
        UpdateWindow(gViewerWindow);
        Settle();
    }
}

// A window like the viewer (same size, frame and scroll bar) whose paint draws nothing:
// the layer's own share of every viewer repaint.
LRESULT EmptyPaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void BM_EmptyWindowRepaint(benchmark::State& state)
{
    for (auto _ : state) {
        InvalidateRect(gEmptyWindow, nullptr, TRUE);
        UpdateWindow(gEmptyWindow);
        Settle();
    }
}

// The page routine alone into a memory bitmap of the viewer's size: what the viewer's
// repaint costs beyond it is the window's own work (erasing, the widget and its bar).
// With range(1) 1 it draws, as the viewer's whole repaint does, only the lines that can
// reach the bitmap's rows; with 0 every line of the page goes to TextOut, as on paper,
// and the device clips away all but the first screen.
void BM_PageIntoMemory(benchmark::State& state)
{
    const int page = (int)state.range(0);
    HDC screen = CreateScreenDC();
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, VIEWER_WIDTH, VIEWER_HEIGHT);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    SetBkMode(memory, TRANSPARENT);
    if (state.range(1) != 0) {
        SetTextDrawBand(0, VIEWER_HEIGHT);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(DrawViewerPage(memory, page, 0));
    }
    ClearTextDrawBand();
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    DeleteDC(screen);
}

// One line down and one line up in turn, in the middle of the answers within each scale;
// every step must reach the screen as a repaint of the viewer's widget.
void BM_ViewerScrollLine(benchmark::State& state)
{
    ShowPage(2);
    SendMessage(gViewerWindow, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 100), 0);
    Settle();
    PaintCount paints(LiveWindow(gViewerWindow)->widget);
    WORD request = SB_LINEDOWN;
    for (auto _ : state) {
        SendMessage(gViewerWindow, WM_VSCROLL, MAKEWPARAM(request, 0), 0);
        Settle();
        request = request == SB_LINEDOWN ? SB_LINEUP : SB_LINEDOWN;
    }
    CheckRepainted(state, paints);
}

// ---- The yardstick ---------------------------------------------------------------------

// Shows the yardstick's picture as the viewer's widget shows its own.
class PictureWidget : public QWidget
{
  public:
    QImage picture{VIEWER_WIDTH, VIEWER_HEIGHT, QImage::Format_RGB32};
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(0, 0, picture);
    }
};

PictureWidget* gPicture = nullptr;

QString Text(int id)
{
    const char* text = ResString(ResModule, id);
    return QString::fromUtf8(text != nullptr ? text : "");
}

QImage Marker()
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    QImage image;
    if (ResBitmap(ResModule, 216, &data, &size)) {
        image.loadFromData(data, (int)size, "PNG");
    }
    return image;
}

QFont Sans(int pixels, bool bold = false, bool italic = false)
{
    QFont font("Liberation Sans");
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Greedy word wrap between left and right (x the right edge when `alignRight`); returns
// the y below the text, each line its height and 2 more.
int Wrap(QPainter* p, int y, const QString& text, int left, int right, bool alignRight = false)
{
    const QFontMetrics m(p->font());
    const QStringList words = text.split(' ', Qt::SkipEmptyParts);
    QString line;
    // Like the viewer, lines that cannot reach the picture are laid out but not drawn.
    auto flush = [&] {
        if (y + 2 * m.height() > 0 && y - m.height() < VIEWER_HEIGHT) {
            const int w = KeptWidth(p->font(), line);
            p->drawText(alignRight ? left - w : left, y + m.ascent(), line);
        }
        y += m.height() + 2;
    };
    for (const QString& word : words) {
        const QString tried = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && KeptWidth(p->font(), tried) >= right - left) {
            flush();
            line = word;
        } else {
            line = tried;
        }
    }
    flush();
    return y;
}

void TextAt(QPainter* p, int x, int y, const QString& text, bool alignRight = false)
{
    const QFontMetrics m(p->font());
    p->drawText(alignRight ? x - KeptWidth(p->font(), text) : x, y + m.ascent(), text);
}

const int kMeasureOfColumn[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};

// The profile chart's T-score field with its top at `top`: the grid, the white band,
// the axis with its numbers and percentile labels, and the separator.
void FieldWithPainter(QPainter* p, int top, int tmH)
{
    p->setBrush(QColor(216, 216, 232));
    p->drawRect(120, top, 559, 280);
    p->setBrush(Qt::white);
    p->drawRect(120, top + 120, 559, 80);
    const char* labels[] = {"",   "",   "",   "99", "98", "93", "84", "70",
                            "50", "30", "16", "7",  "2",  "1",  ""};
    for (int t = 90, i = 0; t >= 20; t -= 5, i++) {
        const int y = top + (90 - t) * 4;
        p->drawLine(120, y, 116, y);
        TextAt(p, 114, y - tmH / 2, QString::number(t), true);
        p->drawLine(680, y, 684, y);
        if (t == 50) {
            p->drawLine(120, y, 680, y);
        }
        TextAt(p, 698, y - tmH / 2, labels[i], true);
    }
    p->setPen(Qt::DashLine);
    p->drawLine(528, top + 1, 528, top + 281);
    p->setPen(Qt::SolidLine);
}

void ProfileWithPainter(QPainter* p)
{
    static const QImage marker = Marker();
    const ScoreSet& s = gReportResult.scores;
    const int base = 120, top = base + 20;
    p->setPen(Qt::black);
    p->setFont(Sans(18));
    Wrap(p, base - 35, Text(104), 120, 600);
    const int w = KeptWidth(p->font(), Text(104));
    p->setFont(Sans(11));
    const int y1 = Wrap(p, base - 35, QString::fromUtf8("\xC2\xAE"), w + 121, 600);
    p->setFont(Sans(12));
    const int tmH = QFontMetrics(p->font()).height();
    Wrap(p, y1 + 20, Text(106), 120, 600);
    FieldWithPainter(p, top, tmH);
    QPolygon scales, indices;
    for (int k = 1; k <= 12; k++) {
        const int measure = kMeasureOfColumn[k];
        const int x = 120 + 43 * k;
        auto row = [&](int n) { return top + 287 + n * tmH; };
        p->drawLine(x, top + 281, x, top + 285);
        const QString code = MeasureCode(measure);
        TextAt(p, x - KeptWidth(p->font(), code) / 2, top + 287, code);
        const int t = s.m[measure].t;
        TextAt(p, x + 5, row(2), QString::number(t), true);
        const QPoint point(x, top + (90 - t) * 4);
        p->drawImage(point.x() - 3, point.y() - 3, marker);
        (k <= 9 ? scales : indices) << point;
        TextAt(p, x + 5, row(4), QString::number(s.m[measure].raw, 'f', 2), true);
        TextAt(p, x + 5, row(6), QString::number(measure <= 10 ? s.m[measure].positive : s.pst),
               true);
        TextAt(p, x + 5, row(8), measure == 12 ? "-" : QString::number(Unanswered(&s, measure)),
               true);
        if (Flagged(&s, measure)) {
            TextAt(p, x + 11, row(8), "*", true);
        }
    }
    const int r0 = top + 287;
    for (int n = 0; n < 4; n++) {
        TextAt(p, 140, r0 + (2 + 2 * n) * tmH, Text(100 + n), true);
    }
    p->drawPolyline(scales);
    p->drawPolyline(indices);
    TextAt(p, 140, r0 + 10 * tmH, Text(111));
    for (int half = 0; half < 2; half++) {
        const int offset = half == 0 ? 100 : 350;
        int y = r0 + 12 * tmH;
        for (int k = 1 + 6 * half; k <= 6 + 6 * half; k++) {
            const int measure = kMeasureOfColumn[k];
            TextAt(p, 120 + offset, y, MeasureCode(measure), true);
            TextAt(p, 130 + offset, y, "=", true);
            y = Wrap(p, y, Text(MeasureShortNameId(measure)), 135 + offset, 800);
        }
    }
}

void ScaleAnswersWithPainter(QPainter* p, int origin)
{
    const ScoreSet& s = gReportResult.scores;
    const QFont normal = Sans(14), bold = Sans(14, true), italic = Sans(14, false, true);
    p->setPen(Qt::black);
    int y = origin;
    for (int k = 1; k <= 13; k++) {
        p->setFont(bold);
        y = Wrap(p, y + 15, Text(MeasureTitleId(k)), 80, 650) + 10;
        p->setFont(normal);
        y = Wrap(p, y, Text(MeasureDescriptionId(k)), 80, 600);
        p->setFont(italic);
        y = Wrap(p, y + 10, QString("Testpersonens T-skåre: %1").arg(s.m[k].t), 80, 650);
        y = Wrap(p, y + 10,
                 QString("Antall utelatte svar: %1 (maksimalt tillatt antall utelatte svar: %2)")
                     .arg(Unanswered(&s, k))
                     .arg(Tolerated(k)),
                 80, 650);
        p->setFont(normal);
        if (k <= 10) {
            y = Wrap(p, y + 10, QString::fromUtf8("Svar på testledd på skalaen:"), 80, 650);
        }
        y += 10;
        int count = 0;
        const int* items = k <= 10 ? ItemsOfScale(k, &count) : nullptr;
        for (int i = 0; i < count; i++) {
            const char answer = AnswerOfItem(gReportResult.answers, items[i]);
            Wrap(p, y, QString::number(items[i]), 100, 650, true);
            Wrap(p, y, Text(answer >= '0' && answer <= '4' ? 768 + answer - '0' : 773), 540, 700);
            y = Wrap(p, y, Text(items[i]), 115, 520);
        }
    }
}

void CriticalWithPainter(QPainter* p)
{
    p->setPen(Qt::black);
    p->setFont(Sans(18));
    int y = Wrap(p, 10, Text(733), 80, 800) + 20;
    p->setFont(Sans(14));
    for (char answer : {'4', '3'}) {
        y = Wrap(p, y, Text(answer == '4' ? 735 : 732), 80, 650) + 10;
        for (int item = 1; item <= 90; item++) {
            if (AnswerOfItem(gReportResult.answers, item) == answer) {
                Wrap(p, y, QString::number(item) + ".", 100, 650, true);
                y = Wrap(p, y, Text(item), 105, 650);
            }
        }
        y += 25;
    }
}

void FrequencyWithPainter(QPainter* p)
{
    int counts[5] = {};
    int answered = 0;
    for (int item = 1; item <= 90; item++) {
        const char a = AnswerOfItem(gReportResult.answers, item);
        if (a >= '0' && a <= '4') {
            counts[a - '0']++;
            answered++;
        }
    }
    p->setPen(Qt::black);
    p->setFont(Sans(18));
    const int yT = Wrap(p, 10, Text(737), 80, 650);
    p->drawLine(80, yT + 30, 360, yT + 30);
    p->setFont(Sans(14, false, true));
    Wrap(p, yT + 35, Text(621), 280, 500, true);
    Wrap(p, yT + 35, Text(622), 360, 500, true);
    const int yH = Wrap(p, yT + 35, Text(620), 80, 500);
    p->drawLine(80, yH, 360, yH);
    p->setFont(Sans(14));
    int y = yH + 5;
    for (int v = 0; v < 5; v++) {
        Wrap(p, y, QString::number(counts[v]), 280, 500, true);
        const int percent = counts[v] == 0 ? 0 : (int)(counts[v] * 100.0 / answered + 0.5);
        Wrap(p, y, QString::number(percent) + "%", 360, 500, true);
        y = Wrap(p, y, Text(768 + v), 80, 500);
    }
    p->drawLine(80, y + 5, 360, y + 5);
}

// The change over time as its page draws it: the title lines, the table of every
// session, the two change rows with their marks, the note, and the chart of the six most
// recent sessions with the legend.
void ChangeWithPainter(QPainter* p)
{
    static const QImage marker = Marker();
    const std::vector<HistorySession>& sessions = gReportHistory.history.sessions;
    const Reliabilities& rel = gReportHistory.reliabilities;
    const QFont normal = Sans(12), bold = Sans(12, true);
    p->setPen(Qt::black);
    p->setFont(Sans(18));
    int y = Wrap(p, 10, Text(2100), 50, 600) + 6;
    p->setFont(normal);
    const int rowH = QFontMetrics(normal).height() + 4;
    y = Wrap(p, y,
             QString("ID nummer: %1   Antall testinger: %2")
                 .arg(gReportResult.person.SZID)
                 .arg(sessions.size()),
             50, 600) +
        12;
    auto column = [](int k) { return 228 + 40 * k; };
    p->setFont(bold);
    TextAt(p, 50, y, Text(2103));
    TextAt(p, 128, y, Text(2104));
    TextAt(p, 228, y, Text(2105), true);
    for (int k = 1; k <= 12; k++) {
        TextAt(p, column(k), y, MeasureCode(kMeasureOfColumn[k]), true);
    }
    y += rowH;
    p->drawLine(50, y - 2, column(12), y - 2);
    for (size_t i = 0; i < sessions.size(); ++i) {
        const HistorySession& s = sessions[i];
        const bool viewed = i + 1 == sessions.size();
        p->setFont(viewed ? bold : normal);
        if (viewed) {
            p->fillRect(36, y - 2, 690, rowH, QColor(207, 224, 243));
            TextAt(p, 38, y, QString::fromUtf8("\xC2\xBB"));
        }
        TextAt(
            p, 50, y,
            QString::asprintf("%02d.%02d.%04d", s.testDate.day, s.testDate.month, s.testDate.year));
        TextAt(p, 128, y, Text(s.onScreen ? 2101 : 2102));
        TextAt(p, 228, y, QString::number(s.AGE), true);
        for (int k = 1; k <= 12; k++) {
            TextAt(p, column(k), y, QString::number(s.scores.m[kMeasureOfColumn[k]].t), true);
        }
        y += rowH;
    }
    p->setFont(bold);
    y += 12;
    TextAt(p, 50, y, Text(2117));
    p->setFont(normal);
    y += rowH;
    const HistorySession& latest = sessions.back();
    for (const HistorySession* from : {&sessions.front(), &sessions[sessions.size() - 2]}) {
        TextAt(p, 50, y, Text(from == &sessions.front() ? 2106 : 2107));
        for (int k = 1; k <= 12; k++) {
            const int m = kMeasureOfColumn[k];
            const int t0 = from->scores.m[m].t, t1 = latest.scores.m[m].t;
            TextAt(p, column(k), y, QString::asprintf("%+d", t1 - t0), true);
            const int reliable = ReliableChange(t0, t1, rel.r[m]);
            if (reliable != 0) {
                TextAt(p, column(k) + 2, y, Text(reliable > 0 ? 2113 : 2114));
            }
        }
        y += rowH;
    }
    y = Wrap(p, y + 4, Text(2110), 50, 600);
    p->setFont(bold);
    y = Wrap(p, y + 12, Text(2118), 50, 600);
    p->setFont(normal);
    const int tmH = QFontMetrics(normal).height();
    const int top = y + 12;
    FieldWithPainter(p, top, tmH);
    for (int k = 1; k <= 12; k++) {
        const int x = 120 + 43 * k;
        p->drawLine(x, top + 281, x, top + 285);
        const QString code = MeasureCode(kMeasureOfColumn[k]);
        TextAt(p, x - KeptWidth(p->font(), code) / 2, top + 287, code);
    }
    const Qt::PenStyle styles[] = {Qt::DashLine, Qt::DotLine, Qt::SolidLine,
                                   Qt::DashLine, Qt::DotLine, Qt::SolidLine};
    const QColor colours[] = {QColor(200, 0, 0),   QColor(0, 90, 200),   QColor(0, 140, 60),
                              QColor(230, 130, 0), QColor(130, 40, 160), QColor(120, 120, 120)};
    const size_t first = sessions.size() - 6;
    int ly = top + 287 + tmH + 12;
    for (size_t i = first; i < sessions.size(); ++i) {
        const bool viewed = i + 1 == sessions.size();
        p->setPen(viewed ? QPen(Qt::black) : QPen(colours[i - first], 1, styles[i - first]));
        QPolygon scales, indices;
        for (int k = 1; k <= 12; k++) {
            const QPoint point(120 + 43 * k,
                               top + (90 - sessions[i].scores.m[kMeasureOfColumn[k]].t) * 4);
            (k <= 9 ? scales : indices) << point;
        }
        p->drawPolyline(scales);
        p->drawPolyline(indices);
        p->drawLine(120, ly + tmH / 2, 150, ly + tmH / 2);
        if (viewed) {
            for (const QPolygon* line : {&scales, &indices}) {
                for (const QPoint& point : *line) {
                    p->drawImage(point.x() - 3, point.y() - 3, marker);
                }
            }
        }
        p->setPen(Qt::black);
        ly = Wrap(p, ly,
                  QString::asprintf("%02d.%02d.%04d", sessions[i].testDate.day,
                                    sessions[i].testDate.month, sessions[i].testDate.year),
                  160, 600);
    }
}

// Page `page` of the yardstick on a white picture.
void PageWithPainter(QPainter* p, int page)
{
    p->fillRect(0, 0, VIEWER_WIDTH, VIEWER_HEIGHT, Qt::white);
    switch (page) {
        case 1: ProfileWithPainter(p); break;
        case 2: ScaleAnswersWithPainter(p, 10); break;
        case 3: CriticalWithPainter(p); break;
        case 4: FrequencyWithPainter(p); break;
        default: ChangeWithPainter(p); break;
    }
}

void BM_PageWithPainter(benchmark::State& state)
{
    const int page = (int)state.range(0);
    for (auto _ : state) {
        {
            QPainter p(&gPicture->picture);
            PageWithPainter(&p, page);
        }
        gPicture->update();
        Settle();
        benchmark::DoNotOptimize(gPicture->picture.constBits());
    }
}

BENCHMARK(BM_PageWithPainter)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewerRepaint)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyWindowRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageIntoMemory)
    ->ArgsProduct({benchmark::CreateDenseRange(1, 5, 1), {1, 0}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ViewerScrollLine)->Unit(benchmark::kMicrosecond);

// The window classes of the benchmark: the viewer, the top-level window that holds it,
// and the window whose paint draws nothing.
void RegisterViewerClasses()
{
    const struct {
        const char* name;
        WNDPROC proc;
    } kClasses[] = {{"DoViewResult", ViewResultWndProc},
                    {"ViewerBenchHost", DefWindowProc},
                    {"ViewerBenchEmpty", EmptyPaintProc}};
    for (const auto& kind : kClasses) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = kind.proc;
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.hbrBackground = GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = kind.name;
        RegisterClass(&wc);
    }
}

// A window of class `name` with `style`, of the viewer's size and at its place, inside
// a shown top-level window of its own; `visible` is WS_VISIBLE or 0.
HWND CreateInHost(const char* name, DWORD style, DWORD visible)
{
    HWND host = CreateWindowEx(0, "ViewerBenchHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 700,
                               nullptr, nullptr, nullptr, nullptr);
    return CreateWindowEx(0, name, "", WS_CHILD | visible | style, 20, 140, VIEWER_WIDTH,
                          VIEWER_HEIGHT, host, nullptr, nullptr, nullptr);
}

constexpr DWORD kViewerStyle = WS_DLGFRAME | WS_VSCROLL | WS_TABSTOP;

// The yardstick's widget, shown and settled on screen.
void ShowPicture()
{
    // The layer deletes the widget with the other top-level widgets when it ends.
    gPicture = new PictureWidget;
    gPicture->resize(VIEWER_WIDTH, VIEWER_HEIGHT);
    gPicture->show();
    Settle();
}

// The first paint of `page` in this process, by the viewer or by the yardstick, each
// with its top-level window on screen already: from showing the viewer (drawing the
// yardstick's picture) until the event loop has put the page on screen. Returns its
// microseconds.
long FirstPaint(bool viewer, int page)
{
    using Clock = std::chrono::steady_clock;
    Clock::time_point start;
    if (viewer) {
        gViewerWindow = CreateInHost("DoViewResult", kViewerStyle, 0);
        OpenViewer(gViewerWindow);
        ChangeViewerPage(gViewerWindow, page);
        Settle();
        start = Clock::now();
        ShowWindow(gViewerWindow, SW_SHOW);
        UpdateWindow(gViewerWindow);
        Settle();
    } else {
        // Its window is on screen before, as the viewer's host window is.
        ShowPicture();
        start = Clock::now();
        {
            QPainter p(&gPicture->picture);
            PageWithPainter(&p, page);
        }
        gPicture->update();
        Settle();
    }
    return (long)std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv)
{
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity)) {
        return 1;
    }
    MakeResult();
    MakeHistory();
    RegisterViewerClasses();
    if (argc == 4 && std::strcmp(argv[1], "first") == 0) {
        const long us = FirstPaint(std::strcmp(argv[2], "viewer") == 0, std::atoi(argv[3]));
        std::printf("%ld\n", us);
        PlatformExit();
        return 0;
    }
    benchmark::Initialize(&argc, argv);

    gViewerWindow = CreateInHost("DoViewResult", kViewerStyle, WS_VISIBLE);
    OpenViewer(gViewerWindow);
    gEmptyWindow = CreateInHost("ViewerBenchEmpty", WS_DLGFRAME | WS_VSCROLL, WS_VISIBLE);
    ShowPicture();

    benchmark::RunSpecifiedBenchmarks();

    DestroyWindow(GetParent(gEmptyWindow));
    DestroyWindow(GetParent(gViewerWindow));
    benchmark::Shutdown();
    PlatformExit();
    return 0;
}
