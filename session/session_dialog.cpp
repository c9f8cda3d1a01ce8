// The session dialog: its procedure, which routes every message by the state of the
// session, the placement on initialisation, and the entry steps of the test states.
#include <iterator>
#include <cstdint>

#include "database/errors.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam.h"
#include "platform/services.h"
#include "platform/window.h"
#include "session/login_dialog.h"
#include "session/module.h"
#include "session/session.h"

constexpr int kInstructionsBackX = 290;
constexpr int kInstructionsContinueX = 410;

// The controls that take the control font on initialisation.
static const int kFontControls[] = {kIdBack,         kIdContinue,    kIdHelp,        kIdUnusedFirst,
                                    kIdUnusedHidden, kIdReportCombo, kIdUnusedSecond};
// The controls that every entry step hides first.
static const int kHiddenControls[] = {kIdBack, kIdContinue, kIdHelp, kIdResultFooter,
                                      kIdUnusedHidden};

struct AnswerCommand {
    int command;
    int answer;
};
static const AnswerCommand kAnswerCommands[] = {
    {kCmdAnswer0, 0}, {kCmdAnswer1, 1}, {kCmdAnswer2, 2}, {kCmdAnswer3, 3}, {kCmdAnswer4, 4},
};

int AnswerOfCommand(WPARAM id)
{
    for (const AnswerCommand& a : kAnswerCommands) {
        if (id == (WPARAM)a.command) {
            return a.answer;
        }
    }
    return -1;
}

int ShowSessionMessage(HWND owner, UINT id, UINT type)
{
    return DoShowModuleMessage(owner, id, type);
}

void SetScreenSaverRunning(int on)
{
    SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, on ? 1u : 0u, nullptr, SPIF_UPDATEINIFILE);
}

void SessionWait(int ms)
{
    // Drawing made straight onto the window must show before the thread blocks.
    Sleep(0);
    LONGLONG frequency = gSession.counterFrequency > 0 ? gSession.counterFrequency : 1;
    LONGLONG start = 0;
    LONGLONG now = 0;
    QueryPerformanceCounter(&start);
    do {
        QueryPerformanceCounter(&now);
    } while ((now - start) * 1000 / frequency < ms);
    // What was typed or clicked meanwhile was meant for the page before the wait.
    DiscardPendingInput();
}

void HideSessionButtons()
{
    for (int id : kHiddenControls) {
        ShowWindow(GetDlgItem(gSession.dialogWindow, id), SW_HIDE);
    }
}

void ShowSessionControl(int id, int x, int y, int width, int height)
{
    SetWindowPos(GetDlgItem(gSession.dialogWindow, id), nullptr, x, y, width, height,
                 SWP_NOZORDER | SWP_SHOWWINDOW);
}

// Ends an entry step: the focus as the step says and the whole dialog repainted.
static void FinishEntry(HWND focus)
{
    SetFocus(focus);
    InvalidateRect(gSession.dialogWindow, nullptr, TRUE);
}

void EnterInstructions()
{
    HideSessionButtons();
    SetScreenSaverRunning(1);
    if (gSession.currentItem < 2) {
        ShowSessionControl(kIdBack, kInstructionsBackX, kButtonsY, kButtonWidth, kButtonHeight);
    }
    ShowSessionControl(kIdContinue, kInstructionsContinueX, kButtonsY, kButtonWidth, kButtonHeight);
    gSession.state = Instructions;
    gSession.instructionPage = gSession.instructionPage == kPageReturnFromItems ? 2 : 1;
    FinishEntry(GetDlgItem(gSession.dialogWindow, kIdContinue));
}

void EnterItemPages()
{
    HideSessionButtons();
    gSession.itemCount = 90;
    gSession.state = ItemPages;
    SetScreenSaverRunning(1);
    FinishEntry(gSession.dialogWindow);
}

// WM_INITDIALOG: keeps the dialog, gives the controls their font, places the dialog
// centred on the desktop and enters the state that the admission chose.
static void InitSessionDialog(HWND dialog)
{
    gSession.dialogWindow = dialog;
    DoSetDBErrorOwner(dialog);
    for (int id : kFontControls) {
        SendDlgItemMessage(dialog, id, WM_SETFONT, (WPARAM)gModule.controlFont, 0);
    }
    SendMessage(dialog, WM_SETFONT, (WPARAM)gModule.controlFont, 0);
    SetClassLongPtr(dialog, GCLP_HBRBACKGROUND, (LONG_PTR)gSession.greyBrush);
    // The controls are placed by each state as it is entered.
    PlaceDialog(dialog, {kClientWidth, kClientHeight, 0, HWND_NOTOPMOST, SWP_SHOWWINDOW, nullptr, 0,
                         false});
    switch (gSession.state) {
        case Instructions: EnterInstructions(); break;
        case ItemPages: EnterItemPages(); break;
        case ResultView: EnterResultView(); break;
        case ManualEntry: EnterManualEntry(); break;
        default: break;
    }
}

static void RoutePaint(HWND dialog)
{
    switch (gSession.state) {
        case Instructions: PaintInstructions(dialog); break;
        case ItemPages: PaintItemPages(dialog); break;
        case ResultView: PaintResultView(dialog); break;
        case Finished: PaintFinished(dialog); break;
        case ManualEntry: PaintManualEntry(dialog); break;
        default: break;
    }
}

static void RouteCommand(WPARAM wParam)
{
    switch (gSession.state) {
        case Instructions: CommandInstructions(wParam); break;
        case ItemPages: CommandItemPages(wParam); break;
        case ResultView: CommandResultView(wParam); break;
        case Finished: CommandFinished(wParam); break;
        case ManualEntry: CommandManualEntry(wParam); break;
        default: break;
    }
}

// The three click checks run one after the other, each on the state of that moment.
static void RouteClick(LPARAM lParam)
{
    int x = GET_X_LPARAM(lParam);
    int y = GET_Y_LPARAM(lParam);
    if (gSession.state == ItemPages && gSession.result.resultMode != kResultCompleted) {
        ClickItemPages(x, y);
    }
    if (gSession.state == Instructions) {
        ClickInstructions(x, y);
    }
    if (gSession.state == ManualEntry) {
        ClickManualEntry(x, y);
    }
}

INT_PTR SessionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG: InitSessionDialog(dialog); break;
        case WM_PAINT: RoutePaint(dialog); break;
        case WM_COMMAND: RouteCommand(wParam); break;
        case WM_LBUTTONDOWN: RouteClick(lParam); break;
        case WM_SIZE:
            if (gSession.state == ResultView) {
                SizeResultView(LOWORD((uintptr_t)lParam), HIWORD((uintptr_t)lParam));
            }
            break;
        default: break;
    }
    return FALSE;
}

HPALETTE SessionPalette()
{
    return gSession.paletteMode ? gSession.palette : nullptr;
}

void CopyPageToWindow(HDC window, HDC memory)
{
    ScopedSelectPalette palette(window, SessionPalette());
    BitBlt(window, 0, 0, kClientWidth, kClientHeight, memory, 0, 0, SRCCOPY);
}

SessionWindowDC::SessionWindowDC() : dc(GetDC(gSession.dialogWindow)), previous(nullptr)
{
    HPALETTE palette = SessionPalette();
    if (dc != nullptr && palette != nullptr) {
        previous = SelectPalette(dc, palette, FALSE);
        RealizePalette(dc);
    }
}

SessionWindowDC::~SessionWindowDC()
{
    if (previous != nullptr) {
        SelectPalette(dc, previous, FALSE);
    }
    if (dc != nullptr) {
        ReleaseDC(gSession.dialogWindow, dc);
    }
}

int RunSessionLogin()
{
    int verified = DoRunLoginDialog() == 1;
    // The login dialog has no owner; the session dialog takes the keys again after it.
    if (IsWindow(gSession.dialogWindow)) {
        DoSetDBErrorOwner(gSession.dialogWindow);
        SetForegroundWindow(gSession.dialogWindow);
    }
    return verified;
}
