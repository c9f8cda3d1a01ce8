// One repaint of an item page of a running session (the page composed off screen, copied
// to the window, the current item's texts drawn straight onto it), next to the same
// drawing done straight with QPainter, the yardstick. Target: the repaint costs at most
// 1.5 times the yardstick; compare the two figures of one run.
//
// The session runs for real: DoZorb_q re-opens a stored result on the item pages of a
// fresh SQLite database, and the benchmarks run inside the session dialog's loop.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QString>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "database/connection.h"
#include "database/records.h"
#include "database/statement.h"
#include "platform/app.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam_script.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "session/context.h"
#include "session/exports.h"

namespace
{

constexpr int PAGE_WIDTH = 800;
constexpr int PAGE_HEIGHT = 600;
constexpr int CURRENT_ITEM = 45;

// ---- Through the session ---------------------------------------------------------------

void BM_ItemPageRepaint(benchmark::State& state)
{
    HWND dialog = gSession.dialogWindow;
    if (dialog == nullptr || gSession.state != ItemPages) {
        state.SkipWithError("the session is not on the item pages");
        return;
    }
    for (auto _ : state) {
        InvalidateRect(dialog, nullptr, FALSE);
        UpdateWindow(dialog);
    }
}

// ---- The yardstick ---------------------------------------------------------------------

QImage Bitmap(int id)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    QImage image;
    if (ResBitmap(ResModule, id, &data, &size)) {
        image.loadFromData(data, (int)size, "PNG");
    }
    return image;
}

QString Text(int id)
{
    const char* text = ResString(ResModule, id);
    return QString::fromUtf8(text != nullptr ? text : "");
}

QFont Sans(int pixels, bool bold)
{
    QFont font("Liberation Sans");
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

struct Yardstick {
    QImage offscreen{PAGE_WIDTH, PAGE_HEIGHT, QImage::Format_RGB32};
    QImage window{PAGE_WIDTH, PAGE_HEIGHT, QImage::Format_RGB32};
    QImage box, ticked, greyBox, greyTicked, back, help, next;
    QFont text = Sans(16, false), number = Sans(16, true), label = Sans(14, false);
    QFont title = Sans(14, true);
};

// Word-wrapped text between left and right; returns the y below.
int Paragraph(QPainter* p, const QFont& font, int y, const QString& text, int left, int right)
{
    p->setFont(font);
    QRect area(left, y, right - left, PAGE_HEIGHT);
    QRect used = p->boundingRect(area, Qt::TextWordWrap, text);
    p->drawText(area, Qt::TextWordWrap, text);
    return y + used.height() + 2;
}

// One item block: stem, number, text and (with row) the labels and boxes.
void Block(QPainter* p, Yardstick* ys, int y, int item, bool texts, bool grey, bool row)
{
    p->setPen(grey ? QColor(160, 160, 160) : Qt::black);
    int textY = Paragraph(p, ys->text, y, Text(96), 70, 550) + 5;
    if (texts) {
        p->setFont(ys->number);
        p->drawText(QRect(0, textY, 90, 30), Qt::AlignRight | Qt::AlignTop,
                    QString::number(item) + ".");
    }
    int rowY = Paragraph(p, ys->text, textY, Text(item), 100, 550);
    if (!row) {
        return;
    }
    const int centres[] = {112, 192, 282, 372, 462};
    const int lefts[] = {100, 180, 270, 360, 450};
    p->setFont(ys->label);
    for (int k = 0; k < 5; k++) {
        p->drawText(QRect(centres[k] - 60, rowY + 2, 120, 20), Qt::AlignHCenter | Qt::AlignTop,
                    Text(91 + k));
        bool tick = k == 2;
        p->drawImage(lefts[k], rowY + 25,
                     grey ? (tick ? ys->greyTicked : ys->greyBox) : (tick ? ys->ticked : ys->box));
    }
}

void DrawItemPageWithPainter(Yardstick* ys)
{
    {
        QPainter p(&ys->offscreen);
        p.fillRect(0, 0, 800, 600, QColor(232, 217, 187));
        p.fillRect(7, 25, 785, 554, Qt::white);
        p.fillRect(11, 30, 777, 544, QColor(230, 230, 230));
        p.fillRect(11, 210, 777, 180, QColor(207, 224, 243));
        p.fillRect(11, 209, 777, 3, Qt::black);
        p.fillRect(11, 389, 777, 3, Qt::black);
        p.fillRect(0, 0, 799, 19, QColor(216, 216, 232));
        p.setFont(ys->title);
        p.setPen(Qt::black);
        p.drawText(2, 1 + QFontMetrics(ys->title).ascent(), "TOLVANE");
        Block(&p, ys, 37, CURRENT_ITEM - 1, true, true, true);
        Block(&p, ys, 217, CURRENT_ITEM, false, false, true);
        Block(&p, ys, 397, CURRENT_ITEM + 1, true, true, true);
        p.drawImage(610, 225, ys->back);
        p.drawImage(610, 278, ys->help);
        p.drawImage(610, 330, ys->next);
    }
    QPainter w(&ys->window);
    w.drawImage(0, 0, ys->offscreen);
    Block(&w, ys, 217, CURRENT_ITEM, true, false, false);
}

void BM_ItemPageWithPainter(benchmark::State& state)
{
    Yardstick ys;
    ys.box = Bitmap(214);
    ys.ticked = Bitmap(208);
    ys.greyBox = Bitmap(240);
    ys.greyTicked = Bitmap(241);
    ys.back = Bitmap(211);
    ys.help = Bitmap(213);
    ys.next = Bitmap(212);
    for (auto _ : state) {
        DrawItemPageWithPainter(&ys);
        benchmark::DoNotOptimize(ys.window.constBits());
    }
}

BENCHMARK(BM_ItemPageWithPainter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemPageRepaint)->Unit(benchmark::kMicrosecond);

// ---- Running the session -----------------------------------------------------------------

constexpr UINT RUN_BENCHMARKS = WM_APP + 3;

LRESULT RunnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != RUN_BENCHMARKS) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    HWND dialog = gSession.dialogWindow;
    // Move the session to an item in the middle, so both neighbours are drawn.
    for (int i = 1; i < CURRENT_ITEM && dialog != nullptr; i++) {
        SendMessage(dialog, WM_COMMAND, kIdContinue, 0);
        UpdateWindow(dialog);
    }
    benchmark::RunSpecifiedBenchmarks();
    EndDialog(dialog, 0);
    return 0;
}

// A fresh database with one completed result; returns its person ID, or 0.
int MakeDatabase(const std::string& dir)
{
    std::string file = dir + "/TOLVANE.mdb";
    char connect[1024];
    if (!DoSQLiteConnectString(file.c_str(), 1, connect, sizeof connect) || !DoConnectDB(connect) ||
        !DoRunSqlScript(TOLVANE_SCHEMA_SQL)) {
        return 0;
    }
    PersonRecord person = {};
    std::strcpy(person.NAME, "Benk Person");
    person.SEX = 2;
    ResultRecord result = {};
    std::memset(result.answers, '2', 91);
    result.answers[0] = '9';
    result.resultMode = 9;
    return DoStoreNewResult(&person, &result) ? person.ID : 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (!PlatformInit(&argc, argv)) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    char pattern[] = "/tmp/tolvane-bench-items.XXXXXX";
    if (mkdtemp(pattern) == nullptr) {
        return 1;
    }
    int id = MakeDatabase(pattern);
    if (id == 0) {
        std::fprintf(stderr, "cannot make the benchmark database\n");
        return 1;
    }
    WNDCLASS wc = {};
    wc.lpfnWndProc = RunnerProc;
    wc.lpszClassName = "ItemBenchRunner";
    RegisterClass(&wc);
    HWND runner = CreateWindowEx(0, "ItemBenchRunner", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 nullptr, nullptr);
    // The re-open question is answered OK; nothing else asks.
    SeamScriptBegin();
    ScriptMessageBox(IDOK);
    PostMessage(runner, RUN_BENCHMARKS, 0, 0);
    DoZorb_q(nullptr, nullptr, 3, id, nullptr, DoGetDBEnv(), DoGetDBConnection());
    SeamScriptEnd();
    DestroyWindow(runner);
    DoDisconnectDB();
    std::error_code ignored;
    std::filesystem::remove_all(pattern, ignored);
    benchmark::Shutdown();
    PlatformExit();
    return 0;
}
