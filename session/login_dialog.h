// The login dialog: checks a user name and password against table SEC and lets the user
// change their own password.
#pragma once

#include "platform/types.h"

// Runs the login dialog modally, without owner, on the database handles the module
// holds. Returns 1 when a user was verified, 0 when cancelled, -1 when the dialog
// could not be created. The filter-suspended flag is non-zero while the dialog is open
// and 0 again when it returns; the module's database messages are owned by the dialog
// meanwhile.
int DoRunLoginDialog();

// The login dialog's procedure.
INT_PTR LoginDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
