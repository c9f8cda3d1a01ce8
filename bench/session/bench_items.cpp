// One repaint of an item page of a running session (the page composed off screen, copied
// to the window, the current item's texts drawn straight onto it), next to the same
// drawing done straight with QPainter, the yardstick. Every clock stops when the window
// has repainted on screen (the yardstick's window shows its image). Target: the repaint
// costs at most 1.5 times the yardstick; compare the two figures of one run. Beside them
// the repaint without the accessible text kept, and with it kept and read out: at most
// 1.1 times.
//
// The session runs for real: DoZorb_q re-opens a stored result on the item pages of a
// fresh SQLite database, and the benchmarks run inside the session dialog's loop.
#include <QAccessible>
#include <QApplication>
#include <QWidget>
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

#include "database/accesslog.h"
#include "database/connection.h"
#include "database/records.h"
#include "database/sql_script.h"
#include "database/statement.h"
#include "platform/accessible.h"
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
constexpr int CURRENT_ITEM = 45;

// ---- Through the session ---------------------------------------------------------------

// One repaint of the item page, on screen.
void Repaint(HWND dialog)
{
    InvalidateRect(dialog, nullptr, FALSE);
    UpdateWindow(dialog);
    ShowPendingPaints();
}

void BM_ItemPageRepaint(benchmark::State& state)
{
    HWND dialog = gSession.dialogWindow;
    if (dialog == nullptr || gSession.state != ItemPages) {
        state.SkipWithError("the session is not on the item pages");
        return;
    }
    PaintCount paints(OnlyShownWindow());
    for (auto _ : state) {
        Repaint(dialog);
    }
    CheckRepainted(state, paints);
}

// The same repaint with the drawn text not kept, the yardstick of what keeping the
// accessible text costs: target, the kept text's repaint (below) at most 1.1 times this.
void BM_ItemPageRepaintWithoutText(benchmark::State& state)
{
    HWND dialog = gSession.dialogWindow;
    if (dialog == nullptr || gSession.state != ItemPages) {
        state.SkipWithError("the session is not on the item pages");
        return;
    }
    KeepDrawnText(FALSE);
    PaintCount paints(OnlyShownWindow());
    for (auto _ : state) {
        Repaint(dialog);
    }
    CheckRepainted(state, paints);
    KeepDrawnText(TRUE);
}

// The session dialog's accessible interface, as the accessibility bridge asks for it.
QAccessibleInterface* SessionInterface()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        if (w->isVisible() && i != nullptr && i->role() == QAccessible::Dialog) {
            return i;
        }
    }
    return nullptr;
}

// The repaint with the drawn text kept, and the page then read as a screen reader's
// bridge reads it: every line, the list and its entries with their states.
void BM_ItemPageRepaintReadOut(benchmark::State& state)
{
    HWND dialog = gSession.dialogWindow;
    QAccessibleInterface* page = SessionInterface();
    if (dialog == nullptr || gSession.state != ItemPages || page == nullptr) {
        state.SkipWithError("the session is not on the item pages");
        return;
    }
    KeepDrawnText(TRUE);
    int read = 0;
    PaintCount paints(OnlyShownWindow());
    for (auto _ : state) {
        Repaint(dialog);
        for (int i = 0; i < page->childCount(); i++) {
            QAccessibleInterface* c = page->child(i);
            read += c->text(QAccessible::Name).size();
            for (int k = 0; k < c->childCount(); k++) {
                read += c->child(k)->state().selected ? 1 : 0;
            }
        }
    }
    benchmark::DoNotOptimize(read);
    CheckRepainted(state, paints);
}

// ---- The yardstick ---------------------------------------------------------------------

struct Yardstick {
    QImage offscreen{PAGE_WIDTH, PAGE_HEIGHT, QImage::Format_RGB32};
    QImage window{PAGE_WIDTH, PAGE_HEIGHT, QImage::Format_RGB32};
    QImage box, ticked, greyBox, greyTicked, back, help, next;
    QFont text = SansFont(16, false), number = SansFont(16, true), label = SansFont(14, false);
    QFont title = SansFont(14, true);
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
    int textY = Paragraph(p, ys->text, y, ModuleText(96), 70, 550) + 5;
    if (texts) {
        p->setFont(ys->number);
        p->drawText(QRect(0, textY, 90, 30), Qt::AlignRight | Qt::AlignTop,
                    QString::number(item) + ".");
    }
    int rowY = Paragraph(p, ys->text, textY, ModuleText(item), 100, 550);
    if (!row) {
        return;
    }
    const int centres[] = {112, 192, 282, 372, 462};
    const int lefts[] = {100, 180, 270, 360, 450};
    p->setFont(ys->label);
    for (int k = 0; k < 5; k++) {
        p->drawText(QRect(centres[k] - 60, rowY + 2, 120, 20), Qt::AlignHCenter | Qt::AlignTop,
                    ModuleText(91 + k));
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
        p.drawText(2, 1 + QFontMetrics(ys->title).ascent(), kCaption);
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
    ys.box = ModuleBitmap(214);
    ys.ticked = ModuleBitmap(208);
    ys.greyBox = ModuleBitmap(240);
    ys.greyTicked = ModuleBitmap(241);
    ys.back = ModuleBitmap(211);
    ys.help = ModuleBitmap(213);
    ys.next = ModuleBitmap(212);
    ShownImage window(&ys.window);
    window.show();
    ShowPendingPaints();
    PaintCount paints(&window);
    for (auto _ : state) {
        DrawItemPageWithPainter(&ys);
        window.update();
        ShowPendingPaints();
    }
    CheckRepainted(state, paints);
}

BENCHMARK(BM_ItemPageWithPainter)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemPageRepaint)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemPageRepaintWithoutText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ItemPageRepaintReadOut)->Unit(benchmark::kMicrosecond);

// ---- Running the session -----------------------------------------------------------------

// A fresh database with one completed result; returns its person ID, or 0.
int MakeDatabase(const std::string& dir)
{
    if (!MakeSchemaDatabase(dir)) {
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

// Moves the session to an item in the middle, so both neighbours are drawn, then runs the
// benchmarks inside the session dialog's loop.
void RunBenchmarks(HWND dialog)
{
    for (int i = 1; i < CURRENT_ITEM; i++) {
        SendMessage(dialog, WM_COMMAND, kIdContinue, 0);
        UpdateWindow(dialog);
    }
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
    const std::string dir = MakeTempDir("tolvane-bench-items");
    const int id = dir.empty() ? 0 : MakeDatabase(dir);
    if (id == 0) {
        std::fprintf(stderr, "cannot make the benchmark database\n");
        return 1;
    }
    // The re-open question is answered OK; nothing else asks.
    SeamScriptBegin();
    ScriptMessageBox(IDOK);
    StepPlay how;
    how.target = [] { return gSession.dialogWindow; };
    how.guardMilliseconds = 3600 * 1000;
    PlaySteps(
        [id] {
            return DoZorb_q(nullptr, nullptr, 3, id, nullptr, DoGetDBEnv(), DoGetDBConnection(),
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
