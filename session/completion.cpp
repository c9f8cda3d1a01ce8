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
#include "session/draw_shared.h"
#include "session/module.h"
#include "session/recovery.h"
#include "session/session.h"

constexpr UINT kMsgAllAnswered = 699;
constexpr int kFinishedTitle = 696;
constexpr int kFinishedRegistered = 697;
constexpr int kFinishedCallLeader = 698;
constexpr int kFinishedThanks = 700;
constexpr int kPageWidth = 800;
constexpr int kPageHeight = 600;
constexpr int kLeft = 50;
constexpr int kRight = 700;
constexpr int kTitleFontHeight = 21;
constexpr int kTextFontHeight = 20;
constexpr int kGap = 20;
constexpr int kContinueX = 350, kButtonsY = 537, kButtonWidth = 100, kButtonHeight = 40;

// Said instead of string 697 when the database did not take the answers.
static const char kNotStoredKept[] =
    "Svarene dine kunne ikke lagres i databasen, men de er tatt vare på og kan lagres senere.";
static const char kNotStoredLost[] = "Svarene dine kunne ikke lagres.";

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
        gSession.recoveryPath[0] = '\0';
    }
    return 0;
}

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
    if (gSession.result.resultMode != 0 && gSession.result.resultMode != 1) {
        SetScreenSaverRunning(0);
        EnterResultView();
        return;
    }
    if (ShowSessionMessage(dialog, kMsgAllAnswered, MB_OKCANCEL | MB_ICONWARNING) != IDOK) {
        InvalidateRect(dialog, nullptr, FALSE);
        return;
    }
    gSession.result.resultMode = kResultCompleted;
    if (gSession.origin == kOriginNew || gSession.origin == 1) {
        StoreNewResult();
    }
    SetScreenSaverRunning(0);
    EnterFinished();
}

void PaintFinished(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC window = BeginPaint(dialog, &ps);
    {
        ScopedMemoryDC memory(window);
        ScopedSelectObject bitmap(memory.dc,
                                  CreateCompatibleBitmap(window, kPageWidth, kPageHeight), true);
        ScopedSelectObject pen(memory.dc, GetStockObject(NULL_PEN));
        FillSolid(memory.dc, 0, 0, kPageWidth, kPageHeight, kColourBeige);
        FillSolid(memory.dc, 15, 35, 785, 526, kColourWhite);
        FillSolid(memory.dc, 20, 40, 780, 521, kColourLightBlue);
        DrawTitleStrip(memory.dc);
        CopyPageToWindow(window, memory.dc);
    }
    HPALETTE previousPalette = nullptr;
    if (gSession.paletteMode) {
        previousPalette = SelectPalette(window, gSession.palette, FALSE);
        RealizePalette(window);
    }
    SetBkMode(window, TRANSPARENT);
    SetTextColor(window, kColourBlack);
    int y = 0;
    {
        ScopedSelectObject font(window, MakeArialFont(kTitleFontHeight, FW_BOLD), true);
        y = LayoutString(window, 50, kFinishedTitle, kLeft, kRight, 1);
    }
    {
        ScopedSelectObject font(window, MakeArialFont(kTextFontHeight, FW_NORMAL), true);
        if (gSession.storeFailed) {
            const char* said = gSession.recoveryPath[0] != '\0' ? kNotStoredKept : kNotStoredLost;
            y = LayoutParagraph(window, y + kGap, said, kLeft, kRight, 1, 0);
        } else {
            y = LayoutString(window, y + kGap, kFinishedRegistered, kLeft, kRight, 1);
        }
        y = LayoutString(window, y + kGap, kFinishedCallLeader, kLeft, kRight, 1);
        LayoutString(window, y + kGap, kFinishedThanks, kLeft, kRight, 1);
    }
    if (previousPalette != nullptr) {
        SelectPalette(window, previousPalette, FALSE);
    }
    EndPaint(dialog, &ps);
}

void CommandFinished(WPARAM wParam)
{
    HWND dialog = gSession.dialogWindow;
    switch (wParam) {
        case kIdContinue:
            if (RunSessionLogin()) {
                SetScreenSaverRunning(0);
                EnterResultView();
                MoveWindow(gSession.ownerWindow, gSession.screenWidth / 2 - 400,
                           gSession.screenHeight / 2 - 300, 800, 600, TRUE);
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
