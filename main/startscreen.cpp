// The start screen: the picture, the notice paragraph with the version text, and the
// buttons to a new test, to the previous tests and out of the program.
#include "main/program.h"

#include <cstdio>
#include <cstring>

#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/services.h"
#include "platform/window.h"
#include "support/ostrav_brennik_zadov.h"

constexpr int kButtonWidth = 130;
constexpr int kButtonHeight = 40;
constexpr int kButtonX = 38;
constexpr int kNoticeFontHeight = 12;
constexpr int kNoticeTop = 500;
constexpr int kNoticeLeft = 230;
constexpr int kNoticeRight = 550;
// The notice (2047 characters), the date and version, ". " and the credit (95
// characters), in UTF-8.
constexpr int kNoticeBytes = 4 * (2047 + 32 + 2 + 95) + 1;

void ShowStartScreen(HWND hwnd)
{
    gProgram.screenState = kScreenStart;
    DoCenterMainWindow();
    DoPlaceButton(kButtonMain, kStringNewTest, kButtonX, 280, kButtonWidth, kButtonHeight);
    DoPlaceButton(kButtonPreviousTests, kStringPreviousTests, kButtonX, 330, kButtonWidth,
                  kButtonHeight);
    DoPlaceButton(kButtonQuit, kStringQuit, kButtonX, 430, kButtonWidth, kButtonHeight);
    RECT all = {0, 0, kClientWidth, kClientHeight};
    InvalidateRect(hwnd, &all, TRUE);
}

// The notice text, the build date and the support library's version, ". " and the
// credit line.
static void BuildNotice(char* out, int size)
{
    char notice[4 * 2047 + 1];
    char credit[4 * 95 + 1];
    char date[16] = "";
    DoLoadString(kStringNotice, notice, (int)sizeof notice);
    DoLoadString(kStringCredit, credit, (int)sizeof credit);
    FormatBuildDate(__DATE__, date, sizeof date);
    snprintf(out, (size_t)size, "%s%s/%d. %s", notice, date, (int)cDoDllVersion(), credit);
}

void StartScreenPaint(HDC dc)
{
    SetBkMode(dc, TRANSPARENT);
    DrawBitmap(dc, 0, 0, kBitmapStartPicture);
    ScopedSelectObject font(dc,
                            CreateFont(kNoticeFontHeight, 0, 0, 0, FW_DONTCARE, 0, 0, 0,
                                       DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                       DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial"),
                            true);
    TEXTMETRIC metrics = {};
    GetTextMetrics(dc, &metrics);
    char paragraph[kNoticeBytes];
    BuildNotice(paragraph, (int)sizeof paragraph);
    SetTextColor(dc, kColourWhite);
    // The character height: the cell without its internal leading.
    DrawWrappedText(dc, 0, metrics.tmHeight - metrics.tmInternalLeading, kNoticeTop, paragraph,
                    kNoticeLeft, kNoticeRight);
}

void StartScreenCommand(int id)
{
    switch (id) {
        case kCmdNewTest:
        case kButtonMain:
            DoHideButtons();
            ResetCurrentPerson();
            OpenBackgroundForm(gProgram.mainWindow);
            break;
        case kCmdPreviousTests:
        case kButtonPreviousTests:
            DoHideButtons();
            OpenPreviousTests(gProgram.mainWindow);
            break;
        case kButtonQuit:
        case kCmdQuit:
        case kCmdEscape: DestroyWindow(gProgram.mainWindow); break;
    }
}
