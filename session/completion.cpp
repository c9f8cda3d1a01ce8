// Completion of the item pages, storing of the new result, and the finished page that
// only the test leader's login leads away from.
#include <cstring>

#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam.h"
#include "platform/window.h"
#include "platform/window_frame.h"
#include "session/draw_shared.h"
#include "session/module.h"
#include "session/recovery.h"
#include "session/session.h"

// Takes a session from its answered item pages to the finished page and, after a login, on to the
// result view or out of the dialog. CompleteItemPages asks for confirmation, stores a new result
// through StoreNewResult and switches the page with EnterFinished; PaintFinished and
// CommandFinished then draw that page and handle its commands. They share gSession, whose
// storeFailed and recoveryPath carry the outcome of storing to the painted text, so storing has to
// come before the page is entered.
constexpr int kLeft = 50;
constexpr int kRight = 700;
constexpr int kTitleFontHeight = 21;
constexpr int kTextFontHeight = 20;
constexpr int kGap = 20;
constexpr int kContinueX = 350;

// Returns 1 when the result was stored and 0 when it was not, even if the recovery file was
// written. The mode is set first so that both the store and the recovery file receive a completed
// result.
int StoreNewResult()
{
    gSession.result.resultMode = kResultCompleted;
    const char* how = gSession.state == ManualEntry ? "manual entry" : "on screen";
    if (DoStoreNewResult(&gSession.person, &gSession.result, how)) {
        gSession.personId = gSession.person.ID;
        gSession.storeFailed = 0;
        return 1;
    }
    // Nothing was stored; the answers are kept in a file instead of being lost.
    gSession.storeFailed = 1;
    if (!DoWriteRecoveryFile(&gSession.person, &gSession.result, gSession.recoveryPath,
                             sizeof gSession.recoveryPath)) {
        // An empty path is the sign that no recovery file exists; PaintFinished picks its text by
        // it.
        gSession.recoveryPath[0] = '\0';
    }
    return 0;
}

// Hiding comes first, since it would otherwise take the continue button away again. The state
// changes before the invalidation, so the repaint already finds the finished page.
void EnterFinished()
{
    HideSessionButtons();
    ShowSessionControl(kIdContinue, kContinueX, kButtonsY, kButtonWidth, kButtonHeight);
    gSession.state = Finished;
    SetFocus(GetDlgItem(gSession.dialogWindow, kIdContinue));
    InvalidateRect(gSession.dialogWindow, nullptr, TRUE);
}

void CompleteItemPages()
{
    HWND dialog = gSession.dialogWindow;
    // A result in any mode but 0 or 1 goes straight to the result view, with no question and no
    // storing.
    if (gSession.result.resultMode != 0 && gSession.result.resultMode != 1) {
        SetScreenSaverRunning(0);
        EnterResultView();
        return;
    }
    // Declining leaves the mode and the state as they were, so the person stays on the item pages.
    if (ShowSessionMessage(dialog, kStringAllAnswered, MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
        InvalidateRect(dialog, nullptr, FALSE);
        return;
    }
    gSession.result.resultMode = kResultCompleted;
    if (IsNewOrigin(gSession.origin)) {
        // The return value is not needed: the finished page follows either way and reads
        // storeFailed.
        StoreNewResult();
    }
    SetScreenSaverRunning(0);
    EnterFinished();
}

void PaintFinished(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC window = BeginPaint(dialog, &ps);
    CopySessionPageFrame(window, kFrameFinished);
    {
        // The inner block ends the palette and font selections before EndPaint gives up the device
        // context.
        ScopedSelectPalette palette(window, SessionPalette());
        SetBkMode(window, TRANSPARENT);
        SetTextColor(window, kColourBlack);
        int y = 0;
        {
            ScopedSelectObject font(window, MakeArialFont(kTitleFontHeight, FW_BOLD), true);
            // Each returned y plus kGap is where the next text starts: a return of 80 puts the
            // next one at 100.
            y = LayoutString(window, 50, kStringFinishedTitle, kLeft, kRight, 1);
        }
        {
            ScopedSelectObject font(window, MakeArialFont(kTextFontHeight, FW_NORMAL), true);
            if (gSession.storeFailed) {
                const int said =
                    gSession.recoveryPath[0] != '\0' ? kStringNotStoredKept : kStringNotStoredLost;
                y = LayoutString(window, y + kGap, said, kLeft, kRight, 1);
            } else {
                y = LayoutString(window, y + kGap, kStringFinishedRegistered, kLeft, kRight, 1);
            }
            y = LayoutString(window, y + kGap, kStringFinishedCallLeader, kLeft, kRight, 1);
            LayoutString(window, y + kGap, kStringFinishedThanks, kLeft, kRight, 1);
        }
    }
    EndPaint(dialog, &ps);
}

void CommandFinished(WPARAM wParam)
{
    HWND dialog = gSession.dialogWindow;
    switch (wParam) {
        case kIdContinue:
            // A login that does not succeed changes nothing here, and the finished page stays.
            if (RunSessionLogin()) {
                SetScreenSaverRunning(0);
                EnterResultView();
                // The test leader reads the result in the ordinary window again.
                SetWindowFullScreen(gSession.ownerWindow, FALSE);
                // Centres the window: on a 1280 by 1024 screen its corner is at 640 - 400 = 240
                // and 512 - 300 = 212.
                MoveWindow(gSession.ownerWindow, gSession.screenWidth / 2 - kClientWidth / 2,
                           gSession.screenHeight / 2 - kClientHeight / 2, kClientWidth,
                           kClientHeight, TRUE);
            }
            break;
        case kCmdCancel:
        case kIdBack:
            if (RunSessionLogin()) {
                EndDialog(dialog, 1);
            }
            break;
        default: break;
    }
}
