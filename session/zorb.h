// The module's session entry. It has C linkage and is exported like the login.
#pragma once

#include "database/odbc.h"
#include "database/records.h"
#include "platform/types.h"
#include "session/exports.h"

extern "C" {

// Runs one questionnaire session of `mode` (1 on-screen test, 2 manual entry, 3 and 4
// re-open a stored result, 5 view it) for person `personId` (0: the new person
// `person`, copied whole and never written) in a modal dialog owned by `owner`, on the
// caller's open database handles. Returns 1 when the session ended from the result
// view or the finished page, 0 when it was refused, abandoned or left unstored.
// `instance` is not used.
TOLVANE_MODULE_EXPORT int DoZorb_q(HWND owner, HINSTANCE instance, int mode, int personId,
                                   const PersonRecord* person, SQLHENV env, SQLHDBC dbc);
}
