// The process entry of TOLVANE: the windowing layer, the program's resources, then the
// program's own entry.
#include "main/program.h"

#include <cstdio>

#include "platform/app.h"
#include "resources/identity.h"

int main(int argc, char** argv)
{
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity)) {
        fputs("TOLVANE: no display to show its windows on\n", stderr);
        return 0;
    }
    HINSTANCE instance = DoRegisterProgramResources();
    gProgram.zorbEntry = DoModuleSessionEntry();
    int rc = WinMain(instance, nullptr, "", 0);
    PlatformExit();
    return rc;
}
