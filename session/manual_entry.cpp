// The state in which the test leader types a filled-in paper form into the grid: the
// page, marks by click or key, the cursor keys, and leaving with or without storing.
#include <cstdio>
#include <cstring>

#include "platform/accessible.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/seam.h"
#include "platform/window.h"
#include "session/draw_shared.h"
#include "session/manual_entry.h"
#include "session/module.h"
#include "session/session.h"

constexpr int kGridWidth = 777;
constexpr int kGridHeight = 550;
constexpr int kLastItem = 90;
constexpr int kItemsPerColumn = 18;
constexpr int kFontHeight = 15;
constexpr int kTextLeft = 150;
constexpr int kRulesY = 10, kRulesRight = 770;
constexpr int kTrailerY = 525, kTrailerRight = 700;
constexpr int kFirstColumnX = 150, kColumnStep = 123;
constexpr int kFirstRowY = 70;
constexpr int kNumberDown = 15;
constexpr int kRowLeft = 2, kRowDown = 5;
constexpr int kBoxSize = 20, kBoxStep = 19;
constexpr int kContinueY = 482, kBackY = 532, kButtonX = 17;
// Click zones, in window coordinates relative to box 0 of an item in grid coordinates.
constexpr int kNumberZoneLeft = -20, kNumberZoneRight = 10;
constexpr int kBoxZoneShift = 10;
constexpr int kZoneDown = 30;
// Where a key "clicks": inside box k, or on the number for Space.
constexpr int kKeyClickX = 11, kKeyClickStep = 20, kKeyClickDown = 31;
constexpr int kSpaceClickX = -11;

static const int kPlainBoxes[kAnswerCount] = {kBitmapDigit0, kBitmapDigit1, kBitmapDigit2,
                                              kBitmapDigit3, kBitmapDigit4};
static const int kCrossedBoxes[kAnswerCount] = {kBitmapDigitCrossed0, kBitmapDigitCrossed1,
                                                kBitmapDigitCrossed2, kBitmapDigitCrossed3,
                                                kBitmapDigitCrossed4};

// The page and the grid area that a repaint composes off screen, kept while the grid
// is shown so that a repaint does not allocate and clear them each time.
// The digit boxes are kept selected into memory device contexts as well: a repaint
// draws 450 of them.
struct KeptBox {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};
struct EntryPageState {
    HBITMAP page;
    HBITMAP grid;
    int drawn; // 1 once the grid was painted, so that the hit rectangles are its own
    KeptBox plain[kAnswerCount];
    KeptBox crossed[kAnswerCount];
};
static EntryPageState gEntryPage;

static void KeepBox(int id, KeptBox* box)
{
    box->bitmap = LoadBitmap(gModule.instance, (UINT)id);
    box->dc = box->bitmap != nullptr ? CreateCompatibleDC(nullptr) : nullptr;
    box->previous = box->dc != nullptr ? SelectObject(box->dc, box->bitmap) : nullptr;
}

static void ReleaseBox(KeptBox* box)
{
    if (box->dc != nullptr) {
        if (box->previous != nullptr) {
            SelectObject(box->dc, box->previous);
        }
        DeleteDC(box->dc);
    }
    if (box->bitmap != nullptr) {
        DeleteObject(box->bitmap);
    }
    *box = KeptBox{};
}

static void ReleaseEntryPage()
{
    if (gEntryPage.page != nullptr) {
        DeleteObject(gEntryPage.page);
    }
    if (gEntryPage.grid != nullptr) {
        DeleteObject(gEntryPage.grid);
    }
    for (int k = 0; k < kAnswerCount; k++) {
        ReleaseBox(&gEntryPage.plain[k]);
        ReleaseBox(&gEntryPage.crossed[k]);
    }
    gEntryPage = EntryPageState{};
}

// Everything the grid holds while it is shown goes when it is left.
static void LeaveManualEntry()
{
    ReleaseEntryBitmaps();
    ReleaseEntryPage();
}

int DrawEntryRow(HDC dc, const char* answers, int y, int x, int item, int record)
{
    const char answer = item >= 1 && item <= kLastItem ? answers[item] : '9';
    for (int k = 0; k < kAnswerCount; k++) {
        const int left = x + kBoxStep * k;
        const bool crossed = answer == (char)('0' + k);
        const KeptBox& box = crossed ? gEntryPage.crossed[k] : gEntryPage.plain[k];
        if (box.dc != nullptr) {
            BitBlt(dc, left, y, kBoxSize, kBoxSize, box.dc, 0, 0, SRCCOPY);
        } else {
            DrawBitmapAt(dc, crossed ? kCrossedBoxes[k] : kPlainBoxes[k], left, y);
        }
        if (record && item >= 1 && item < kHitSlots) {
            gSession.hit[k][item] = RECT{left, y, left + kBoxSize, y + kBoxSize};
        }
    }
    return y + kBoxSize;
}

void EnterManualEntry()
{
    LeaveManualEntry();
    CreateEntryBitmaps();
    for (int k = 0; k < kAnswerCount; k++) {
        KeepBox(kPlainBoxes[k], &gEntryPage.plain[k]);
        KeepBox(kCrossedBoxes[k], &gEntryPage.crossed[k]);
    }
    HideSessionButtons();
    ShowSessionControl(kIdContinue, kButtonX, kContinueY, kButtonWidth, kButtonHeight);
    ShowSessionControl(kIdBack, kButtonX, kBackY, kButtonWidth, kButtonHeight);
    gSession.state = ManualEntry;
    gSession.instructionPage = 1;
    gSession.entryCursor = 1;
    gSession.itemCount = kLastItem;
    gSession.result.questionNumber = 0;
    SetFocus(GetDlgItem(gSession.dialogWindow, kIdContinue));
    InvalidateRect(gSession.dialogWindow, nullptr, TRUE);
}

// The boxes of `item`, whose marks are pictures, read out as its number and answer
// ("12. 3 Ganske mye", or "12." unanswered), at the item's place shifted by (dx, dy).
static void ReadOutRow(HDC dc, int dx, int dy, int item)
{
    char text[320];
    int length = std::snprintf(text, sizeof text, "%d.", item);
    const char answer = gSession.result.answers[item];
    if (answer >= '0' && answer <= '4') {
        char label[256];
        LoadString(gModule.instance, (UINT)(kStringFirstAnswerLabel + (answer - '0')), label,
                   sizeof label);
        std::snprintf(text + length, sizeof text - (size_t)length, " %c %s", answer, label);
    }
    const RECT& box = gSession.hit[0][item];
    const RECT row = {box.left + dx, box.top + dy, box.left + dx + kEntryRowWidth,
                      box.top + dy + kEntryRowHeight};
    SetPictureText(dc, &row, text);
}

// The rows of the grid, shifted by (dx, dy), read out as one list in item order whose
// chosen entry is the cursor's item. Drawing over a row ends the list, so it is marked
// again after every change.
static void MarkEntryList(HDC dc, int dx, int dy)
{
    const RECT rows = {dx, kFirstRowY + dy, kGridWidth + dx, kTrailerY + dy};
    MarkTextList(dc, &rows, gSession.entryCursor - 1);
}

// The numbers, the boxes (recorded in the hit rectangles), the cursor and the texts of
// the grid, in grid coordinates.
static void DrawGridContent(HDC dc)
{
    ScopedSelectObject font(dc, MakeArialFont(kFontHeight, FW_NORMAL), true);
    SetTextColor(dc, kColourBlack);
    LayoutString(dc, kRulesY, kStringEntryRules, kTextLeft, kRulesRight, 1);
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    const int h = tm.tmHeight + tm.tmExternalLeading;
    int columnX = kFirstColumnX;
    int rowY = kFirstRowY;
    const UINT previousAlign = SetTextAlign(dc, TA_RIGHT | TA_TOP);
    // The numbers are read out with their rows.
    const BOOL wasReadable = SetTextReadable(dc, FALSE);
    for (int item = 1; item <= gSession.itemCount && item <= kLastItem; item++) {
        char number[16];
        const int length = std::snprintf(number, sizeof number, "%d", item);
        TextOut(dc, columnX, rowY - h / 2 + kNumberDown, number, length);
        rowY =
            DrawEntryRow(dc, gSession.result.answers, rowY + kRowDown, columnX + kRowLeft, item, 1);
        if (item % kItemsPerColumn == 0) {
            columnX += kColumnStep;
            rowY = kFirstRowY;
        }
    }
    SetTextReadable(dc, wasReadable);
    SetTextAlign(dc, previousAlign);
    const RECT& cursor = gSession.hit[0][gSession.entryCursor];
    ShowEntryCursor(dc, cursor.left, cursor.top, 1);
    for (int item = 1; item <= gSession.itemCount && item <= kLastItem; item++) {
        ReadOutRow(dc, 0, 0, item);
    }
    MarkEntryList(dc, 0, 0);
    LayoutString(dc, kTrailerY, kStringEntryTrailer, kTextLeft, kTrailerRight, 1);
}

void PaintManualEntry(HWND dialog)
{
    PAINTSTRUCT ps;
    HDC window = BeginPaint(dialog, &ps);
    if (gEntryPage.page == nullptr) {
        gEntryPage.page = CreateCompatibleBitmap(window, kClientWidth, kClientHeight);
    }
    if (gEntryPage.grid == nullptr) {
        gEntryPage.grid = CreateCompatibleBitmap(window, kGridWidth, kGridHeight);
    }
    {
        ScopedMemoryDC page(window);
        ScopedSelectObject pageBitmap(page.dc, gEntryPage.page);
        DrawSessionPageFrame(page.dc, kFrameManualEntry);
        if (gSession.instructionPage == 1) {
            ScopedMemoryDC grid(window);
            ScopedSelectObject gridBitmap(grid.dc, gEntryPage.grid);
            {
                ScopedSelectObject brush(grid.dc, CreateSolidBrush(kColourLightBlue), true);
                Rectangle(grid.dc, 0, 0, kGridWidth, kGridHeight);
            }
            SetBkMode(grid.dc, TRANSPARENT);
            DrawGridContent(grid.dc);
            gEntryPage.drawn = 1;
            BitBlt(page.dc, kEntryGridX, kEntryGridY, kGridWidth, kGridHeight, grid.dc, 0, 0,
                   SRCCOPY);
        }
        CopyPageToWindow(window, page.dc);
    }
    EndPaint(dialog, &ps);
}

// The cursor on or off at `item`'s boxes on the window.
static void ShowCursorAt(HDC window, int item, int on)
{
    const RECT& box = gSession.hit[0][item];
    ShowEntryCursor(window, box.left + kEntryGridX, box.top + kEntryGridY, on);
}

// Marks `item` with `mark`, moves the cursor to the item after it and redraws only what
// changed, straight onto the window.
static void MarkItem(int item, char mark)
{
    const int oldCursor = gSession.entryCursor;
    gSession.result.answers[item] = mark;
    gSession.entryCursor = item == kLastItem ? 1 : item + 1;
    SessionWindowDC window;
    const RECT& box = gSession.hit[0][item];
    DrawEntryRow(window.dc, gSession.result.answers, box.top + kEntryGridY, box.left + kEntryGridX,
                 item, 0);
    // A cursor on the marked item itself went with the redraw of its boxes.
    if (oldCursor != item) {
        ShowCursorAt(window.dc, oldCursor, 0);
        ReadOutRow(window.dc, kEntryGridX, kEntryGridY, oldCursor);
    }
    ShowCursorAt(window.dc, gSession.entryCursor, 1);
    ReadOutRow(window.dc, kEntryGridX, kEntryGridY, item);
    ReadOutRow(window.dc, kEntryGridX, kEntryGridY, gSession.entryCursor);
    MarkEntryList(window.dc, kEntryGridX, kEntryGridY);
}

// A click or key that comes before the first paint of the grid would find the hit
// rectangles of the page shown before; the grid is painted first.
static void EnsureGridDrawn()
{
    if (!gEntryPage.drawn) {
        UpdateWindow(gSession.dialogWindow);
    }
}

void ClickManualEntry(int x, int y)
{
    EnsureGridDrawn();
    for (int item = 1; item <= kLastItem; item++) {
        const RECT& first = gSession.hit[0][item];
        if (y < first.top + kZoneDown || y > first.bottom + kZoneDown) {
            continue;
        }
        if (x > first.left + kNumberZoneLeft && x < first.left + kNumberZoneRight) {
            MarkItem(item, '9');
        }
        // Every box zone that holds the point takes effect, so where two zones overlap
        // the right-hand box wins.
        for (int k = 0; k < kAnswerCount; k++) {
            const RECT& box = gSession.hit[k][item];
            if (x >= box.left + kBoxZoneShift && x <= box.right + kBoxZoneShift) {
                MarkItem(item, (char)('0' + k));
            }
        }
    }
}

// Moves the cursor by `step` (1 or -1), round from 90 to 1 and back.
static void MoveCursor(int step)
{
    SessionWindowDC window;
    ShowCursorAt(window.dc, gSession.entryCursor, 0);
    int next = gSession.entryCursor + step;
    if (next > kLastItem) {
        next = 1;
    } else if (next < 1) {
        next = kLastItem;
    }
    const int previous = gSession.entryCursor;
    gSession.entryCursor = next;
    ShowCursorAt(window.dc, next, 1);
    ReadOutRow(window.dc, kEntryGridX, kEntryGridY, previous);
    ReadOutRow(window.dc, kEntryGridX, kEntryGridY, next);
    MarkEntryList(window.dc, kEntryGridX, kEntryGridY);
}

// Tells the test leader, after the database's own message, that the typed answers were
// not stored and where they were kept instead, so that they can be stored later.
static void TellStoreFailed()
{
    char format[1024];
    char text[sizeof gSession.recoveryPath + sizeof format];
    if (gSession.recoveryPath[0] != '\0') {
        LoadString(gModule.instance, kStringEntryNotStoredKept, format, sizeof format);
        std::snprintf(text, sizeof text, format, gSession.recoveryPath);
    } else {
        LoadString(gModule.instance, kStringEntryNotStoredLost, text, sizeof text);
    }
    MessageBox(gSession.dialogWindow, text, kCaption, MB_OK | MB_ICONWARNING);
}

// "&Fortsett": once confirmed, a new result is stored and shown; a stored result is
// only marked completed in memory.
static void FinishManualEntry()
{
    if (gSession.result.resultMode != 0 && gSession.result.resultMode != 1) {
        return;
    }
    if (ShowSessionMessage(gSession.dialogWindow, kStringAllMarked, MB_OKCANCEL | MB_ICONWARNING) !=
        IDOK) {
        return;
    }
    gSession.result.resultMode = kResultCompleted;
    if (!IsNewOrigin(gSession.origin)) {
        return;
    }
    if (!StoreNewResult()) {
        TellStoreFailed();
    }
    LeaveManualEntry();
    EnterResultView();
}

void CommandManualEntry(WPARAM wParam)
{
    EnsureGridDrawn();
    const int k = AnswerOfCommand(wParam);
    const RECT& cursor = gSession.hit[0][gSession.entryCursor];
    if (k >= 0) {
        ClickManualEntry(cursor.left + kKeyClickX + kKeyClickStep * k, cursor.top + kKeyClickDown);
        return;
    }
    switch (wParam) {
        case kCmdUnanswered:
            ClickManualEntry(cursor.left + kSpaceClickX, cursor.top + kKeyClickDown);
            break;
        case kCmdCursorDown: MoveCursor(1); break;
        case kCmdCursorUp: MoveCursor(-1); break;
        case kIdContinue: FinishManualEntry(); break;
        case kCmdCancel:
        case kIdBack:
            // The grid is left without a question; the entered answers are dropped.
            LeaveManualEntry();
            EndDialog(gSession.dialogWindow, 0);
            break;
        default: break;
    }
}
