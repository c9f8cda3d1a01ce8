// Dialog templates of the module as constant tables.
#include "resources/dialogs_module.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"

// The login dialog. The two new-password rows start hidden: the change-password
// layout shows them. The rows are in tab order.
static const DWORD kEditStyle = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;
// Same as kEditStyle but without WS_VISIBLE, so a field built with it stays unseen until code
// shows it; a style added to one constant usually belongs in the other too.
static const DWORD kHiddenEditStyle = WS_BORDER | WS_TABSTOP | ES_LEFT | ES_AUTOHSCROLL;

// ES_PASSWORD is added per row, so the user name stays readable while all three password fields
// are masked. The labels of the two hidden rows must lack WS_VISIBLE as well, or they would stand
// beside missing fields.
static const DLGITEMTEMPLATE kLoginItems[] = {
    {WC_STATIC, "Fyll inn brukernavn og passord", kLoginHeading, WS_VISIBLE | SS_LEFT, 0, 42, 20,
     200, 15},
    {WC_STATIC, "Brukernavn:", kLoginUserLabel, WS_VISIBLE | SS_LEFT, 0, 9, 42, 100, 15},
    {WC_EDIT, "", kLoginUser, kEditStyle, 0, 113, 40, 133, 14},
    {WC_STATIC, "Passord:", kLoginPasswordLabel, WS_VISIBLE | SS_LEFT, 0, 9, 63, 100, 15},
    {WC_EDIT, "", kLoginPassword, kEditStyle | ES_PASSWORD, 0, 113, 62, 133, 14},
    {WC_STATIC, "Nytt passord:", kLoginNewLabel, SS_LEFT, 0, 9, 103, 100, 15},
    {WC_EDIT, "", kLoginNew, kHiddenEditStyle | ES_PASSWORD, 0, 113, 102, 133, 14},
    {WC_STATIC, "Bekreft nytt passord:", kLoginConfirmLabel, SS_LEFT, 0, 9, 125, 100, 15},
    {WC_EDIT, "", kLoginConfirm, kHiddenEditStyle | ES_PASSWORD, 0, 113, 123, 133, 14},
    {WC_BUTTON, "&OK", kLoginOk, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 260, 14, 80, 14},
    {WC_BUTTON, "&Avbryt", kLoginCancel, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 260, 34, 80,
     14},
    {WC_BUTTON, "&Endre passord:", kLoginChange, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 260,
     62, 80, 14},
};

// The height of 111 units suits the plain login only: the hidden fields end at 102 + 14 = 116 and
// 123 + 14 = 137, so showing them also takes a taller dialog.
static const DLGTEMPLATE kLoginTemplate = {
    WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    347,
    111,
    "TOLVANE Passordkontroll",
    "MS Sans Serif",
    8,
    kLoginItems,
    (int)(sizeof kLoginItems / sizeof kLoginItems[0]),
};

struct ModuleDialog {
    UINT id;
    const DLGTEMPLATE* dialog;
};

// A template can be found by id only through a row here; the session dialog has its own accessor
// instead.
static const ModuleDialog kModuleDialogs[] = {
    {kDialogLogin, &kLoginTemplate},
};

// The result points to static constant data, so the caller must not free it.
const DLGTEMPLATE* FindModuleDialog(UINT id)
{
    for (const ModuleDialog& d : kModuleDialogs) {
        if (d.id == id) {
            return d.dialog;
        }
    }
    return nullptr;
}
