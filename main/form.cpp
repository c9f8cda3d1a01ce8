// The background form: its fields, painting, commands and the refill from the
// last-values file.
#include "main/form.h"
#include "main/program.h"

#include <cstdio>
#include <cstring>
#include <ctime>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/hooks.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/services.h"
#include "platform/window.h"

// Runs the background form, in which the current person's details are typed in. Opening it creates
// the edit fields, fills them from gProgram.currentPerson, and only then installs the field
// procedure and the keyboard hook; closing destroys the fields and removes the hook. Painting
// draws the labels and hints around the fields, and commands cancel, continue or refill. The
// window handles, the saved procedures and the hook live in gForm, and layout, labels and handles
// share one field index.
FormState gForm = {0, 1, {}, {}, 0, nullptr};

struct FieldLayout {
    int labelId;
    int x, y, cx, cy;
    int maxChars;
    DWORD style;
};

// Rows stand in the order of the kField indices, because row i describes gForm.fields[i]. A row
// moved alone would put a person's value under the wrong label.
static const FieldLayout kFields[kFieldCount] = {
    {kStringLabelName, 240, 130, 400, 25, 49, 0},
    {kStringLabelId, 240, 160, 400, 25, 49, 0},
    {kStringLabelSex, 240, 190, 20, 25, 1, ES_UPPERCASE},
    {kStringLabelAge, 240, 220, 25, 25, 2, 0},
    {kStringLabelLeader, 240, 250, 400, 25, 49, 0},
    {kStringLabelOther, 240, 280, 400, 25, 49, 0},
    {kStringLabelDate, 240, 310, 70, 25, 10, 0},
};

// Keys of the last-values file that the refill reads, with the text of a missing key.
struct RefillKey {
    int field;
    const char* key;
    // Text put in the field when the file lacks the key.
    const char* missing;
};
static const RefillKey kRefillKeys[] = {
    {kFieldName, "Name", "?"},
    {kFieldId, "ID", "?"},
    {kFieldSex, "Sex", ""},
    {kFieldAge, "Age", ""},
    {kFieldLeader, "Testleader", "?"},
    {kFieldOther, "Other", "?"},
};

// Labels are right-aligned to end here, 5 pixels left of the fields at x = 240.
constexpr int kLabelRight = 235;
// The beige starts at 480, below the white strip, so the buttons at y = 505 stand on it.
constexpr int kBackdropY = 475;

int BackgroundFormExists()
{
    return gForm.exists;
}

static void FillFieldsFromPerson()
{
    const PersonRecord& p = gProgram.currentPerson;
    char text[32];
    SetWindowText(gForm.fields[kFieldName], p.NAME);
    SetWindowText(gForm.fields[kFieldId], p.SZID);
    text[0] = '\0';
    // An age of 0 counts as not given and leaves the field blank.
    if (p.AGE != 0) {
        snprintf(text, sizeof text, "%d", (int)p.AGE);
    }
    SetWindowText(gForm.fields[kFieldAge], text);
    SetWindowText(gForm.fields[kFieldLeader], p.TESTLEADER);
    SetWindowText(gForm.fields[kFieldOther], p.OTHER);
    SetWindowText(gForm.fields[kFieldSex], p.SEX == 1 ? "M" : p.SEX == 2 ? "K" : "");
    // Day, month and year without separators, as the hint beside the field asks: 5 March 2024
    // becomes 05032024.
    snprintf(text, sizeof text, "%02d%02d%04d", (int)p.testDate.day, (int)p.testDate.month,
             (int)p.testDate.year);
    SetWindowText(gForm.fields[kFieldDate], text);
}

void OpenBackgroundForm(HWND hwnd)
{
    gProgram.screenState = kScreenForm;
    for (int i = 0; i < kFieldCount; ++i) {
        const FieldLayout& f = kFields[i];
        // The field index doubles as the control's id, passed in the menu argument as is usual for
        // child windows.
        gForm.fields[i] =
            CreateWindowEx(WS_EX_CLIENTEDGE, WC_EDIT, "",
                           WS_CHILD | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL | f.style, f.x, f.y,
                           f.cx, f.cy, hwnd, (HMENU)(intptr_t)i, gProgram.instance, nullptr);
    }
    FillFieldsFromPerson();
    for (int i = 0; i < kFieldCount; ++i) {
        SendMessage(gForm.fields[i], EM_LIMITTEXT, (WPARAM)kFields[i].maxChars, 0);
        SendMessage(gForm.fields[i], WM_SETFONT, (WPARAM)gProgram.uiFont, FALSE);
        ShowWindow(gForm.fields[i], SW_SHOW);
    }
    // Done after the fill and the set-up, so the messages those send still go to the edit
    // control's own procedure. The replaced procedure is kept for each field.
    for (int i = 0; i < kFieldCount; ++i) {
        gForm.previousProc[i] =
            (WNDPROC)SetWindowLongPtr(gForm.fields[i], GWLP_WNDPROC, (LONG_PTR)FormFieldProc);
    }
    DoPlaceButton(kButtonQuit, kStringCancel, 290, 505, 100, 40);
    DoPlaceButton(kButtonMain, kStringContinue, 410, 505, 100, 40);
    gForm.exists = 1;
    // FormPaint draws nothing while this is 0, so it is set before the window is invalidated.
    gForm.painting = 1;
    SetFocus(gForm.fields[kFieldName]);
    InvalidateRect(hwnd, nullptr, TRUE);
    // The edit fields stay silent on Tab and Enter.
    SystemParametersInfo(SPI_SETBEEP, FALSE, nullptr, 0);
    // A null module with this thread's id limits the hook to the program's own window thread. The
    // handle is kept because closing needs it to remove the hook.
    gForm.keyFilter = SetWindowsHookEx(WH_KEYBOARD, FormKeyFilter, nullptr, GetCurrentThreadId());
}

void CloseBackgroundForm()
{
    // Undoes the silencing done on opening; each open therefore needs its matching close.
    SystemParametersInfo(SPI_SETBEEP, TRUE, nullptr, 0);
    // Taken by reference so that clearing the handle reaches gForm and no destroyed window stays
    // recorded there.
    for (HWND& field : gForm.fields) {
        DestroyWindow(field);
        field = nullptr;
    }
    ShowWindow(DoButton(kButtonQuit), SW_HIDE);
    ShowWindow(DoButton(kButtonMain), SW_HIDE);
    if (gForm.keyFilter != nullptr) {
        UnhookWindowsHookEx(gForm.keyFilter);
        gForm.keyFilter = nullptr;
    }
    gForm.exists = 0;
}

static void TodayInto(DayDate* date)
{
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    date->day = local.tm_mday;
    // localtime_r counts months from 0 and years from 1900: tm_mon 2 and tm_year 124 give March
    // 2024.
    date->month = local.tm_mon + 1;
    date->year = local.tm_year + 1900;
}

static void DrawLine(HDC dc, int x, int y, int id)
{
    char text[256];
    DoLoadString(id, text, (int)sizeof text);
    TextOut(dc, x, y, text, (int)std::strlen(text));
}

void FormPaint(HDC dc)
{
    if (!gForm.painting) {
        return;
    }
    DrawBackdrop(dc, kBackdropY);
    SetBkMode(dc, TRANSPARENT);
    // The registration date is the day on which the form was last shown.
    TodayInto(&gProgram.currentPerson.PDDATE);
    {
        // The inner block ends the heading font's selection before the labels are drawn, so they
        // do not come out in bold.
        ScopedSelectObject heading(
            dc,
            CreateFont(20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, "Arial"),
            true);
        DrawLine(dc, 240, 85, kStringFormHeading);
    }
    const UINT previousAlign = SetTextAlign(dc, TA_RIGHT | TA_TOP);
    for (int i = 0; i < kFieldCount; ++i) {
        // Five pixels below the field's top edge, to bring the label level with the text in the
        // box. The hints follow the same offset: the sex field ends at x = 260 and its hint starts
        // at 265, 195.
        DrawLine(dc, kLabelRight, kFields[i].y + 5, kFields[i].labelId);
    }
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    static const char kDateHint[] = "(DDMMÅÅÅÅ)";
    TextOut(dc, 315, 315, kDateHint, (int)std::strlen(kDateHint));
    DrawLine(dc, 265, 195, kStringSexHint);
    SetTextAlign(dc, previousAlign);
}

static void CancelForm()
{
    // Emptying the record as well as closing the form keeps the cancelled person's details from
    // filling the fields at the next opening.
    ResetCurrentPerson();
    CloseBackgroundForm();
    SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, FALSE, nullptr, SPIF_UPDATEINIFILE);
    ShowStartScreen(gProgram.mainWindow);
}

// Fields of the same meaning from the last-values file; the date field is left alone and
// nothing is checked or copied until the next continue.
static void RefillForm()
{
    for (const RefillKey& k : kRefillKeys) {
        char value[kFieldBytes];
        // A key that is absent still overwrites what was typed, with "?" or, for sex and age, with
        // nothing.
        GetPrivateProfileString(kLastValuesSection, k.key, k.missing, value, sizeof value,
                                kLastValuesFile);
        SetWindowText(gForm.fields[k.field], value);
    }
}

void FormCommand(int id)
{
    // Buttons and keyboard commands arrive here alike, so each action lists the ids of both; an id
    // not listed is ignored.
    switch (id) {
        case kButtonQuit:
        case kCmdQuit:
        case kCmdEscape: CancelForm(); break;
        case kButtonMain:
        case kCmdContinueAltB:
        case kCmdContinueAltF: DoContinueForm(); break;
        case kCmdRefillOrBackup: RefillForm(); break;
    }
}
