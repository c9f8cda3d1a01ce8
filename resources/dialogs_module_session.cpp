// The session dialog's template as a constant table.
#include "resources/dialogs_module_session.h"

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/window.h"

// Every control starts hidden; each state shows the ones it uses.
static const DLGITEMTEMPLATE kSessionItems[] = {
    {WC_BUTTON, "&Tilbake", kIdBack, WS_TABSTOP | BS_PUSHBUTTON, 0, 193, 330, 67, 25},
    {WC_BUTTON, "&Fortsett", kIdContinue, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 273, 330, 67, 25},
    {WC_COMBOBOX, "", kIdReportCombo, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 14, 62, 200,
     154},
};

static const DLGTEMPLATE kSessionTemplate = {
    WS_POPUP | DS_MODALFRAME | DS_SETFONT,
    0,
    0,
    0,
    533,
    369,
    "",
    "MS Sans Serif",
    8,
    kSessionItems,
    (int)(sizeof kSessionItems / sizeof kSessionItems[0]),
};

const DLGTEMPLATE* FindSessionDialog()
{
    return &kSessionTemplate;
}
