// Dialog templates of the program as constant tables.
#include "resources/dialogs_main.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"

// The mode-choice dialog. The radio buttons are not automatic: the procedure keeps the
// choice and checks the buttons itself, and neither is checked at first.
static const DLGITEMTEMPLATE kModeChoiceItems[] = {
    {WC_BUTTON, "Velge: Testing eller skåring", kModeGroup, WS_VISIBLE | BS_GROUPBOX, 0, 13, 8, 240,
     72},
    {WC_BUTTON, "Testing", kModeTesting, WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON, 0, 27, 32, 200,
     16},
    {WC_BUTTON, "Skåring", kModeScoring, WS_VISIBLE | WS_TABSTOP | BS_RADIOBUTTON, 0, 27, 52, 200,
     16},
    {WC_BUTTON, "&OK", kModeOk, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 13, 97, 67, 32},
    {WC_BUTTON, "&Avbryt", kModeCancel, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 93, 97, 67, 32},
};

static const DLGTEMPLATE kModeChoiceTemplate = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    267,
    162,
    "",
    "MS Sans Serif",
    8,
    kModeChoiceItems,
    (int)(sizeof kModeChoiceItems / sizeof kModeChoiceItems[0]),
};

// The export dialog. The list box takes several items with Ctrl and Shift; the combo
// box is not used and lies to the right of the dialog once the procedure has sized it.
static const DLGITEMTEMPLATE kExportItems[] = {
    {WC_STATIC, "", kExportText, WS_VISIBLE, 0, 13, 6, 267, 58},
    {WC_LISTBOX, "", kExportList,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_EXTENDEDSEL, 0, 13, 62, 200, 111},
    {WC_COMBOBOX, "", kExportCombo, WS_TABSTOP | CBS_DROPDOWNLIST, 0, 340, 62, 100, 60},
    {WC_BUTTON, "&OK", kExportOk, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 13, 191, 67, 25},
    {WC_BUTTON, "&Avbryt", kExportCancel, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 93, 191, 67,
     25},
};

static const DLGTEMPLATE kExportTemplate = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    320,
    240,
    "",
    "MS Sans Serif",
    8,
    kExportItems,
    (int)(sizeof kExportItems / sizeof kExportItems[0]),
};

// Ours: setting up an empty data directory on the first start. The texts come from the
// string table; the procedure places the controls in pixels.
static const DLGITEMTEMPLATE kFirstStartItems[] = {
    {WC_STATIC, "", kFirstStartText, WS_VISIBLE, 0, 13, 8, 290, 50},
    {WC_STATIC, "", kFirstStartUserLabel, WS_VISIBLE, 0, 13, 62, 90, 14},
    {WC_EDIT, "", kFirstStartUser, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 107, 60,
     130, 16},
    {WC_STATIC, "", kFirstStartPasswordLabel, WS_VISIBLE, 0, 13, 85, 90, 14},
    {WC_EDIT, "", kFirstStartPassword,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, 0, 107, 83, 130, 16},
    {WC_STATIC, "", kFirstStartRepeatLabel, WS_VISIBLE, 0, 13, 108, 90, 14},
    {WC_EDIT, "", kFirstStartRepeat,
     WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_PASSWORD, 0, 107, 106, 130, 16},
    {WC_BUTTON, "", kFirstStartOk, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 107, 135, 67, 25},
    {WC_BUTTON, "", kFirstStartCancel, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 187, 135, 67,
     25},
};

static const DLGTEMPLATE kFirstStartTemplate = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    320,
    175,
    "",
    "MS Sans Serif",
    8,
    kFirstStartItems,
    (int)(sizeof kFirstStartItems / sizeof kFirstStartItems[0]),
};

struct MainDialog {
    UINT id;
    const DLGTEMPLATE* dialog;
};

static const MainDialog kMainDialogs[] = {
    {kDialogModeChoice, &kModeChoiceTemplate},
    {kDialogExport, &kExportTemplate},
    {kDialogFirstStart, &kFirstStartTemplate},
};

const DLGTEMPLATE* FindMainDialog(UINT id)
{
    for (const MainDialog& d : kMainDialogs) {
        if (d.id == id) {
            return d.dialog;
        }
    }
    return nullptr;
}
