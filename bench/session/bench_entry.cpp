// The manual answer grid of a running session: one mark (the item's boxes redrawn and
// the cursor taken off one item and put on the next, straight onto the window) and one
// repaint of the whole grid, each next to the same drawing done straight with QPainter,
// the yardstick. Every clock stops when the window has repainted on screen what changed
// (the yardstick's window shows the cells it drew). Targets: a mark at most 1.2 times
// its yardstick, the whole grid at most 1.5 times; compare the figures of one run.
//
// The session runs for real: DoZorb_q enters the grid for a new person on a fresh SQLite
// database, and the benchmarks run inside the session dialog's loop.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRegion>
#include <QPainter>
#include <QString>

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "database/accesslog.h"
#include "database/connection.h"
#include "database/records.h"
#include "database/sql_script.h"
#include "database/statement.h"
#include "platform/app.h"
#include "resources/identity.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam_script.h"
#include "platform/window.h"
#include "resources/resources.h"
#include "session/context.h"
#include "resources/metrics.h"
#include "session/exports.h"
#include "tests/common/module_pictures.h"
#include "tests/common/on_screen.h"
#include "tests/common/schema_database.h"
#include "tests/common/step_runner.h"
#include "tests/common/temp_dir.h"
#include "tests/common/test_environment.h"

namespace
{

constexpr int PAGE_WIDTH = 800;
constexpr int PAGE_HEIGHT = 600;
constexpr int GRID_WIDTH = 777;
constexpr int GRID_HEIGHT = 550;
constexpr int ROW_WIDTH = 97;
constexpr int ROW_HEIGHT = 20;

// ---- Through the session ---------------------------------------------------------------

// The session's window, when the grid is shown.
QWidget* Grid(benchmark::State& state)
{
    QWidget* shown = OnlyShownWindow();
    if (gSession.dialogWindow == nullptr || gSession.state != ManualEntry || shown == nullptr) {
        state.SkipWithError("the session is not in the grid");
        return nullptr;
    }
    return shown;
}

// A key's mark: the cursor item gets answer 2, its boxes are redrawn, the cursor moves.
void BM_EntryMark(benchmark::State& state)
{
    QWidget* shown = Grid(state);
    if (shown == nullptr) {
        return;
    }
    ShowPendingPaints();
    PaintCount paints(shown);
    for (auto _ : state) {
        SendMessage(gSession.dialogWindow, WM_COMMAND, kCmdAnswer2, 0);
        ShowPendingPaints();
    }
    CheckRepainted(state, paints);
}

void BM_EntryGridRepaint(benchmark::State& state)
{
    QWidget* shown = Grid(state);
    if (shown == nullptr) {
        return;
    }
    ShowPendingPaints();
    PaintCount paints(shown);
    for (auto _ : state) {
        InvalidateRect(gSession.dialogWindow, nullptr, FALSE);
        UpdateWindow(gSession.dialogWindow);
        ShowPendingPaints();
    }
    CheckRepainted(state, paints);
}

// ---- The yardstick ---------------------------------------------------------------------

struct Yardstick {
    QImage page{PAGE_WIDTH, PAGE_HEIGHT, QImage::Format_RGB32};
    QImage grid{GRID_WIDTH, GRID_HEIGHT, QImage::Format_RGB32};
    QImage window{PAGE_WIDTH, PAGE_HEIGHT, QImage::Format_RGB32};
    QImage plain[5], crossed[5];
    QFont text = SansFont(13, false), title = SansFont(14, true);
    QString rules;
    char answers[92];
    int cursor = 1;
};

// Box 0 of `item` in grid coordinates.
QPoint BoxOrigin(int item)
{
    return QPoint(152 + 123 * ((item - 1) / 18), 75 + 25 * ((item - 1) % 18));
}

void Row(QPainter* p, Yardstick* ys, QPoint at, int item)
{
    for (int k = 0; k < 5; k++) {
        p->drawImage(at.x() + 19 * k, at.y(),
                     ys->answers[item] == '0' + k ? ys->crossed[k] : ys->plain[k]);
    }
}

// The cursor as the grid draws it: capture, fill, copy back what is not background.
void Cursor(QImage* target, QPoint at, bool on)
{
    QImage captured = target->copy(at.x(), at.y(), ROW_WIDTH, ROW_HEIGHT);
    const QRgb reference = captured.pixel(3, 14);
    QImage result(ROW_WIDTH, ROW_HEIGHT, QImage::Format_RGB32);
    result.fill(on ? qRgb(255, 255, 0) : qRgb(255, 255, 255));
    for (int y = 0; y < ROW_HEIGHT; y++) {
        for (int x = 0; x < ROW_WIDTH; x++) {
            if (captured.pixel(x, y) != reference) {
                result.setPixel(x, y, captured.pixel(x, y));
            }
        }
    }
    QPainter p(target);
    p.drawImage(at, result);
}

void DrawGridWithPainter(Yardstick* ys)
{
    {
        QPainter p(&ys->page);
        p.setPen(Qt::black);
        p.setBrush(QColor(232, 217, 187));
        p.drawRect(0, 0, 799, 599);
        p.setBrush(Qt::white);
        p.drawRect(15, 35, 769, 490);
        p.setBrush(QColor(216, 216, 232));
        p.drawRect(0, 0, 798, 18);
        p.setFont(ys->title);
        p.drawText(2, 1 + QFontMetrics(ys->title).ascent(), kCaption);
    }
    {
        QPainter g(&ys->grid);
        g.setPen(Qt::black);
        g.setBrush(QColor(207, 224, 243));
        g.drawRect(0, 0, GRID_WIDTH - 1, GRID_HEIGHT - 1);
        g.setFont(ys->text);
        g.drawText(QRect(150, 10, 620, 100), Qt::TextWordWrap, ys->rules);
        const int h = QFontMetrics(ys->text).height();
        for (int item = 1; item <= 90; item++) {
            QPoint at = BoxOrigin(item);
            g.drawText(QRect(0, at.y() - 5 - h / 2 + 15, at.x() - 2, h), Qt::AlignRight,
                       QString::number(item));
            Row(&g, ys, at, item);
        }
    }
    Cursor(&ys->grid, BoxOrigin(ys->cursor), true);
    {
        QPainter p(&ys->page);
        p.drawImage(10, 30, ys->grid);
    }
    QPainter w(&ys->window);
    w.drawImage(0, 0, ys->page);
}

// Returns the window rectangles it drew.
QRegion MarkWithPainter(Yardstick* ys)
{
    const int item = ys->cursor; // a key marks the cursor item
    ys->answers[item] = '2';
    ys->cursor = item == 90 ? 1 : item + 1;
    const QPoint shift(10, 30);
    {
        QPainter w(&ys->window);
        Row(&w, ys, BoxOrigin(item) + shift, item);
    }
    // As in the grid, the cursor on the marked item went with the redraw of its boxes;
    // a click elsewhere would take it off its old item first.
    Cursor(&ys->window, BoxOrigin(ys->cursor) + shift, true);
    return QRegion(QRect(BoxOrigin(item) + shift, QSize(ROW_WIDTH, ROW_HEIGHT))) |
           QRect(BoxOrigin(ys->cursor) + shift, QSize(ROW_WIDTH, ROW_HEIGHT));
}

void SetUpYardstick(Yardstick* ys)
{
    const int plain[] = {217, 221, 222, 108, 110};
    const int crossed[] = {223, 225, 224, 109, 111};
    for (int k = 0; k < 5; k++) {
        ys->plain[k] = ModuleBitmap(plain[k]);
        ys->crossed[k] = ModuleBitmap(crossed[k]);
    }
    ys->rules = ModuleText(704);
    std::memset(ys->answers, '9', 91);
    ys->answers[91] = '\0';
    DrawGridWithPainter(ys);
}

void BM_EntryMarkWithPainter(benchmark::State& state)
{
    Yardstick ys;
    SetUpYardstick(&ys);
    ShownImage window(&ys.window);
    window.show();
    ShowPendingPaints();
    PaintCount paints(&window);
    for (auto _ : state) {
        window.update(MarkWithPainter(&ys));
        ShowPendingPaints();
    }
    CheckRepainted(state, paints);
}

void BM_EntryGridWithPainter(benchmark::State& state)
{
    Yardstick ys;
    SetUpYardstick(&ys);
    ShownImage window(&ys.window);
    window.show();
    ShowPendingPaints();
    PaintCount paints(&window);
    for (auto _ : state) {
        DrawGridWithPainter(&ys);
        window.update();
        ShowPendingPaints();
    }
    CheckRepainted(state, paints);
}

BENCHMARK(BM_EntryMarkWithPainter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EntryMark)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EntryGridWithPainter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EntryGridRepaint)->Unit(benchmark::kMicrosecond);

// ---- Running the session -----------------------------------------------------------------

void RunBenchmarks(HWND dialog)
{
    benchmark::RunSpecifiedBenchmarks();
    EndDialog(dialog, 0);
}

} // namespace

int main(int argc, char** argv)
{
    PrepareTestEnvironment();
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity)) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    const std::string dir = MakeTempDir("tolvane-bench-entry");
    if (dir.empty() || !MakeSchemaDatabase(dir)) {
        std::fprintf(stderr, "cannot make the benchmark database\n");
        return 1;
    }
    PersonRecord person = {};
    std::strcpy(person.NAME, "Benk Person");
    person.SEX = 2;
    // Nothing asks: the grid is left without storing.
    SeamScriptBegin();
    StepPlay how;
    how.target = [] { return gSession.dialogWindow; };
    how.guardMilliseconds = 3600 * 1000;
    PlaySteps(
        [&person] {
            return DoZorb_q(nullptr, nullptr, 2, 0, &person, DoGetDBEnv(), DoGetDBConnection(),
                            DoAccessLogContext());
        },
        {RunBenchmarks}, how);
    SeamScriptEnd();
    DoDisconnectDB();
    RemoveTree(dir);
    benchmark::Shutdown();
    PlatformExit();
    return 0;
}
