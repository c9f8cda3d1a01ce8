// The entry state of the manual answer grid as the session dialog sees it: its entry
// step and its routing. The grid itself (its page, cursor and keys) comes with the
// manual entry; until then the state shows an empty page, and leaving it stores nothing.
#include "platform/dialog.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "session/session.h"

void EnterManualEntry()
{
    HideSessionButtons();
    ShowSessionControl(kIdContinue, 17, 482, 100, 40);
    ShowSessionControl(kIdBack, 17, 532, 100, 40);
    gSession.state = ManualEntry;
    gSession.instructionPage = 1;
    gSession.entryCursor = 1;
    gSession.itemCount = 90;
    gSession.result.questionNumber = 0;
    SetFocus(GetDlgItem(gSession.dialogWindow, kIdContinue));
    InvalidateRect(gSession.dialogWindow, nullptr, TRUE);
}

void PaintManualEntry(HWND dialog)
{
    PAINTSTRUCT ps;
    BeginPaint(dialog, &ps);
    EndPaint(dialog, &ps);
}

void ClickManualEntry(int, int) {}

void CommandManualEntry(WPARAM wParam)
{
    // The grid is left without storing.
    if (wParam == (WPARAM)kCmdCancel || wParam == (WPARAM)kIdBack) {
        EndDialog(gSession.dialogWindow, 0);
    }
}
