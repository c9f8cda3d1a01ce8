// The login dialog: its two layouts, the steps of OK, and the export that runs it.
#include "session/login_dialog.h"

#include <iterator>
#include <sodium.h>

#include <cstring>

#include "database/accesslog.h"
#include "database/connection.h"
#include "database/errors.h"
#include "database/text.h"
#include "database/users.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/seam.h"
#include "platform/window.h"
#include "resources/dialogs_module.h"
#include "session/exports.h"
#include "session/module.h"

// Messages of the dialog.

constexpr int kFieldChars = 10; // what each edit field accepts
constexpr size_t kMinChars = 3; // the shortest user name or password accepted
// Room for a whole field and for the first nine characters, in UTF-8, with the NUL.
constexpr int kFieldBytes = 4 * kFieldChars + 1;
constexpr int kUsedBytes = 4 * kLoginChars + 1;

static const int kEditFields[] = {kLoginUser, kLoginPassword, kLoginNew, kLoginConfirm};
static const int kPasswordFields[] = {kLoginPassword, kLoginNew, kLoginConfirm};

// A layout: the mode it stands for, the dialog's size (centred on the desktop), the
// controls it shows and where, and the controls it hides.
struct DialogLayout {
    int mode;
    int width, height;
    const DialogControlPlace* shown;
    int shownCount;
    const int* hidden;
    int hiddenCount;
};

static const DialogControlPlace kLoginShown[] = {
    {kLoginHeading, 63, 33, 300, 25},    {kLoginUserLabel, 13, 68, 150, 25},
    {kLoginUser, 170, 65, 200, 23},      {kLoginPasswordLabel, 13, 103, 150, 25},
    {kLoginPassword, 170, 100, 200, 23}, {kLoginOk, 390, 23, 120, 23},
    {kLoginCancel, 390, 55, 120, 23},    {kLoginChange, 390, 100, 120, 23},
};
static const int kLoginHidden[] = {kLoginNewLabel, kLoginNew, kLoginConfirmLabel, kLoginConfirm};

// The change-password layout adds the new-password rows to the login layout and moves
// OK and Cancel; the rest stays where the login layout put it.
static const DialogControlPlace kChangeShown[] = {
    {kLoginNewLabel, 13, 168, 150, 25},     {kLoginNew, 170, 165, 200, 23},
    {kLoginConfirmLabel, 13, 203, 150, 25}, {kLoginConfirm, 170, 200, 200, 23},
    {kLoginOk, 400, 163, 110, 23},          {kLoginCancel, 400, 195, 110, 23},
};
static const int kChangeHidden[] = {kLoginChange};

template <typename T, int N>
constexpr int CountOf(const T (&)[N])
{
    return N;
}

static const DialogLayout kLoginLayout = {
    kFilterSuspendedLogin, 520, 180, kLoginShown, CountOf(kLoginShown), kLoginHidden,
    CountOf(kLoginHidden)};
static const DialogLayout kChangeLayout = {
    kFilterSuspendedChange, 520, 270, kChangeShown, CountOf(kChangeShown), kChangeHidden,
    CountOf(kChangeHidden)};

// What the open dialog must give back when it goes. Lives in DoRunLoginDialog's frame
// and comes through the dialog's parameter; kept in DWLP_USER.
struct LoginDialogState {
    HWND previousDBErrorOwner;
};

// The fields as the checks use them: the first nine characters of each.
struct LoginFields {
    char user[kUsedBytes];
    char password[kUsedBytes];
    char newPassword[kUsedBytes];
    char confirmation[kUsedBytes];
};

// Sizes and centres the dialog, places, shows and hides the controls of `layout`, sets
// the mode and puts the focus into the user name field.
static void EnterLayout(HWND dialog, const DialogLayout& layout)
{
    PlaceDialog(dialog, {layout.width, layout.height, 0, nullptr, SWP_NOZORDER, layout.shown,
                         layout.shownCount, true});
    for (int i = 0; i < layout.hiddenCount; ++i) {
        ShowWindow(GetDlgItem(dialog, layout.hidden[i]), SW_HIDE);
    }
    gModule.filterSuspended = layout.mode;
    SetFocus(GetDlgItem(dialog, kLoginUser));
}

// Copies the first nine characters of edit field `id` into `out` (kUsedBytes). The
// whole text read from the control is wiped.
static void ReadLoginField(HWND dialog, int id, char* out)
{
    char typed[kFieldBytes];
    GetDlgItemText(dialog, id, typed, (int)sizeof typed);
    DoCopyText(out, kUsedBytes, typed, kLoginChars);
    sodium_memzero(typed, sizeof typed);
}

// Shows message `id` owned by the dialog and puts the focus into field `focusId`.
static void Refuse(HWND dialog, UINT id, int focusId)
{
    DoShowModuleMessage(dialog, id, MB_OK);
    SetFocus(GetDlgItem(dialog, focusId));
}

static void ClearNewFields(HWND dialog)
{
    SetDlgItemText(dialog, kLoginNew, "");
    SetDlgItemText(dialog, kLoginConfirm, "");
}

// Closes the dialog with `result`. No typed password stays in a control.
static void EndLoginDialog(HWND dialog, int result)
{
    for (int id : kPasswordFields) {
        SetDlgItemText(dialog, id, "");
    }
    gModule.filterSuspended = kFilterNotSuspended;
    EndDialog(dialog, result);
}

// The rest of OK in change-password mode, once the user's password was verified: the new
// password is checked against its confirmation and stored.
static void ChangePassword(HWND dialog, LoginFields* f)
{
    ReadLoginField(dialog, kLoginNew, f->newPassword);
    ReadLoginField(dialog, kLoginConfirm, f->confirmation);
    if (DoUtf8Length(f->newPassword) < kMinChars) {
        DoShowModuleMessage(dialog, kStringNewShort, MB_OK);
        ClearNewFields(dialog);
        SetFocus(GetDlgItem(dialog, kLoginConfirm));
        return;
    }
    if (strcmp(f->newPassword, f->confirmation) != 0) {
        DoShowModuleMessage(dialog, kStringConfirmDiffers, MB_OK);
        ClearNewFields(dialog);
        SetFocus(GetDlgItem(dialog, kLoginNew));
        return;
    }
    if (!ChangeUserPassword(f->user, f->newPassword)) {
        return;
    }
    DoShowModuleMessage(dialog, kStringNewConfirmed, MB_OK);
    SetDlgItemText(dialog, kLoginPassword, "");
    EnterLayout(dialog, kLoginLayout);
    SetFocus(GetDlgItem(dialog, kLoginPassword));
}

// The steps of OK in order; the first that fails shows its message and moves the focus
// into the field to correct. A database error has shown its own message already.
static void RunOkSteps(HWND dialog, LoginFields* f)
{
    size_t userChars = DoUtf8Length(f->user);
    size_t passwordChars = DoUtf8Length(f->password);
    if (userChars == 0) {
        Refuse(dialog, kStringUserEmpty, kLoginUser);
        return;
    }
    if (userChars < kMinChars) {
        Refuse(dialog, kStringUserShort, kLoginUser);
        return;
    }
    if (passwordChars == 0) {
        Refuse(dialog, kStringPasswordEmpty, kLoginPassword);
        return;
    }
    if (passwordChars < kMinChars) {
        Refuse(dialog, kStringPasswordShort, kLoginPassword);
        return;
    }
    int checked = CheckUserPassword(f->user, f->password);
    // A refusal is logged under the name as typed, an accepted login when the dialog lets
    // the user in; a row that cannot be written has shown its message and changes
    // nothing here.
    if (checked == 8 || checked == 9) {
        DoWriteAccessLogAs(f->user, kLogLoginRefused, kLogNoPerson,
                           checked == 9 ? "unknown user" : "wrong password");
    }
    switch (checked) {
        case 1: break;
        case 9: Refuse(dialog, kStringUserUnknown, kLoginUser); return;
        case 8: Refuse(dialog, kStringPasswordWrong, kLoginPassword); return;
        default: return;
    }
    if (gModule.filterSuspended != kFilterSuspendedChange) {
        DoSetAccessLogUser(f->user);
        DoWriteAccessLog(kLogLogin, kLogNoPerson, nullptr);
        EndLoginDialog(dialog, 1);
        return;
    }
    ChangePassword(dialog, f);
}

static void OnLoginOk(HWND dialog)
{
    LoginFields f;
    ReadLoginField(dialog, kLoginUser, f.user);
    ReadLoginField(dialog, kLoginPassword, f.password);
    f.newPassword[0] = '\0';
    f.confirmation[0] = '\0';
    RunOkSteps(dialog, &f);
    sodium_memzero(&f, sizeof f);
}

static void OnLoginCancel(HWND dialog)
{
    if (gModule.filterSuspended == kFilterSuspendedChange) {
        EnterLayout(dialog, kLoginLayout);
        return;
    }
    EndLoginDialog(dialog, 0);
}

static void OnLoginInit(HWND dialog, LoginDialogState* state)
{
    SetWindowLongPtr(dialog, DWLP_USER, (LONG_PTR)state);
    state->previousDBErrorOwner = DoGetDBErrorOwner();
    DoSetDBErrorOwner(dialog);
    for (int id : kEditFields) {
        SendDlgItemMessage(dialog, id, EM_LIMITTEXT, kFieldChars, 0);
    }
    SendMessage(dialog, WM_SETFONT, (WPARAM)gModule.controlFont, FALSE);
    const DLGTEMPLATE* dialogTemplate = FindModuleDialog(kDialogLogin);
    for (int i = 0; i < dialogTemplate->itemCount; ++i) {
        SendDlgItemMessage(dialog, dialogTemplate->items[i].id, WM_SETFONT,
                           (WPARAM)gModule.controlFont, FALSE);
    }
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EnterLayout(dialog, kLoginLayout);
}

// However the dialog goes, the database messages get their previous owner back and the
// keyboard filter is no longer suspended.
static void OnLoginDestroy(HWND dialog)
{
    const auto* state = (const LoginDialogState*)GetWindowLongPtr(dialog, DWLP_USER);
    if (state != nullptr) {
        DoSetDBErrorOwner(state->previousDBErrorOwner);
    }
    gModule.filterSuspended = kFilterNotSuspended;
}

static INT_PTR OnLoginCommand(HWND dialog, int id)
{
    switch (id) {
        case kLoginOk: OnLoginOk(dialog); return TRUE;
        case kLoginCancel: OnLoginCancel(dialog); return TRUE;
        case kLoginChange: EnterLayout(dialog, kChangeLayout); return TRUE;
    }
    return FALSE;
}

INT_PTR LoginDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG: // the focus is set
            OnLoginInit(dialog, (LoginDialogState*)lParam);
            return FALSE;
        case WM_COMMAND: return OnLoginCommand(dialog, LOWORD(wParam));
        case WM_DESTROY: OnLoginDestroy(dialog); return FALSE;
    }
    return FALSE;
}

int DoRunLoginDialog()
{
    if (!DoSetUpModule()) {
        return -1;
    }
    LoginDialogState state = {nullptr};
    INT_PTR result =
        DialogBoxParam(gModule.instance, kDialogLogin, nullptr, LoginDialogProc, (LPARAM)&state);
    gModule.filterSuspended = kFilterNotSuspended;
    return (int)result;
}

int DoPwd_Zorb(SQLHENV env, SQLHDBC dbc, AccessLogContext* log)
{
    if (!DoSetUpModule()) {
        return -1;
    }
    DoStoreDBHandles(env, dbc);
    DoUseAccessLogContext(log);
    return DoRunLoginDialog();
}
