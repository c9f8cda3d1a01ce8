// The frame of the result view: the viewer window inside the session dialog, the combo
// box of the five reports, the two buttons, and the scoring of the answers on entry.
#include "database/accesslog.h"
#include "database/norms.h"
#include "instrument/scoring.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/services.h"
#include "platform/window.h"
#include "printing/report_selection.h"
#include "reports/pages.h"
#include "reports/report_data.h"
#include "reports/viewer.h"
#include "session/draw_shared.h"
#include "session/module.h"
#include "session/session.h"

ScoreSet gScoreSet;

static const char kViewerClass[] = "DoViewResult";
constexpr int kViewerX = 20;
constexpr int kViewerY = 140;
constexpr int kViewerWidth = 760;
constexpr int kViewerMargin = 250;
constexpr int kButtonsAbove = 60;
constexpr int kBackX = 290;
constexpr int kPrintX = 410;
constexpr int kComboX = 21, kComboY = 100, kComboWidth = 300, kComboHeight = 250;
// The band split lies this far above the bottom of the dialog's client area.
constexpr int kBandsAbove = 80;

// Invalidates the dialog with erasing and the viewer with it: the layer repaints a child
// only when the child itself is invalid.
static void InvalidateResultView()
{
    InvalidateRect(gSession.dialogWindow, nullptr, TRUE);
    if (gSession.viewer != nullptr) {
        InvalidateRect(gSession.viewer, nullptr, TRUE);
    }
}

void EnterResultView()
{
    // The view is logged before the result is shown; a row that cannot be written has
    // shown its message, and the view opens all the same.
    DoWriteAccessLog(kLogResultViewed, gSession.personId, nullptr);
    HWND dialog = gSession.dialogWindow;
    RECT work = {0, 0, 0, 0};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    const int bottom = work.bottom;
    if (!IsWindow(gSession.viewer)) {
        gSession.viewer = CreateWindowEx(
            0, kViewerClass, "", WS_CHILD | WS_VISIBLE | WS_DLGFRAME | WS_VSCROLL | WS_TABSTOP,
            kViewerX, kViewerY, kViewerWidth, bottom - kViewerMargin, dialog,
            (HMENU)(intptr_t)kIdViewer, gModule.instance, nullptr);
    }
    char label[64];
    LoadString(gModule.instance, kStringBackLabel, label, sizeof label);
    SetDlgItemText(dialog, kIdBack, label);
    LoadString(gModule.instance, kStringPrintLabel, label, sizeof label);
    SetDlgItemText(dialog, kIdContinue, label);
    SetWindowPos(dialog, nullptr, gSession.screenWidth / 2 - kClientWidth / 2, 0, kClientWidth,
                 bottom, SWP_NOZORDER);
    ShowSessionControl(kIdBack, kBackX, bottom - kButtonsAbove, kButtonWidth, kButtonHeight);
    ShowSessionControl(kIdContinue, kPrintX, bottom - kButtonsAbove, kButtonWidth, kButtonHeight);
    SetWindowPos(GetDlgItem(dialog, kIdResultFooter), nullptr, 0, 540, kClientWidth, 60,
                 SWP_NOZORDER | SWP_HIDEWINDOW);
    ShowSessionControl(kIdReportCombo, kComboX, kComboY, kComboWidth, kComboHeight);

    OpenViewer(gSession.viewer);

    HWND combo = GetDlgItem(dialog, kIdReportCombo);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (int page = 1; page <= kViewerPages; page++) {
        LoadString(gModule.instance, (UINT)ViewerPageNameId(page), label, sizeof label);
        SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)label);
    }
    SendMessage(combo, CB_SETCURSEL, 0, 0);

    DoScore(gSession.result.answers, gSession.person.SEX, &gScoreSet, DoTScores);
    SetReportResult(&gSession.person, gSession.result.answers, &gScoreSet);

    gSession.state = ResultView;
    SetFocus(GetDlgItem(dialog, kIdContinue));
    InvalidateResultView();
}

void PaintResultView(HWND dialog)
{
    // The bands cover the whole client area, so nothing of an earlier state's page stays
    // behind the viewer.
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(dialog, &ps);
    RECT client = {0, 0, 0, 0};
    GetClientRect(dialog, &client);
    DrawResultBands(dc, client.bottom - kBandsAbove);
    DrawTitleStrip(dc);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    DrawPersonHeader(dc);
    SetBkMode(dc, oldMode);
    EndPaint(dialog, &ps);
}

// The change over time reads the other results of the ID number: that read is logged
// before it, once per result, like the view itself.
static void LogHistoryView(int page)
{
    if (page == kViewerPageChange &&
        !(gReportHistory.loaded && gReportHistory.personId == gReportResult.person.ID)) {
        DoWriteAccessLog(kLogHistoryViewed, gSession.personId, nullptr);
    }
}

void CommandResultView(WPARAM wParam)
{
    HWND dialog = gSession.dialogWindow;
    switch (LOWORD(wParam)) {
        case kCmdOk:
        case kIdContinue: DoReportSelection(dialog, gModule.controlFont); break;
        case kCmdCancel:
        case kIdBack: EndDialog(dialog, 1); break;
        case kIdReportCombo:
            if (HIWORD(wParam) == CBN_SELENDOK) {
                int index = (int)SendDlgItemMessage(dialog, kIdReportCombo, CB_GETCURSEL, 0, 0);
                LogHistoryView(index + 1);
                ChangeViewerPage(gSession.viewer, index + 1);
                InvalidateResultView();
            }
            break;
        default: break;
    }
}

void SizeResultView(int width, int height)
{
    HWND dialog = gSession.dialogWindow;
    InvalidateRect(dialog, nullptr, TRUE);
    if (IsWindow(gSession.viewer)) {
        MoveWindow(gSession.viewer, kViewerX, kViewerY, width - 40, height - kViewerMargin, TRUE);
    }
    MoveWindow(GetDlgItem(dialog, kIdBack), width / 2 + 20, height - kButtonsAbove, kButtonWidth,
               kButtonHeight, TRUE);
    MoveWindow(GetDlgItem(dialog, kIdContinue), width / 2 - 120, height - kButtonsAbove,
               kButtonWidth, kButtonHeight, TRUE);
}
