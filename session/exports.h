// The module's exports. They have C linkage and are the only symbols the module shows;
// everything else, its copies of the static libraries included, stays inside it.
#pragma once

#include "database/accesslog.h"
#include "database/odbc.h"
#include "database/records.h"
#include "platform/types.h"

#define TOLVANE_MODULE_EXPORT __attribute__((visibility("default")))

extern "C" {

// Stores `env` and `dbc` for the module's database operations (the module only uses
// them) and writes its access-log rows with the caller's context `log` (the user it
// verifies is set there), then runs the login dialog. Returns 1 when a user was verified,
// 0 when the dialog was cancelled, -1 when the dialog could not be created.
TOLVANE_MODULE_EXPORT int DoPwd_Zorb(SQLHENV env, SQLHDBC dbc, AccessLogContext* log);

// Runs one questionnaire session of `mode` (1 on-screen test, 2 manual entry, 3 and 4
// re-open a stored result, 5 view it) for person `personId` (0: the new person
// `person`, copied whole and never written) in a modal dialog owned by `owner`, on the
// caller's open database handles and access-log context. A `person` whose ID is
// `personId` is used as handed over; otherwise the person is read by that ID. Returns 1
// when the session ended from the result view or the finished page, 0 when it was
// refused, abandoned or left unstored. `instance` is not used.
TOLVANE_MODULE_EXPORT int DoZorb_q(HWND owner, HINSTANCE instance, int mode, int personId,
                                   const PersonRecord* person, SQLHENV env, SQLHDBC dbc,
                                   AccessLogContext* log);
}
