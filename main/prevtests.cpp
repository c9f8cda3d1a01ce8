// The previous-tests list: every registered person in the chosen order, and showing or
// deleting the chosen person's result.
#include "main/program.h"

#include <cstdio>
#include <cstring>

#include "database/records.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam.h"
#include "platform/services.h"
#include "platform/window.h"

// Builds the list screen and acts on its selected row. While screenState is kScreenList, the main
// window routes paint, commands and list notifications here. Each row carries its person ID as the
// item's lParam; ReadSelection fetches it, and ShowResult and DeleteSelected use it to load
// gProgram.currentPerson. The control in gList lasts from OpenPreviousTests to ClosePreviousTests,
// but the sort order and the remembered row live in gProgram and outlast it.
constexpr int kColumnCount = 7;
constexpr int kModeView = 5;
constexpr int kBackdropY = 480;

struct ListColumn {
    int headerId;
    int width;
};

// An entry's position is the number a header click stores in listSortColumn, so moving entries
// changes what each heading stores. The widths add up to 870, more than the control's 780, so the
// list scrolls sideways.
static const ListColumn kColumns[kColumnCount] = {
    {kStringLabelName, 220},  {kStringLabelId, 100}, {kStringLabelDate, 100},
    {kStringLabelSex, 80},    {kStringLabelAge, 70}, {kStringLabelLeader, 100},
    {kStringLabelOther, 200},
};

struct ListButton {
    int id;
    int textId;
    int x;
};

// The x values step by 120 and OpenPreviousTests makes each button 110 wide, which leaves gaps of
// 10.
static const ListButton kListButtons[] = {
    {kButtonQuit, kStringCancel, 105},   {kButtonMain, kStringShowResult, 225},
    {kButtonDelete, kStringDelete, 345}, {kButtonExport, kStringExport, 465},
    {kButtonBackup, kStringBackup, 585},
};

// The list control while the screen is shown.
static HWND gList = nullptr;

static HWND CreateList(HWND hwnd)
{
    // LVS_SHOWSELALWAYS keeps the chosen row marked while a button or message box has the focus.
    HWND list = CreateWindowEx(
        0, WC_LISTVIEW, "",
        WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 5, 70,
        780, 370, hwnd, (HMENU)(intptr_t)kIdPreviousTestsList, gProgram.instance, nullptr);
    SendMessage(list, WM_SETFONT, (WPARAM)gProgram.listFont, FALSE);
    return list;
}

// The seven columns in index order; 0 when one cannot be inserted.
static int InsertColumns(HWND list)
{
    for (int i = 0; i < kColumnCount; ++i) {
        char header[256];
        DoLoadString(kColumns[i].headerId, header, (int)sizeof header);
        // The last value is iSubItem, set to the column's own index; PreviousTestsNotify gets a
        // column number back in a click.
        LVCOLUMN column = {LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM,
                           LVCFMT_LEFT,
                           kColumns[i].width,
                           header,
                           0,
                           i};
        if (ListView_InsertColumn(list, i, &column) == -1) {
            return 0;
        }
    }
    return 1;
}

void OpenPreviousTests(HWND hwnd)
{
    // Set before the window is moved, because MoveWindow repaints at once and OnPaint picks the
    // screen by this value.
    gProgram.screenState = kScreenList;
    DoCenterMainWindow();
    gList = CreateList(hwnd);
    // If a column fails, the list stays empty, but the buttons below still appear and the user can
    // leave.
    if (InsertColumns(gList)) {
        FillPreviousTestsList(gList);
        if (ListView_GetItemCount(gList) > 0) {
            ListView_SetItemState(gList, gProgram.rememberedRow, LVIS_SELECTED | LVIS_FOCUSED,
                                  LVIS_SELECTED | LVIS_FOCUSED);
            ListView_EnsureVisible(gList, gProgram.rememberedRow, FALSE);
        }
    }
    for (const ListButton& b : kListButtons) {
        DoPlaceButton(b.id, b.textId, b.x, 510, 110, 40);
    }
    SetWindowText(hwnd, kCaption);
    SetFocus(gList);
    RECT all = {0, 0, kClientWidth, kClientHeight};
    InvalidateRect(hwnd, &all, TRUE);
}

// screenState is left as it is, so the caller must open another screen next, as
// PreviousTestsCommand does.
void ClosePreviousTests()
{
    DestroyWindow(gList);
    gList = nullptr;
    DoHideButtons();
}

void PreviousTestsPaint(HDC dc)
{
    DrawBackdrop(dc, kBackdropY);
    SetBkMode(dc, TRANSPARENT);
    TEXTMETRIC metrics = {};
    // These are the metrics of uiFont, which OnPaint selects before calling.
    GetTextMetrics(dc, &metrics);
    char text[1024];
    DoLoadString(kStringChoosePerson, text, (int)sizeof text);
    DrawWrappedText(dc, 0, metrics.tmHeight - metrics.tmInternalLeading, 40, text, 10, 500);
}

// The person ID of the selected row; 0 after string 14 when no row is selected. The
// remembered row becomes the selected row's index.
static int32_t ReadSelection()
{
    // Starting from -1 includes row 0 in the search.
    int row = ListView_GetNextItem(gList, -1, LVNI_SELECTED);
    if (row == -1) {
        DoShowString(gProgram.mainWindow, kStringChoosePerson, MB_OK);
        return 0;
    }
    int32_t id = 0;
    // The list allows a single selection, so this loop runs once; with more rows selected, the
    // last one would win.
    for (; row != -1; row = ListView_GetNextItem(gList, row, LVNI_SELECTED)) {
        LVITEM item = {LVIF_PARAM, row, 0, 0, 0, nullptr, 0, 0};
        ListView_GetItem(gList, &item);
        id = (int32_t)item.lParam;
        gProgram.rememberedRow = row;
    }
    return id;
}

static void ShowResult()
{
    const int32_t id = ReadSelection();
    if (id == 0) {
        return;
    }
    // EXTRA2 is looked at only after a successful read. A person with any other value there gets
    // no view and no message.
    if (DoReadPD(id, &gProgram.currentPerson) && gProgram.currentPerson.EXTRA2 == 1) {
        DoCallModule(kModeView, id);
    }
}

// The loaded string is itself the format and must take `name` as its one string argument. `answer`
// may be null when the pressed button does not matter.
static void ShowFormatted(int stringId, const char* name, UINT type, int* answer)
{
    char format[1024];
    char text[2048];
    DoLoadString(stringId, format, (int)sizeof format);
    snprintf(text, sizeof text, format, name);
    const int pressed = DoShowText(gProgram.mainWindow, text, type);
    if (answer != nullptr) {
        *answer = pressed;
    }
}

// The person and all its results go in one transaction: either both rows go or
// neither does, so no answers of a deleted person stay behind.
static void DeleteSelected()
{
    const int32_t id = ReadSelection();
    if (id == 0 || !DoReadPD(id, &gProgram.currentPerson)) {
        return;
    }
    int answer = 0;
    // MB_DEFBUTTON2 makes No the default, so pressing Enter straight away deletes nothing.
    ShowFormatted(kStringDeleteQuestion, gProgram.currentPerson.NAME,
                  MB_YESNO | MB_ICONERROR | MB_DEFBUTTON2, &answer);
    if (answer != IDYES) {
        return;
    }
    if (!DoDeletePerson(gProgram.currentPerson.ID)) {
        DoShowString(gProgram.mainWindow, kStringDeleteFailed, MB_OK);
        return;
    }
    // Finds the row by the lParam that ReadSelection read. Removing just that row keeps the others
    // in their order without a refill.
    LVFINDINFO find = {LVFI_PARAM, nullptr, (LPARAM)gProgram.currentPerson.ID};
    const int row = (int)SendMessage(gList, LVM_FINDITEM, (WPARAM)(intptr_t)-1, (LPARAM)&find);
    if (row != -1) {
        ListView_DeleteItem(gList, row);
    }
    // The message needs NAME, so it comes before ResetCurrentPerson zeroes the record.
    ShowFormatted(kStringDeleted, gProgram.currentPerson.NAME, MB_OK, nullptr);
    ResetCurrentPerson();
}

void PreviousTestsCommand(int id)
{
    switch (id) {
        case kCmdPreviousTests:
        case kButtonQuit:
        case kCmdQuit: // Alt+A, the mark of the "&Avbryt" button
        case kCmdEscape:
            ClosePreviousTests();
            ShowStartScreen(gProgram.mainWindow);
            break;
        case kButtonMain:
        case kCmdShowResult:
            ShowResult();
            // A click on a button takes the focus, so each action that stays on this screen gives
            // it back to the list.
            SetFocus(gList);
            break;
        case kButtonDelete:
        case kCmdDelete:
            DeleteSelected();
            SetFocus(gList);
            break;
        case kButtonExport:
        case kCmdExport:
            DoExportDialog();
            SetFocus(gList);
            // Returns the process to the directory recorded at start-up, in case the dialog left
            // it in another one.
            SetCurrentDirectory(gProgram.startDir);
            break;
        case kButtonBackup:
        case kCmdRefillOrBackup:
            DoBackupDialog();
            SetFocus(gList);
            SetCurrentDirectory(gProgram.startDir);
            break;
    }
}

void PreviousTestsNotify(const NMHDR* header)
{
    // Only a column click may pass: the cast below relies on that notification carrying an
    // NMLISTVIEW.
    if (header == nullptr || header->idFrom != (uintptr_t)kIdPreviousTestsList ||
        header->code != LVN_COLUMNCLICK) {
        return;
    }
    const NMLISTVIEW* click = (const NMLISTVIEW*)header;
    ListView_DeleteAllItems(gList);
    gProgram.listSortColumn = click->iSubItem;
    // The direction flips on each header click, even when the column changes. Start-up sets it to
    // 1, so a first click on the name heading stores column 0 with direction 0. Both values must
    // be set before the refill.
    gProgram.listDescending = !gProgram.listDescending;
    FillPreviousTestsList(gList);
}
