// Memory over many windows: creates and destroys 20,000 windows (a top-level window of a
// registered class with a button, an edit and a static text, as a small dialog has),
// letting the message loop turn after each as the program's loop does, and prints the
// resident set size before and after, and the time per window. Flat means destroyed
// windows leave nothing behind.
//   platform_bench_windows [windows]
#include "platform/app.h"
#include "platform/controls.h"
#include "platform/message.h"
#include "platform/window.h"
#include "resources/identity.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

// Resident set size in kB, from /proc/self/status.
long ResidentKb()
{
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    long kb = -1;
    while (f != nullptr && std::fgets(line, sizeof line, f) != nullptr) {
        if (std::strncmp(line, "VmRSS:", 6) == 0) {
            std::sscanf(line + 6, "%ld", &kb);
        }
    }
    if (f != nullptr) {
        std::fclose(f);
    }
    return kb;
}

// Creates and destroys `count` windows, the loop turning after each. 1, or 0 when a
// window could not be made.
int CycleWindows(long count)
{
    for (long i = 0; i < count; ++i) {
        HWND top = CreateWindowEx(0, "BenchWindow", "Vindu", WS_POPUP, 0, 0, 320, 200, nullptr,
                                  nullptr, nullptr, nullptr);
        if (top == nullptr) {
            return 0;
        }
        CreateWindowEx(0, WC_BUTTON, "&OK", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 10, 150, 80, 30,
                       top, (HMENU)1, nullptr, nullptr);
        CreateWindowEx(0, WC_EDIT, "tekst", WS_CHILD | WS_VISIBLE, 10, 10, 200, 24, top, (HMENU)2,
                       nullptr, nullptr);
        CreateWindowEx(0, WC_STATIC, "Navn:", WS_CHILD | WS_VISIBLE, 10, 40, 200, 20, top, (HMENU)3,
                       nullptr, nullptr);
        DestroyWindow(top);
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            DispatchMessage(&msg);
        }
    }
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    const long windows = argc > 1 ? std::atol(argv[1]) : 20000;
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity)) {
        return 1;
    }
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "BenchWindow";
    RegisterClass(&wc);
    // Warm-up: the toolkit's caches, fonts and allocator pools settle.
    if (!CycleWindows(1000)) {
        return 1;
    }
    const long before = ResidentKb();
    const auto start = std::chrono::steady_clock::now();
    if (!CycleWindows(windows)) {
        return 1;
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const long after = ResidentKb();
    std::printf("windows\t%ld\nrss_before_kb\t%ld\nrss_after_kb\t%ld\nrss_growth_kb\t%ld\n",
                windows, before, after, after - before);
    std::printf("bytes_per_window\t%.0f\nus_per_window\t%.1f\n",
                (double)(after - before) * 1024 / (double)windows, seconds * 1e6 / (double)windows);
    PlatformExit();
    return 0;
}
