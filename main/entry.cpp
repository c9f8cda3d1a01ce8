// The process entry of TOLVANE: the windowing layer, the program's resources, then the
// program's own entry.
#include "main/program.h"

#include "platform/app.h"

int main(int argc, char** argv)
{
    if (!PlatformInit(&argc, argv)) {
        return 0;
    }
    HINSTANCE instance = DoRegisterProgramResources();
    gProgram.zorbEntry = DoModuleSessionEntry();
    int rc = WinMain(instance, nullptr, "", 0);
    PlatformExit();
    return rc;
}
