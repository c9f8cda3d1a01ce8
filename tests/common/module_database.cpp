// The module tests' database and owner window.
#include "tests/common/module_database.h"

#include <QCoreApplication>
#include <QEvent>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "database/connection.h"
#include "database/norms.h"
#include "platform/gdi.h"
#include "platform/seam_script.h"
#include "platform/window.h"
#include "tests/common/run_program.h"
#include "tests/common/temp_dir.h"

namespace
{

LRESULT OwnerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

void OpenModuleDatabase(ModuleDatabase* db, const char* adminPath, const char* prefix,
                        const char* user, const char* password)
{
    db->dir = MakeTempDir(prefix);
    ASSERT_FALSE(db->dir.empty());
    // The per-user settings and the recovery files of the test live in its directory.
    setenv("XDG_CONFIG_HOME", (db->dir + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", db->dir.c_str(), 1);
    ProgramRun made = RunProgram(adminPath, {"create-db", "--user", user, "--stdin", db->dir},
                                 std::string(password) + "\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string file = db->dir + "/TOLVANE.mdb";
    char connect[1024];
    ASSERT_TRUE(DoSQLiteConnectString(file.c_str(), 0, connect, sizeof connect));
    ASSERT_TRUE(DoConnectDB(connect));
    SeamScriptBegin();
    // As the program does at start-up, before it hands the connection over.
    ASSERT_TRUE(DoFixNorms());

    static ATOM registered = 0;
    if (registered == 0) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = OwnerProc;
        wc.hbrBackground = GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "ModuleTestOwner";
        registered = RegisterClass(&wc);
    }
    db->owner = CreateWindowEx(0, "ModuleTestOwner", "TOLVANE", WS_POPUP | WS_VISIBLE, 0, 0, 640,
                               480, nullptr, nullptr, nullptr, nullptr);
    db->person = PersonRecord{};
    std::strcpy(db->person.NAME, "Åse Ærø Bjørnstad");
    std::strcpy(db->person.SZID, "010190-12345");
    db->person.SEX = 2;
    db->person.AGE = 36;
    std::strcpy(db->person.TESTLEADER, "Leder Lund");
    std::strcpy(db->person.OTHER, "henvist");
    db->person.PDDATE = DayDate{2, 3, 2001};
}

void CloseModuleDatabase(ModuleDatabase* db)
{
    DestroyWindow(db->owner);
    db->owner = nullptr;
    // Windows destroyed during the test go now, not at exit: the layer's exit walks the
    // top-level widgets of that moment, and a combo box's list, deleted with its dialog
    // there, would be visited after it is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DoDisconnectDB();
    EXPECT_EQ(UnscriptedCalls(), std::vector<std::string>{});
    SeamScriptEnd();
    RemoveTree(db->dir);
}
