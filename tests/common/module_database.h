// What the tests of the module's dialogs stand on: a delivered database made by
// tolvane-admin in a throw-away directory, with the test leader as its first user,
// connected as the program hands it over (start-up norm corrections done), the seam
// scripted, an owner window, and the test person the program would pass.
#pragma once

#include <string>

#include "database/records.h"
#include "platform/types.h"

struct ModuleDatabase {
    std::string dir;          // the test's directory; recovery files go there too
    HWND owner = nullptr;     // a visible top-level window, 640 × 480
    PersonRecord person = {}; // "Åse Ærø Bjørnstad", woman, 36, test date 02.03.2001
};

// Makes and opens it with tolvane-admin at `adminPath`, the first user `user` with
// `password`, the directory named after `prefix`. Test failures say what could not be
// made.
void OpenModuleDatabase(ModuleDatabase* db, const char* adminPath, const char* prefix,
                        const char* user, const char* password);

// Ends what OpenModuleDatabase began: the owner window (and the windows deleted in the
// test, now rather than at exit), the connection, the seam script (an unscripted call
// fails the test), the directory.
void CloseModuleDatabase(ModuleDatabase* db);
