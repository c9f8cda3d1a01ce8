// The step player.
#include "tests/common/step_runner.h"

#include <QElapsedTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <cstdio>

#include "platform/dialog.h"
#include "platform/hooks.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window.h"

namespace
{

constexpr UINT kRunStep = WM_APP + 7;
constexpr int kTargetTurns = 50;

struct Player {
    HWND window; // hidden window whose messages run the steps inside the modal loop
    WPARAM run;  // which run a step message belongs to; a leftover of an earlier one is ignored
    const std::vector<PlayStep>* steps;
    const StepPlay* how;
    size_t next;
    int targetTurns;
};
Player gPlayer;

void Post(LPARAM turns)
{
    PostMessage(gPlayer.window, kRunStep, gPlayer.run, turns);
}

void RunNextStep(LPARAM turns)
{
    if (turns < gPlayer.how->settleTurns) {
        Post(turns + 1);
        return;
    }
    HWND target = gPlayer.how->target();
    if (target == nullptr) {
        if (++gPlayer.targetTurns < kTargetTurns) {
            Post(turns);
        } else {
            gPlayer.how->fail("the dialog did not become active");
        }
        return;
    }
    UpdateWindow(target);
    if (gPlayer.how->beforeStep) {
        gPlayer.how->beforeStep();
    }
    if (gPlayer.next >= gPlayer.steps->size()) {
        // The last step should have ended the dialog, so this message comes too late for
        // its loop; a dialog that still runs it is stuck.
        gPlayer.how->fail("the dialog was still open after the last step");
        EndDialog(target, gPlayer.how->stuckResult);
        return;
    }
    const PlayStep& step = (*gPlayer.steps)[gPlayer.next++];
    // Queued first, so that the next step also runs inside a dialog this step opens.
    Post(0);
    step(target);
}

LRESULT PlayerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRunStep) {
        if (wParam == gPlayer.run) {
            RunNextStep(lParam);
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

void PrintStepFailure(const std::string& failure)
{
    std::fprintf(stderr, "step player: %s\n", failure.c_str());
}

int PlaySteps(const std::function<int()>& open, const std::vector<PlayStep>& steps,
              const StepPlay& how)
{
    static ATOM registered = 0;
    if (registered == 0) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = PlayerProc;
        wc.lpszClassName = "TestStepPlayer";
        registered = RegisterClass(&wc);
    }
    static WPARAM runs = 0;
    gPlayer = Player{};
    gPlayer.run = ++runs;
    gPlayer.steps = &steps;
    gPlayer.how = &how;
    gPlayer.window = CreateWindowEx(0, "TestStepPlayer", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, nullptr, nullptr);
    Post(0);
    // Should the dialog never end, nothing else would end it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&how] {
        how.fail("the dialog did not end");
        HWND target = how.target();
        EndDialog(target != nullptr ? target : GetActiveWindow(), how.stuckResult);
    });
    guard.start(how.guardMilliseconds);
    const int result = open();
    guard.stop();
    if (gPlayer.next != steps.size()) {
        how.fail("steps left unplayed");
    }
    gPlayer.run = 0;
    DestroyWindow(gPlayer.window);
    return result;
}

bool PumpDialogUntil(HWND dialog, const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    std::vector<MSG> held;
    bool met = false;
    for (;;) {
        MSG msg;
        if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.hwnd == gPlayer.window) {
                held.push_back(msg);
            } else if (!CallMsgFilter(&msg, MSGF_DIALOGBOX) && !IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        if (done()) {
            met = true;
            break;
        }
        if (clock.elapsed() > timeoutMs) {
            break;
        }
        QThread::msleep(1);
    }
    for (const MSG& m : held) {
        PostMessage(m.hwnd, m.message, m.wParam, m.lParam);
    }
    return met;
}
