// The module-wide state the login dialog keeps, read from inside the module: the flag
// with which it suspends the session's keyboard filter (0 while no login dialog is
// open, one value per mode while it is, 0 again when OK or Cancel closes it) and the
// owner of the database messages.
#include "login_driver.h"

#include "database/errors.h"
#include "platform/seam.h"
#include "session/login_dialog.h"
#include "session/module.h"

namespace
{

// Runs the dialog as the module's own session does, on the handles it holds (here the
// test's connection: the test and the module share one copy of the database layer).
int RunModuleLogin(const std::vector<Step>& steps)
{
    return RunDialog([] { return DoRunLoginDialog(); }, steps);
}

TEST_F(LoginTest, FilterSuspendedFollowsTheModeUntilTheDialogCloses)
{
    AddPlainUser("anna", "gammelpw");
    ASSERT_EQ(DoSetUpModule(), 1);
    ASSERT_EQ(gModule.filterSuspended, 0);
    int login = -1;
    int change = -1;
    int result = RunModuleLogin({
        [&](HWND d) {
            login = gModule.filterSuspended;
            EXPECT_NE(login, 0);
            EXPECT_EQ(DoGetDBErrorOwner(), d);
            Click(d, kChange);
            change = gModule.filterSuspended;
            EXPECT_NE(change, 0);
            EXPECT_NE(change, login);
            Click(d, IDCANCEL);
            EXPECT_EQ(gModule.filterSuspended, login);
            Click(d, kChange);
        },
        [](HWND d) { Type(d, kUser, "anna"); },
        [](HWND d) { Type(d, kPassword, "gammelpw"); },
        [](HWND d) { Type(d, kNew, "nyttpass"); },
        [](HWND d) { Type(d, kConfirm, "nyttpass"); },
        [&, this](HWND d) {
            Click(d, IDOK);
            ExpectBox(d, 891);
            EXPECT_EQ(gModule.filterSuspended, login);
        },
        [](HWND d) { Type(d, kPassword, "nyttpass"); },
        [](HWND d) {
            Click(d, IDOK);
            EXPECT_EQ(gModule.filterSuspended, 0);
        },
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(gModule.filterSuspended, 0);
    EXPECT_EQ(DoGetDBErrorOwner(), nullptr);

    result = RunModuleLogin({
        [&](HWND d) {
            EXPECT_EQ(gModule.filterSuspended, login);
            Click(d, kChange);
            Click(d, IDCANCEL);
            Click(d, IDCANCEL);
            EXPECT_EQ(gModule.filterSuspended, 0);
        },
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(gModule.filterSuspended, 0);
    ExpectNoBox();
}

} // namespace
