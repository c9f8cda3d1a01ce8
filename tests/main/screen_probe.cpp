// Runs the program's screen check on the screen this process was given and prints what
// it decided and every message box it asked for, one per line.
#include <cstdio>

#include "main/program.h"
#include "platform/app.h"
#include "resources/identity.h"
#include "platform/seam_script.h"

int main(int argc, char** argv)
{
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity)) {
        return 2;
    }
    DoRegisterProgramResources();
    SeamScriptBegin();
    ScriptMessageBox(IDOK);
    const int passed = DoCheckScreen();
    printf("passed=%d\n", passed);
    for (const MessageBoxRecord& box : ScriptedMessageBoxes()) {
        printf("box owner=%s caption=%s buttons=%u text=%s\n", box.owner ? "main" : "none",
               box.caption.c_str(), MessageBoxButtons(box.type), box.text.c_str());
    }
    SeamScriptEnd();
    PlatformExit();
    return 0;
}
