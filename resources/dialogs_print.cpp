// Dialog templates of the printout as constant tables.
#include "resources/dialogs_print.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"

// Describes two dialogs as constant data: a style word for each kind of control, an item array for
// each dialog and a template that points to its array. The two functions at the end hand out
// pointers to the templates, the only names here visible to other files. Nothing is built at run
// time, so both templates stay valid and unchanged for the whole process.
static const DWORD kBoxStyle = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
// Equals kBoxStyle without WS_VISIBLE, so a box with this style starts hidden.
static const DWORD kReservedBoxStyle = WS_TABSTOP | BS_AUTOCHECKBOX;
static const DWORD kButtonStyle = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// The shown boxes step by 11 units: report 5 is id 1051 + 5 = 1056 at y 20 + 4 * 11 = 64. The nine
// reserved boxes all share y 75, so showing more than one needs new positions.
static const DLGITEMTEMPLATE kSelectionItems[] = {
    {WC_BUTTON, "Velg ønskede rapporter", kReportGroup, WS_VISIBLE | BS_GROUPBOX, 0, 7, 5, 213, 98},
    {WC_BUTTON, "", 1052, kBoxStyle, 0, 13, 20, 200, 10},
    {WC_BUTTON, "", 1053, kBoxStyle, 0, 13, 31, 200, 10},
    {WC_BUTTON, "", 1054, kBoxStyle, 0, 13, 42, 200, 10},
    {WC_BUTTON, "", 1055, kBoxStyle, 0, 13, 53, 200, 10},
    {WC_BUTTON, "", 1056, kBoxStyle, 0, 13, 64, 200, 10},
    {WC_BUTTON, "", 1057, kReservedBoxStyle, 0, 13, 75, 200, 10},
    {WC_BUTTON, "", 1058, kReservedBoxStyle, 0, 13, 75, 200, 10},
    {WC_BUTTON, "", 1059, kReservedBoxStyle, 0, 13, 75, 200, 10},
    {WC_BUTTON, "", 1060, kReservedBoxStyle, 0, 13, 75, 200, 10},
    {WC_BUTTON, "", 1061, kReservedBoxStyle, 0, 13, 75, 200, 10},
    {WC_BUTTON, "", 1062, kReservedBoxStyle, 0, 13, 75, 200, 10},
    {WC_BUTTON, "", 1063, kReservedBoxStyle, 0, 13, 75, 200, 10},
    {WC_BUTTON, "", 1064, kReservedBoxStyle, 0, 13, 75, 200, 10},
    {WC_BUTTON, "", 1065, kReservedBoxStyle, 0, 13, 75, 200, 10},
    {WC_BUTTON, "&Marker alle", kSelectAll, kButtonStyle, 0, 13, 83, 93, 13},
    {WC_BUTTON, "A&vmarker alle", kSelectNone, kButtonStyle, 0, 113, 83, 93, 13},
    {WC_BUTTON, "&OK", kSelectionOk, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 7, 113, 67, 20},
    {WC_BUTTON, "&Avbryt", kSelectionCancel, kButtonStyle, 0, 87, 113, 67, 20},
};

// The item count comes from the array's size, so a control added to the array is counted without a
// change here.
static const DLGTEMPLATE kSelectionTemplate = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    233,
    142,
    "",
    "MS Sans Serif",
    8,
    kSelectionItems,
    (int)(sizeof kSelectionItems / sizeof kSelectionItems[0]),
};

// The cancel dialog has no close box: only its button cancels the job.
static const DLGITEMTEMPLATE kAbortItems[] = {
    {WC_STATIC, "", kAbortText, WS_VISIBLE | SS_CENTER, 0, 10, 10, 140, 12},
    {WC_BUTTON, "Avbryt", kAbortCancel, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 50, 30, 60,
     14},
};

// The button is centred by its numbers: (160 - 60) / 2 = 50.
static const DLGTEMPLATE kAbortTemplate = {
    WS_POPUP | WS_VISIBLE | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | DS_CENTER,
    0,
    0,
    0,
    160,
    52,
    "TOLVANE",
    "MS Sans Serif",
    8,
    kAbortItems,
    (int)(sizeof kAbortItems / sizeof kAbortItems[0]),
};

const DLGTEMPLATE* ReportSelectionTemplate()
{
    return &kSelectionTemplate;
}

const DLGTEMPLATE* PrintAbortTemplate()
{
    return &kAbortTemplate;
}
