// The hand-off to the module's session entry. The entry comes with the module; a module
// that does not carry it yet leaves the reference empty, and the program says so
// instead of starting a session.
#include "main/program.h"

#include "database/connection.h"
#include "platform/seam.h"

// The module's session entry, referenced weakly: the program links and starts against
// a module without it.
extern "C" int DoZorb_q(HWND owner, HINSTANCE caller, int mode, int32_t personId,
                        const PersonRecord* person, SQLHENV env, SQLHDBC dbc) __attribute__((weak));

static const char kNoSessionModule[] =
    "Testmodulen er ikke installert. Testing, skåring og visning av resultater er ikke "
    "mulig.";

ZorbEntry DoModuleSessionEntry()
{
    return DoZorb_q;
}

int DoCallModule(int mode, int32_t personId)
{
    if (gProgram.zorbEntry == nullptr) {
        DoShowText(gProgram.mainWindow, kNoSessionModule, MB_OK | MB_ICONWARNING);
        return 0;
    }
    return gProgram.zorbEntry(gProgram.mainWindow, gProgram.instance, mode, personId,
                              &gProgram.currentPerson, DoGetDBEnv(), DoGetDBConnection());
}
