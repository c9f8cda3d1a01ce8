// The process entry of TOLVANE: its two options, the windowing layer, the program's
// resources, then the program's own entry.
#include "main/program.h"

#include <cstdio>
#include <cstring>

#include "platform/app.h"
#include "resources/identity.h"

// The menu entry's name; the window class is the program's name, as StartupWMClass says.
static const char kDesktopEntry[] = "no.brennikzadov.TOLVANE";

static const char kUsage[] =
    "usage: TOLVANE [--help | --version]\n"
    "Starts TOLVANE on the database of the current directory (TOLVANE.mdb, or the server\n"
    "named by tolvane-db.conf there). The menu's launcher \"tolvane\" starts it in the\n"
    "workstation's data directory; \"tolvane-admin setup\" readies that directory.\n";

// The options, read before any display is needed: -1 to go on and start; otherwise the
// exit code (0 after --help or --version, 2 after an unknown argument).
static int ReadOptions(int argc, char** argv)
{
    if (argc < 2) {
        return -1;
    }
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        fputs(kUsage, stdout);
        return 0;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        printf("TOLVANE %s\n", TOLVANE_VERSION);
        return 0;
    }
    fprintf(stderr, "TOLVANE: unknown argument \"%s\"\n%s", argv[1], kUsage);
    return 2;
}

int main(int argc, char** argv)
{
    const int ended = ReadOptions(argc, argv);
    if (ended >= 0) {
        return ended;
    }
    if (!PlatformInit(&argc, argv, &kTolvaneIdentity)) {
        fputs("TOLVANE: no display to show its windows on\n", stderr);
        return 1;
    }
    HINSTANCE instance = DoRegisterProgramResources();
    SetDesktopIdentity(kDesktopEntry, instance, kBitmapProgramIcon);
    gProgram.zorbEntry = DoModuleSessionEntry();
    int rc = WinMain(instance, nullptr, "", 0);
    PlatformExit();
    return rc;
}
