// The report selection dialog: the four report boxes, "&Marker alle" and "A&vmarker
// alle", the stored choice read at opening and written at OK, and the printout.
#include "printing/report_selection.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/resource.h"
#include "platform/seam.h"
#include "platform/services.h"
#include "platform/window.h"
#include "printing/print_context.h"
#include "printing/print_job.h"
#include "reports/report_draw.h"
#include "resources/dialogs_print.h"
#include "resources/ids_module.h"
#include "resources/metrics.h"

#include <iterator>
#include <cstdio>
#include <cstring>

const char kSettingsKey[] = "SOFTWARE\\Brennik Zadov\\TOLVANE";
const char kSelectedReportsValue[] = "SelectedReports";

static const char kTitleFormat[] = "%s  Rapporter";
static const char kOpenFailed[] = "Fel vid open (error R1343). Kontakta programleverantören.";
static const char kWriteFailed[] = "Fel vid write (error R1344). Kontakta programleverantören.";
static const char kPrintFailed[] = "Fel vid utskrift. Rapportene ble ikke skrevet ut.";

// The report names, in print order: the labels of the boxes 1052 to 1055.
static const UINT kReportNames[kReportCount] = {kStringReportProfile, kStringReportScales,
                                                kStringReportCritical, kStringReportFrequencies,
                                                kStringReportChange};

// Where the dialog's controls go, in client pixels.
// The fifth box takes one more row of 22 pixels: everything below it, and the dialog,
// moved down and grew by that much.
constexpr int kFifthRow = 22;
constexpr int kDialogWidth = 350;
constexpr int kDialogHeight = 285 + kFifthRow;

static const DialogControlPlace kPlaces[] = {
    {kReportGroup, 10, 10, 320, 175 + kFifthRow}, {kSelectAll, 20, 145 + kFifthRow, 140, 26},
    {kSelectNone, 170, 145 + kFifthRow, 140, 26}, {kSelectionCancel, 130, 205 + kFifthRow, 100, 40},
    {kSelectionOk, 10, 205 + kFifthRow, 100, 40}, {kReportBoxFirst, 20, 40, 300, 20},
    {kReportBoxFirst + 1, 20, 62, 300, 20},       {kReportBoxFirst + 2, 20, 84, 300, 20},
    {kReportBoxFirst + 3, 20, 106, 300, 20},      {kReportBoxFirst + 4, 20, 128, 300, 20},
};

// The controls that take the control font (the last reserved box keeps the template's).
static const int kFontedControls[] = {kReportGroup, kSelectAll, kSelectNone, kSelectionOk,
                                      kSelectionCancel};

static void SetControlFonts(HWND dialog, HFONT controlFont)
{
    const WPARAM font = (WPARAM)controlFont;
    for (int id : kFontedControls) {
        SendDlgItemMessage(dialog, id, WM_SETFONT, font, FALSE);
    }
    for (int id = kReportBoxFirst; id < kReportBoxLast; ++id) {
        SendDlgItemMessage(dialog, id, WM_SETFONT, font, FALSE);
    }
    SendMessage(dialog, WM_SETFONT, font, FALSE);
}

static void PlaceSelectionDialog(HWND dialog)
{
    PlaceDialog(dialog, {kDialogWidth, kDialogHeight, 0, nullptr, SWP_NOZORDER, kPlaces,
                         (int)std::size(kPlaces), true});
}

static void SetSelectionTexts(HWND dialog)
{
    char title[64];
    std::snprintf(title, sizeof title, kTitleFormat, kCaption);
    SetWindowText(dialog, title);
    for (int k = 1; k <= kReportCount; ++k) {
        char name[128];
        LoadString(ReportInstance(), kReportNames[k - 1], name, sizeof name);
        SetDlgItemText(dialog, kSelectNone + k, name);
    }
}

// Checks the boxes of the stored choice. A missing key or value, or one too long to be
// a choice, leaves every box unchecked.
static void ReadStoredSelection(HWND dialog)
{
    HKEY key = nullptr;
    if (RegOpenKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return;
    }
    char stored[kSelectionChars + 1] = {};
    DWORD size = sizeof stored;
    DWORD type = 0;
    if (RegQueryValueEx(key, kSelectedReportsValue, nullptr, &type, (BYTE*)stored, &size) ==
            ERROR_SUCCESS &&
        stored[0] != '\0') {
        for (int k = 1; k < (int)size && kSelectNone + k <= kReportBoxLast; ++k) {
            if (stored[k] == '1') {
                CheckDlgButton(dialog, kSelectNone + k, BST_CHECKED);
            }
        }
    }
    RegCloseKey(key);
}

// The dialog's parameter is the control font.
static void OnSelectionInit(HWND dialog, HFONT controlFont)
{
    SetControlFonts(dialog, controlFont);
    PlaceSelectionDialog(dialog);
    SetSelectionTexts(dialog);
    std::memset(gPrint.selection, '0', kSelectionChars);
    gPrint.selection[kSelectionChars] = '\0';
    ReadStoredSelection(dialog);
    SetFocus(dialog);
}

static void CheckReportBoxes(HWND dialog, UINT state)
{
    for (int id = kReportBoxFirst; id <= kReportBoxLastShown; ++id) {
        CheckDlgButton(dialog, id, state);
    }
}

// Stores the choice; a store that fails is told and printing still follows.
static void StoreSelection()
{
    HKEY key = nullptr;
    if (RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, "string", REG_OPTION_NON_VOLATILE,
                       KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS) {
        MessageBox(GetActiveWindow(), kOpenFailed, kCaption, MB_OK);
        return;
    }
    if (RegSetValueEx(key, kSelectedReportsValue, 0, REG_SZ, (const BYTE*)gPrint.selection,
                      kSelectionChars) != ERROR_SUCCESS) {
        MessageBox(GetActiveWindow(), kWriteFailed, kCaption, MB_OK);
    }
    RegCloseKey(key);
}

static void OnSelectionOk(HWND dialog)
{
    int selected = 0;
    for (int k = 1; k <= kReportCount; ++k) {
        const bool checked = IsDlgButtonChecked(dialog, kSelectNone + k) == BST_CHECKED;
        gPrint.selection[k] = checked ? '1' : '0';
        selected += checked ? 1 : 0;
    }
    StoreSelection();
    // A printout that failed is told; one the test leader cancelled is not. The dialog
    // stays open either way.
    if (selected > 0 && !PrintReports() && !gPrint.abortFlag) {
        MessageBox(dialog, kPrintFailed, kCaption, MB_OK | MB_ICONWARNING);
    }
}

static INT_PTR OnSelectionCommand(HWND dialog, int id)
{
    switch (id) {
        case kSelectAll: CheckReportBoxes(dialog, BST_CHECKED); break;
        case kSelectNone: CheckReportBoxes(dialog, BST_UNCHECKED); break;
        case kSelectionOk: OnSelectionOk(dialog); break;
        case kSelectionCancel: EndDialog(dialog, 0); break;
        default: break;
    }
    return TRUE;
}

INT_PTR ReportSelectionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG:
            OnSelectionInit(dialog, (HFONT)lParam);
            return FALSE; // the focus is set
        case WM_COMMAND: return OnSelectionCommand(dialog, LOWORD(wParam));
    }
    return FALSE;
}

void DoReportSelection(HWND owner, HFONT controlFont)
{
    DialogBoxIndirectParam(ReportInstance(), ReportSelectionTemplate(), owner,
                           ReportSelectionDialogProc, (LPARAM)controlFont);
}
