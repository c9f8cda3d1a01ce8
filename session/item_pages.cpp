// The item pages: one item at a time between its greyed neighbours, answered by a click
// on one of five boxes or by a digit key, with the navigation images beside it.
#include <cstdio>
#include <cstring>

#include "platform/accessible.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "session/draw_shared.h"
#include "session/module.h"
#include "session/session.h"

constexpr int kLastItem = 90;
constexpr int kBlockHeight = 140;
constexpr int kTextFontHeight = 18;
constexpr int kLabelFontHeight = 16;
constexpr int kStemLeft = 70;
constexpr int kStemRightItems = 550;
constexpr int kStemRightInstructions = 650;
constexpr int kNumberRight = 90;
constexpr int kNumberGap = 5;
constexpr int kTextLeft = 100;
constexpr int kTextRight = 550;
constexpr int kLabelDown = 2;
constexpr int kBoxDown = 25;
constexpr int kBoxSpan = 23;     // right and bottom of a hit rectangle on the item pages
constexpr int kExampleSpan = 24; // the example's
constexpr int kHitRightSlack = 15;
constexpr int kHitAbove = 2;
constexpr int kKeyClickRight = 11; // where an answer key "clicks" inside its box

static const int kLabelCentres[kAnswerCount] = {112, 192, 282, 372, 462};
static const int kBoxLefts[kAnswerCount] = {100, 180, 270, 360, 450};
static const int kExampleLabelCentres[kAnswerCount] = {102, 192, 282, 372, 462};
static const int kExampleBoxLefts[kAnswerCount] = {90, 180, 270, 360, 450};

// The three item blocks and the current item's band.
constexpr int kPreviousY = 37, kCurrentY = 217, kNextY = 397;

// The navigation column: the three images, their pressed forms and their rows.
constexpr int kNavX = 610;
struct NavImage {
    int top, bottom; // the rows a click hits, inclusive
    int image, pressed;
};
static const NavImage kNavBack = {225, 268, kBitmapBack, kBitmapBackPressed};
static const NavImage kNavHelp = {278, 321, kBitmapHelp, kBitmapHelpPressed};
static const NavImage kNavNext = {330, 373, kBitmapNext, kBitmapNextPressed};
constexpr int kNavWait = 100;
constexpr int kAnswerWait = 300;

// Draws one item block; with drawRow the answer row (or the example's row) as well.
static int DrawBlock(HDC dc, int y, int item, int drawTexts, int grey, int drawRow)
{
    const bool example = item == kStringExampleItem;
    // The greyed neighbours are context for the eye; a reader hears the current item only.
    const BOOL wasReadable = SetTextReadable(dc, grey ? FALSE : TRUE);
    COLORREF previousColour = SetTextColor(dc, grey ? kColourGreyText : kColourBlack);
    UINT previousAlign = SetTextAlign(dc, TA_LEFT | TA_TOP);
    int textY = 0;
    {
        ScopedSelectObject font(dc, MakeArialFont(kTextFontHeight, FW_NORMAL), true);
        int stemRight = gSession.state == Instructions ? kStemRightInstructions : kStemRightItems;
        textY =
            LayoutString(dc, y, kStringQuestionStem, kStemLeft, stemRight, drawTexts) + kNumberGap;
    }
    if (drawTexts) {
        ScopedSelectObject font(dc, MakeArialFont(kTextFontHeight, FW_BOLD), true);
        char number[16];
        if (example) {
            std::snprintf(number, sizeof number, "A");
        } else {
            std::snprintf(number, sizeof number, "%d.", item);
        }
        SetTextAlign(dc, TA_RIGHT | TA_TOP);
        TextOut(dc, kNumberRight, textY, number, (int)std::strlen(number));
        SetTextAlign(dc, TA_LEFT | TA_TOP);
    }
    int rowY = 0;
    {
        ScopedSelectObject font(dc, MakeArialFont(kTextFontHeight, FW_NORMAL), true);
        rowY = LayoutString(dc, textY, item, kTextLeft, kTextRight, drawTexts);
    }
    SetTextColor(dc, kColourBlack);
    SetTextAlign(dc, previousAlign);
    if (drawRow) {
        if (example) {
            DrawExampleRow(dc, rowY);
        } else {
            DrawAnswerRow(dc, rowY, item, item >= 1, grey);
        }
    }
    SetTextColor(dc, previousColour);
    SetTextReadable(dc, wasReadable);
    return y + kBlockHeight;
}

int DrawItemBlock(HDC dc, int y, int item, int drawTexts, int grey)
{
    return DrawBlock(dc, y, item, drawTexts, grey, 1);
}

// The five labels of an answer row, centred on `centres`, read out as a list whose
// chosen entry is `answer` ('0' to '4'; any other: none).
static void DrawAnswerLabels(HDC dc, int y, const int* centres, int grey, char answer)
{
    ScopedSelectObject font(dc, MakeArialFont(kLabelFontHeight, FW_NORMAL), true);
    COLORREF previousColour = SetTextColor(dc, grey ? kColourGreyText : kColourBlack);
    UINT previousAlign = SetTextAlign(dc, TA_CENTER | TA_TOP);
    char label[256];
    for (int k = 0; k < kAnswerCount; k++) {
        int length =
            LoadString(gModule.instance, (UINT)(kStringFirstAnswerLabel + k), label, sizeof label);
        TextOut(dc, centres[k], y + kLabelDown, label, length);
    }
    const RECT row = {0, y, kClientWidth, y + kBoxDown};
    MarkTextList(dc, &row, answer >= '0' && answer <= '4' ? answer - '0' : -1);
    SetTextAlign(dc, previousAlign);
    SetTextColor(dc, previousColour);
}

void DrawAnswerRow(HDC dc, int y, int item, int drawBoxes, int grey)
{
    const int slot = item < 1 ? 1 : item;
    const char answer = item >= 1 && item <= kLastItem ? gSession.result.answers[item] : '9';
    DrawAnswerLabels(dc, y, kLabelCentres, grey, answer);
    for (int k = 0; k < kAnswerCount; k++) {
        const int left = kBoxLefts[k];
        const int top = y + kBoxDown;
        if (drawBoxes) {
            bool ticked = answer == (char)('0' + k);
            int image = grey ? (ticked ? kBitmapBoxGreyTicked : kBitmapBoxGreyEmpty)
                             : (ticked ? kBitmapBoxTicked : kBitmapBoxEmpty);
            DrawBitmapAt(dc, image, left, top);
        }
        if (slot < kHitSlots) {
            gSession.hit[k][slot] = RECT{left, top, left + kBoxSpan, top + kBoxSpan};
        }
    }
}

void DrawExampleRow(HDC dc, int y)
{
    DrawAnswerLabels(dc, y, kExampleLabelCentres, 0, gSession.exampleAnswers[1]);
    for (int k = 0; k < kAnswerCount; k++) {
        const int left = kExampleBoxLefts[k];
        const int top = y + kBoxDown;
        bool ticked = gSession.exampleAnswers[1] == (char)('0' + k);
        DrawBitmapAt(dc, ticked ? kBitmapBoxTicked : kBitmapBoxEmpty, left, top);
        gSession.hit[k][1] = RECT{left, top, left + kExampleSpan, top + kExampleSpan};
    }
}

void PaintItemPages(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC window = BeginPaint(dialog, &ps);
    {
        ScopedMemoryDC memory(window);
        ScopedSelectObject bitmap(
            memory.dc, CreateCompatibleBitmap(window, kClientWidth, kClientHeight), true);
        DrawSessionPageFrame(memory.dc, kFrameItemPages);
        gSession.currentItem = gSession.requestedItem;
        const int current = gSession.currentItem;
        SetBkMode(memory.dc, TRANSPARENT);
        if (current - 1 >= 1) {
            DrawBlock(memory.dc, kPreviousY, current - 1, 1, 1, 1);
        }
        DrawBlock(memory.dc, kCurrentY, current, 0, 0, 1);
        if (current + 1 <= kLastItem) {
            DrawBlock(memory.dc, kNextY, current + 1, 1, 1, 1);
        }
        DrawBitmapAt(memory.dc, kNavBack.image, kNavX, kNavBack.top);
        DrawBitmapAt(memory.dc, kNavHelp.image, kNavX, kNavHelp.top);
        DrawBitmapAt(memory.dc, kNavNext.image, kNavX, kNavNext.top);
        CopyPageToWindow(window, memory.dc);
    }
    // The current item's texts go straight onto the window, in black.
    {
        ScopedSelectPalette palette(window, SessionPalette());
        SetBkMode(window, TRANSPARENT);
        DrawBlock(window, kCurrentY, gSession.currentItem, 1, 0, 0);
    }
    EndPaint(dialog, &ps);
}

// Shows the pressed form of a navigation image on the window at once.
static void PressNavImage(const NavImage& nav)
{
    SessionWindowDC window;
    DrawBitmapAt(window.dc, nav.pressed, kNavX, nav.top);
}

static void ClickNavigation(int y)
{
    HWND dialog = gSession.dialogWindow;
    if (y >= kNavBack.top && y <= kNavBack.bottom) {
        PressNavImage(kNavBack);
        SessionWait(kNavWait);
        if (gSession.currentItem > 1) {
            gSession.requestedItem = gSession.currentItem - 1;
            InvalidateRect(dialog, nullptr, FALSE);
        } else {
            SendMessage(dialog, WM_COMMAND, kCmdCancel, 0);
        }
    } else if (y >= kNavHelp.top && y <= kNavHelp.bottom) {
        PressNavImage(kNavHelp);
        SessionWait(kNavWait);
        SendMessage(dialog, WM_COMMAND, kIdHelp, 0);
    } else if (y >= kNavNext.top && y <= kNavNext.bottom) {
        PressNavImage(kNavNext);
        if (gSession.currentItem < kLastItem) {
            gSession.requestedItem = gSession.currentItem + 1;
            SessionWait(kNavWait);
            InvalidateRect(dialog, nullptr, FALSE);
        } else {
            SendMessage(dialog, WM_COMMAND, kIdContinue, 0);
        }
    }
}

// The answer whose box of the current item a click at (x, y) hits, or -1.
static int HitAnswer(int x, int y)
{
    const int slot = gSession.currentItem;
    if (slot < 1 || slot >= kHitSlots) {
        return -1;
    }
    for (int k = 0; k < kAnswerCount; k++) {
        const RECT& r = gSession.hit[k][slot];
        if (x >= r.left && x <= r.right + kHitRightSlack && y >= r.top - kHitAbove &&
            y <= r.bottom - kHitAbove) {
            return k;
        }
    }
    return -1;
}

static void AnswerCurrentItem(int k)
{
    HWND dialog = gSession.dialogWindow;
    const int current = gSession.currentItem;
    gSession.result.answers[current] = (char)('0' + k);
    if (current >= gSession.result.questionNumber) {
        gSession.result.questionNumber = current;
    }
    {
        SessionWindowDC window;
        SetBkMode(window.dc, TRANSPARENT);
        DrawAnswerRow(window.dc, gSession.hit[k][current].top - kBoxDown, current, 1, 0);
    }
    if (current == kLastItem) {
        SendMessage(dialog, WM_COMMAND, kIdContinue, 0);
    } else {
        gSession.requestedItem = current + 1;
    }
    SessionWait(kAnswerWait);
    InvalidateRect(dialog, nullptr, FALSE);
}

void ClickItemPages(int x, int y)
{
    if (x >= kNavX) {
        ClickNavigation(y);
        return;
    }
    // An answer belongs to the item the person saw: while another item is about to be
    // shown, a click or key queued behind the last answer is not for the item on screen.
    if (gSession.requestedItem != gSession.currentItem) {
        return;
    }
    int k = HitAnswer(x, y);
    if (k >= 0) {
        AnswerCurrentItem(k);
    }
}

void CommandItemPages(WPARAM wParam)
{
    HWND dialog = gSession.dialogWindow;
    int k = AnswerOfCommand(wParam);
    if (k >= 0) {
        // A key answers like a click just inside the top of its box.
        const int slot = gSession.currentItem;
        if (gSession.result.resultMode != kResultCompleted && slot >= 1 && slot < kHitSlots) {
            const RECT& r = gSession.hit[k][slot];
            ClickItemPages(r.left + kKeyClickRight, r.top - 1);
        }
        return;
    }
    switch (wParam) {
        case kCmdCancel:
        case kIdBack:
            if (gSession.currentItem > 1) {
                // Two quick backs before a repaint never go below the first item.
                gSession.requestedItem =
                    gSession.requestedItem > 1 ? gSession.requestedItem - 1 : 1;
                InvalidateRect(dialog, nullptr, FALSE);
            } else {
                gSession.instructionPage = kPageReturnFromItems;
                SetScreenSaverRunning(0);
                gSession.requestedItem = 1;
                EnterInstructions();
            }
            break;
        case kIdHelp:
            SetScreenSaverRunning(0);
            EnterInstructions();
            break;
        case kIdContinue:
        case kIdHiddenContinue:
            if (gSession.currentItem < kLastItem) {
                gSession.requestedItem = gSession.currentItem + 1;
                InvalidateRect(dialog, nullptr, FALSE);
            } else {
                CompleteItemPages();
            }
            break;
        default: break;
    }
}
