// The hand-off to the module's session entry. The program links against the module's
// entry; the state record holds it so that every call goes through one place.
#include "main/program.h"

#include "database/accesslog.h"
#include "database/connection.h"
#include "platform/seam.h"
#include "session/exports.h"

ZorbEntry DoModuleSessionEntry()
{
    return DoZorb_q;
}

int DoCallModule(int mode, int32_t personId)
{
    if (gProgram.zorbEntry == nullptr) {
        DoShowString(gProgram.mainWindow, kStringNoSessionModule, MB_OK | MB_ICONWARNING);
        return 0;
    }
    return gProgram.zorbEntry(gProgram.mainWindow, gProgram.instance, mode, personId,
                              &gProgram.currentPerson, DoGetDBEnv(), DoGetDBConnection(),
                              DoAccessLogContext());
}
