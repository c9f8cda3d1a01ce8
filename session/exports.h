// The module's exports. They have C linkage and are the only symbols the module shows;
// everything else, its copies of the static libraries included, stays inside it.
#pragma once

#include "database/odbc.h"

#define TOLVANE_MODULE_EXPORT __attribute__((visibility("default")))

extern "C" {

// Stores `env` and `dbc` for the module's database operations (the module only uses
// them), then runs the login dialog. Returns 1 when a user was verified, 0 when the
// dialog was cancelled, -1 when the dialog could not be created.
TOLVANE_MODULE_EXPORT int DoPwd_Zorb(SQLHENV env, SQLHDBC dbc);
}
