// The two instruction pages: how to answer, with an example item to try on the first,
// and the way the answering goes on the second.
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam.h"
#include "session/draw_shared.h"
#include "session/module.h"
#include "session/session.h"

// Paints the instruction pages and handles their clicks and commands; gSession.instructionPage
// selects the page. Painting page one also records the example's answer boxes in slot 1 of
// gSession.hit, and clicks are tested against those rectangles, so painting has to come first. An
// answer key becomes a click on its box. Continue leads through page two to the item pages; back
// returns to page one and, from there, ends the dialog after a login.
constexpr int kFontHeight = 20;
constexpr int kLeft = 70;
constexpr int kRight = 700;
constexpr int kAnswerWait = 300;
// Must equal the distance from the top of the example row to its boxes, because a click subtracts
// it from a box's top to find the row again.
constexpr int kBoxDown = 25;
constexpr int kExampleRightSlack = 5;
constexpr int kKeyClickRight = 11;

static void DrawPageOne(HDC dc, HFONT regular, HFONT bold)
{
    SelectObject(dc, bold);
    int y = LayoutString(dc, 50, kStringInstructionTitle, kLeft, kRight, 1);
    SelectObject(dc, regular);
    y = LayoutString(dc, y + 10, kStringInstructionText, kLeft, kRight, 1);
    SelectObject(dc, bold);
    y = LayoutString(dc, y + 20, kStringExampleTitle, kLeft, kRight, 1);
    SelectObject(dc, regular);
    // The y returned lies a fixed 140 below the one passed in, however long the item's text is.
    y = DrawItemBlock(dc, y + 10, kStringExampleItem, 1, 0);
    LayoutString(dc, y, kStringInstructionFirstEmpty, kLeft, kRight, 1);
}

static void DrawPageTwo(HDC dc, HFONT regular, HFONT bold)
{
    SelectObject(dc, regular);
    int y = LayoutString(dc, 60, kStringNextComesItself, kLeft, kRight, 1);
    y = LayoutString(dc, y + 10, kStringBackImageLeads, kLeft, kRight, 1);
    // The image does not move y on; the next text starts 80 below y, which leaves 70 for the image
    // placed at y + 10.
    DrawBitmapAt(dc, kBitmapBack, kLeft, y + 10);
    SelectObject(dc, bold);
    int below = LayoutString(dc, y + 80, kStringInstructionSecondEmpty, kLeft, kRight, 1);
    SelectObject(dc, regular);
    LayoutString(dc, below + 10, kStringContinueStarts, kLeft, kRight, 1);
}

void PaintInstructions(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC window = BeginPaint(dialog, &ps);
    CopySessionPageFrame(window, kFrameInstructions);
    {
        ScopedSelectPalette palette(window, SessionPalette());
        {
            ScopedGdiObject regular(MakeArialFont(kFontHeight, FW_NORMAL));
            ScopedGdiObject bold(MakeArialFont(kFontHeight, FW_BOLD));
            HFONT previousFont = SelectObject(window, regular.object);
            SetBkMode(window, TRANSPARENT);
            SetTextColor(window, kColourBlack);
            if (gSession.instructionPage == 2) {
                DrawPageTwo(window, regular.object, bold.object);
            } else {
                DrawPageOne(window, regular.object, bold.object);
            }
            // The page routines leave one of their own fonts selected, so the previous font goes
            // back before this block ends and both are released.
            SelectObject(window, previousFont);
        }
    }
    EndPaint(dialog, &ps);
}

void ClickInstructions(int x, int y)
{
    if (gSession.instructionPage != 1 || x >= 610) {
        return;
    }
    for (int k = 0; k < kAnswerCount; k++) {
        const RECT& r = gSession.hit[k][1];
        // Edges count as hits, with 5 more on the right: the first box runs from 90 to 114 and
        // accepts x from 90 to 119.
        if (x >= r.left && x <= r.right + kExampleRightSlack && y >= r.top && y <= r.bottom) {
            gSession.exampleAnswers[1] = (char)('0' + k);
            {
                SessionWindowDC window;
                SetBkMode(window.dc, TRANSPARENT);
                // Redraws all five boxes, so an earlier tick disappears at once, before the wait
                // and the full repaint.
                DrawExampleRow(window.dc, r.top - kBoxDown);
            }
            SessionWait(kAnswerWait);
            InvalidateRect(gSession.dialogWindow, nullptr, FALSE);
            return;
        }
    }
}

// The example has been tried, or the result is a completed one.
static int ExampleTried()
{
    if (gSession.result.resultMode == kResultCompleted || gSession.exampleAnswers[1] != '9') {
        return 1;
    }
    ShowSessionMessage(gSession.dialogWindow, kStringTryExample, MB_OK);
    return 0;
}

void CommandInstructions(WPARAM wParam)
{
    HWND dialog = gSession.dialogWindow;
    int k = AnswerOfCommand(wParam);
    // On page two an answer key is still used up here, but the click it becomes is ignored.
    if (k >= 0) {
        const RECT& r = gSession.hit[k][1];
        ClickInstructions(r.left + kKeyClickRight, r.top + 1);
        return;
    }
    switch (wParam) {
        case kCmdCancel:
        case kIdBack:
            if (gSession.instructionPage == 2) {
                gSession.instructionPage = 1;
                InvalidateRect(dialog, nullptr, FALSE);
            } else if (RunSessionLogin()) {
                // The test is abandoned; nothing is stored.
                EndDialog(dialog, 0);
            }
            break;
        case kIdContinue:
            if (gSession.instructionPage == 2) {
                EnterItemPages();
            } else if (ExampleTried()) {
                gSession.instructionPage = 2;
                InvalidateRect(dialog, nullptr, FALSE);
            }
            break;
        default: break;
    }
}
