// Module-wide state of the module: its resource instance, the database handles it was
// last handed, the flag with which the login dialog suspends the session's keyboard
// filter, and the control font. One record per process, kept for the module's life.
#pragma once

#include "database/odbc.h"
#include "platform/types.h"

// Values of the filter-suspended flag: 0 while no login dialog is open, else the mode
// of the open login dialog.
constexpr int kFilterNotSuspended = 0;
constexpr int kFilterSuspendedLogin = 1;
constexpr int kFilterSuspendedChange = 2;

struct ModuleState {
    int setUp;          // 1 once the load-time set-up has run
    HINSTANCE instance; // every string, bitmap and dialog template comes from it
    SQLHENV env;        // the caller's pair; the module never opens or frees it
    SQLHDBC dbc;
    int filterSuspended;
    HFONT controlFont; // "MS Sans Serif", height 16; lives as long as the process
};

extern ModuleState gModule;

// The module's load-time set-up: registers its resources and keeps the instance,
// creates the control font and sets the module's database message variant. The font
// needs the application object, which does not exist yet when the library is loaded,
// so every export calls this first and it runs once, on the first call. Returns 1, or 0
// when the resources could not be registered (nothing can be shown then).
int DoSetUpModule();

// Stores the caller's environment and connection where the module's database
// operations take them from. The module only uses the pair.
void DoStoreDBHandles(SQLHENV env, SQLHDBC dbc);

// Shows string `id` of the module in a message box with the caption "TOLVANE", owned by
// `owner` (may be null), with the buttons and icon of `type`. Returns the button pressed.
int DoShowModuleMessage(HWND owner, UINT id, UINT type);
