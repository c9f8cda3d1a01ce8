// Continue on the background form: the checks, the mode-choice dialog and the hand-off
// of the current person to the module.
#include "main/form.h"
#include "main/program.h"

#include <cstdio>
#include <iterator>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam.h"
#include "platform/window.h"
#include "platform/window_frame.h"
#include "resources/dialogs_main.h"

// The Continue step runs three stages, and each can stop it. ValidateBackgroundForm fills
// gProgram.currentPerson, DoChooseMode asks in a modal dialog how the answers will come in, and
// DoCallModule receives that choice as its mode. A nonzero result from the module replaces the
// form with the previous-tests list, while zero leaves the form open for another try.
constexpr int kDialogWidth = 400;
constexpr int kDialogHeight = 200;

// The dialog is centred as if it were this tall.
constexpr int kDialogCentreHeight = 300;

static const DialogControlPlace kModePlaces[] = {
    {kModeGroup, 20, 10, 360, 90},    {kModeTesting, 40, 40, 300, 20},
    {kModeScoring, 40, 65, 300, 20},  {kModeOk, 20, 120, 100, 40},
    {kModeCancel, 140, 120, 100, 40},
};

// The choice of the open dialog: 0 none yet, 1 testing, 2 scoring. Lives in
// DoChooseMode's frame and comes through the dialog's parameter; kept in DWLP_USER.
struct ModeDialogData {
    int choice;
};

static void OnModeInit(HWND dialog, ModeDialogData* data)
{
    data->choice = 0;
    // OnModeCommand fetches the pointer from this slot on each command, so it must be in place
    // before the user can click.
    SetWindowLongPtr(dialog, DWLP_USER, (LONG_PTR)data);
    SendMessage(dialog, WM_SETFONT, (WPARAM)gProgram.uiFont, FALSE);
    // WM_SETFONT on the dialog does not reach its child controls, so each one gets the font
    // itself.
    for (const DialogControlPlace& p : kModePlaces) {
        SendDlgItemMessage(dialog, p.id, WM_SETFONT, (WPARAM)gProgram.uiFont, FALSE);
    }
    char format[256];
    char title[300];
    DoLoadString(kStringModeDialogTitle, format, (int)sizeof format);
    snprintf(title, sizeof title, format, kCaption);
    SetWindowText(dialog, title);
    PlaceDialog(dialog, {kDialogWidth, kDialogHeight, kDialogCentreHeight, HWND_TOPMOST, 0,
                         kModePlaces, (int)std::size(kModePlaces), false});
}

static void OnModeCommand(HWND dialog, int id)
{
    auto* data = (ModeDialogData*)GetWindowLongPtr(dialog, DWLP_USER);
    switch (id) {
        case kModeTesting:
            // Clears every button in the id range and checks the last argument, so the ids from
            // kModeTesting to kModeScoring must belong to this group alone.
            CheckRadioButton(dialog, kModeTesting, kModeScoring, kModeTesting);
            data->choice = 1;
            break;
        case kModeScoring:
            CheckRadioButton(dialog, kModeTesting, kModeScoring, kModeScoring);
            data->choice = 2;
            break;
        case kModeOk:
            // OK without a choice keeps the dialog open, so a result of 1 always comes with choice
            // 1 or 2.
            if (data->choice == 0) {
                DoShowString(dialog, kStringChooseModeFirst, MB_OK);
                break;
            }
            EndDialog(dialog, 1);
            break;
        case kModeCancel: EndDialog(dialog, 0); break;
    }
}

static INT_PTR ModeChoiceDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG: OnModeInit(dialog, (ModeDialogData*)lParam); return TRUE;
        case WM_COMMAND: OnModeCommand(dialog, LOWORD(wParam)); return TRUE;
    }
    return FALSE;
}

int DoChooseMode()
{
    ModeDialogData data = {0};
    // The call returns only once the dialog has ended, so the local `data` outlives each use of
    // its pointer.
    INT_PTR result = DialogBoxParam(gProgram.instance, kDialogModeChoice, gProgram.mainWindow,
                                    ModeChoiceDialogProc, (LPARAM)&data);
    // Choosing scoring and then Cancel leaves choice at 2 but result at 0, so the caller gets 0. A
    // dialog that fails to open gives 0 too.
    return result == 1 ? data.choice : 0;
}

static void ShowFormControls(int show)
{
    for (HWND field : gForm.fields) {
        ShowWindow(field, show);
    }
    ShowWindow(DoButton(kButtonQuit), show);
    ShowWindow(DoButton(kButtonMain), show);
}

void DoContinueForm()
{
    // A refused check has already shown its warning and moved the focus.
    if (!ValidateBackgroundForm()) {
        return;
    }
    const int mode = DoChooseMode();
    if (mode == 0) {
        return;
    }
    HWND main = gProgram.mainWindow;
    if (mode == 1) {
        // The test person sees nothing of the form while answering.
        ShowFormControls(SW_HIDE);
        // The flag goes off before the window is invalidated, so the repaint already sees it.
        gForm.painting = 0;
        InvalidateRect(main, nullptr, TRUE);
        MoveWindow(main, 0, 0, gProgram.screenWidth, gProgram.screenHeight, TRUE);
        // Without its title bar the test person cannot leave the test through it.
        SetWindowFullScreen(main, TRUE);
    }
    // The person id is 0 here; the details travel in gProgram.currentPerson, which DoCallModule
    // passes along.
    const int finished = DoCallModule(mode, 0);
    if (mode == 1) {
        SetWindowFullScreen(main, FALSE);
    }
    if (finished != 0) {
        gForm.painting = 1;
        CloseBackgroundForm();
        OpenPreviousTests(main);
        return;
    }
    // Mode 2 hid and moved nothing, so only mode 1 has a screen to restore.
    if (mode == 1) {
        gForm.painting = 1;
        InvalidateRect(main, nullptr, TRUE);
        DoCenterMainWindow();
        ShowFormControls(SW_SHOW);
    }
}
