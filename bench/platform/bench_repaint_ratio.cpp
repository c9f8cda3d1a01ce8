// One 800 × 600 page repainted in a shown window at the screen's device pixel ratio: the
// page is composed into a memory bitmap made for the window (fills, boxes, three
// paragraphs of text, a small bitmap stretched to twice its size), copied onto the window,
// and the clock stops once the window has shown it. The first paint in the process is
// timed on its own. Compare a run under QT_SCALE_FACTOR=2 with one under
// QT_SCALE_FACTOR=1, runs interleaved:
//   for i in 1 2 3 4 5; do for s in 1 2; do
//     QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=$s platform_bench_repaint_ratio; done; done
#include "platform/app.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "resources/identity.h"
#include "tests/common/on_screen.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

namespace
{

constexpr int PAGE_WIDTH = 800;
constexpr int PAGE_HEIGHT = 600;

const char* const LINES[] = {
    "Les hver setning nøye og velg det svaret som passer best for deg.",
    "Det finnes ingen riktige eller gale svar, og du kan bruke så lang tid",
    "du trenger på hvert spørsmål. Svar ved å trykke på en av boksene,",
    "eller ved å bruke tallene null til fire på tastaturet. Du kan gå",
    "tilbake til forrige side og endre et svar når du vil.",
};

HBITMAP gPicture = nullptr; // 40 × 40, stretched onto the page

void Fill(HDC dc, int left, int top, int right, int bottom, COLORREF colour)
{
    HBRUSH brush = CreateSolidBrush(colour);
    RECT r = {left, top, right, bottom};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
}

void ComposePage(HDC page)
{
    Fill(page, 0, 0, PAGE_WIDTH, PAGE_HEIGHT, RGB(232, 217, 187));
    Fill(page, 20, 40, 780, 520, RGB(207, 224, 243));
    SetBkMode(page, TRANSPARENT);
    HFONT made = CreateFont(-18, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    {
        ScopedSelectObject font(page, made, true);
        int y = 70;
        for (const char* line : LINES) {
            TextOut(page, 70, y, line, (int)std::strlen(line));
            y += 24;
        }
    }
    for (int k = 0; k < 5; ++k) {
        Rectangle(page, 100 + 120 * k, 380, 184 + 120 * k, 424);
    }
    ScopedMemoryDC source(page);
    ScopedSelectObject selected(source.dc, gPicture);
    StretchBlt(page, 700, 540, 80, 40, source.dc, 0, 0, 40, 40, SRCCOPY);
}

LRESULT PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message != WM_PAINT) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    {
        ScopedMemoryDC page(dc);
        ScopedSelectObject bitmap(page.dc, CreateCompatibleBitmap(dc, PAGE_WIDTH, PAGE_HEIGHT),
                                  true);
        ComposePage(page.dc);
        BitBlt(dc, 0, 0, PAGE_WIDTH, PAGE_HEIGHT, page.dc, 0, 0, SRCCOPY);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

HWND gWindow = nullptr;

// Paints the window and waits until the screen's buffer holds the new frame.
void ShowPage()
{
    UpdateWindow(gWindow);
    ShowPendingPaints();
}

// Makes and shows the window with its first paint, once per process.
void OpenWindow()
{
    if (gWindow != nullptr) {
        return;
    }
    WNDCLASS wc = {0, PageProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "Page"};
    RegisterClass(&wc);
    gWindow = CreateWindowEx(0, "Page", "", WS_POPUP | WS_VISIBLE, 0, 0, PAGE_WIDTH, PAGE_HEIGHT,
                             nullptr, nullptr, nullptr, nullptr);
    ShowPage();
}

// Only meaningful as the first benchmark of a fresh process (the default order).
void BM_FirstPaint(benchmark::State& state)
{
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        OpenWindow();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        state.SetIterationTime(took.count());
    }
}

void BM_PageRepaint(benchmark::State& state)
{
    OpenWindow();
    PaintCount paints(OnlyShownWindow());
    for (auto _ : state) {
        InvalidateRect(gWindow, nullptr, FALSE);
        ShowPage();
    }
    CheckRepainted(state, paints);
}

BENCHMARK(BM_FirstPaint)->Iterations(1)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PageRepaint)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity)) {
        return 1;
    }
    {
        ScopedMemoryDC dc(nullptr);
        gPicture = CreateCompatibleBitmap(dc.dc, 40, 40);
        ScopedSelectObject selected(dc.dc, gPicture);
        Fill(dc.dc, 0, 0, 40, 40, RGB(40, 60, 200));
        Fill(dc.dc, 4, 4, 36, 36, RGB(255, 255, 255));
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyWindow(gWindow);
    DeleteObject(gPicture);
    PlatformExit();
    return 0;
}
