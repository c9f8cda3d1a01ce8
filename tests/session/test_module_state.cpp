// The module-wide state the login dialog keeps, read from inside the module: the flag
// with which it suspends the session's keyboard filter (0 while no login dialog is
// open, one value per mode while it is, 0 again when OK or Cancel closes it) and the
// owner of the database messages.
#include "login_driver.h"

#include "database/statement.h"
#include "database/users.h"
#include "platform/dialog.h"
#include "platform/seam_script.h"
#include "platform/window.h"
#include "tests/common/fault_sweep.h"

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

// Each database call of a password change failing in turn (the check of the current
// password with the upgrade of its delivered plain form, then the change): one database
// message, the dialog stays in the change layout, and the old password still logs in
// while the new one does not. The run that meets no fault changes it.
TEST_F(LoginTest, EveryFailingCallOfAPasswordChangeKeepsTheOldPassword)
{
    AddPlainUser("anna", "gammelpw");
    ASSERT_EQ(DoSetUpModule(), 1);
    size_t databaseMessages = 0;
    size_t seen = ScriptedMessageBoxes().size();
    bool confirmed = false, stillChanging = false;
    FaultSweep sweep;
    sweep.run = [&] {
        ScriptMessageBox(IDOK);
        RunModuleLogin({
            [](HWND d) { Click(d, kChange); },
            [](HWND d) { Type(d, kUser, "anna"); },
            [](HWND d) { Type(d, kPassword, "gammelpw"); },
            [](HWND d) { Type(d, kNew, "nyttpass"); },
            [](HWND d) { Type(d, kConfirm, "nyttpass"); },
            [&](HWND d) {
                ArmDBFault();
                Click(d, IDOK);
                stillChanging = IsWindowVisible(GetDlgItem(d, kNew)) == TRUE;
                if (stillChanging) {
                    Click(d, IDCANCEL);
                }
                Click(d, IDCANCEL);
            },
        });
        confirmed = false;
        const std::vector<MessageBoxRecord>& boxes = ScriptedMessageBoxes();
        for (; seen < boxes.size(); ++seen) {
            if (boxes[seen].text == LoginText(891)) {
                confirmed = true;
            } else {
                ++databaseMessages;
            }
        }
    };
    sweep.messages = [&] { return databaseMessages; };
    sweep.check = [&](bool failed) {
        EXPECT_EQ(confirmed, !failed);
        EXPECT_EQ(stillChanging, failed);
        EXPECT_EQ(CheckUserPassword("anna", "gammelpw"), failed ? 1 : 8);
        EXPECT_EQ(CheckUserPassword("anna", "nyttpass"), failed ? 8 : 1);
        // The next run starts from the delivered plain form again.
        if (failed) {
            ASSERT_TRUE(DoRunChange("UPDATE SEC SET PASSWORD = 'gammelpw'", nullptr, 0));
        }
    };
    EXPECT_GE(RunFaultSweep(sweep), 1);
    seen_ = ScriptedMessageBoxes().size();
}

} // namespace
