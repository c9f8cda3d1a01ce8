// The database backup of the previous-tests list: the save dialog and a consistent
// copy of the open database under the chosen name.
#include "main/program.h"

#include <cstdio>

#include "database/backup.h"
#include "database/settings.h"
#include "platform/seam.h"
#include "platform/services.h"

constexpr int kBackupPathChars = 260;
constexpr int kBackupPathBytes = 4 * kBackupPathChars + 1;

void DoBackupDialog()
{
    static char initialDir[kStartDirBytes];
    if (GetCurrentDirectory(sizeof initialDir, initialDir) >= sizeof initialDir) {
        initialDir[0] = '\0';
    }
    static char path[kBackupPathBytes];
    snprintf(path, sizeof path, "%s", "TOLVANE_backup.mdb");
    char title[128];
    snprintf(title, sizeof title, "%s  %s", kCaption, "Velg mapp att spare databasfilen i.");
    OPENFILENAME request = {gProgram.mainWindow,
                            "Alla filer (*.*)\0*.*\0\0",
                            path,
                            kBackupPathBytes,
                            initialDir[0] != '\0' ? initialDir : nullptr,
                            title,
                            "mdb",
                            OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST |
                                OFN_EXPLORER | OFN_LONGNAMES};
    if (!GetSaveFileName(&request)) {
        return;
    }
    // The database the program opened at start-up, from the start directory's settings.
    DbSettings settings;
    if (!DoReadDBSettings(gProgram.startDir, &settings)) {
        return;
    }
    if (DoBackupDatabase(&settings, path)) {
        DoShowString(gProgram.mainWindow, kStringBackupDone, MB_OK);
    }
}
