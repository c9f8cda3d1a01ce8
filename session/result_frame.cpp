// The frame of the result view: the viewer window inside the session dialog, the combo
// box of the four reports, the two buttons, and the scoring of the answers on entry.
#include "database/norms.h"
#include "instrument/scoring.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/services.h"
#include "platform/window.h"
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
constexpr int kPageLength = 30;
// The four reports in the combo box's order.
static const UINT kReportNames[] = {kStringReportProfile, kStringReportScales,
                                    kStringReportCritical, kStringReportFrequencies};

void EnterResultView()
{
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

    gSession.pageLength = kPageLength;
    gSession.scrollPos = 0;
    if (gSession.viewer != nullptr) {
        SetScrollRange(gSession.viewer, SB_VERT, 0, kPageLength, FALSE);
        SetScrollRange(gSession.viewer, SB_HORZ, 0, 0, FALSE);
        SetScrollPos(gSession.viewer, SB_VERT, 0, TRUE);
        SCROLLINFO info = {sizeof(SCROLLINFO),
                           SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                           0,
                           kPageLength - 1,
                           (UINT)kPageLength,
                           0,
                           0};
        SetScrollInfo(gSession.viewer, SB_VERT, &info, TRUE);
    }

    HWND combo = GetDlgItem(dialog, kIdReportCombo);
    SendMessage(combo, CB_RESETCONTENT, 0, 0);
    for (UINT id : kReportNames) {
        LoadString(gModule.instance, id, label, sizeof label);
        SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)label);
    }
    gSession.viewerPage = 1;
    SendMessage(combo, CB_SETCURSEL, 0, 0);

    DoScore(gSession.result.answers, gSession.person.SEX, &gScoreSet, DoTScores);

    gSession.state = ResultView;
    SetFocus(GetDlgItem(dialog, kIdContinue));
    InvalidateRect(dialog, nullptr, TRUE);
}

void PaintResultView(HWND dialog)
{
    // The viewer draws the reports; the dialog shows its grey background around it.
    PAINTSTRUCT ps;
    BeginPaint(dialog, &ps);
    EndPaint(dialog, &ps);
}

void CommandResultView(WPARAM wParam)
{
    HWND dialog = gSession.dialogWindow;
    switch (LOWORD(wParam)) {
        case kCmdOk:
        case kIdContinue:
            // The report selection and printing come with the printout.
            break;
        case kCmdCancel:
        case kIdBack: EndDialog(dialog, 1); break;
        case kIdReportCombo:
            if (HIWORD(wParam) == CBN_SELENDOK) {
                int index = (int)SendDlgItemMessage(dialog, kIdReportCombo, CB_GETCURSEL, 0, 0);
                gSession.scrollPos = 0;
                gSession.pageLength = 0;
                SetScrollPos(gSession.viewer, SB_VERT, 0, TRUE);
                gSession.viewerPage = index + 1;
                InvalidateRect(dialog, nullptr, TRUE);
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
