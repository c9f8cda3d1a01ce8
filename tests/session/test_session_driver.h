// Playing a test person and a test leader at the session dialog: steps run one by one
// inside the dialog's modal loop (and inside the login dialog's when it is open), with
// real clicks and keys on the dialog's widget, pixels read back from its surface, and a
// fixture with a delivered database made by tolvane-admin.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/records.h"
#include "platform/types.h"
#include "tests/common/module_database.h"

constexpr int kSessionStuck = 77; // what a dialog that the test had to end returns

// One step, given the innermost dialog that runs (the session dialog, or the login
// dialog while it is open). Before a step runs, everything that earlier steps set going
// (keys, the commands they post, paints) has been handled.
typedef std::function<void(HWND top)> SessionStep;

// Calls `open` with `steps` played inside its loops and returns its result. A session
// dialog still open after the last step is ended with kSessionStuck (and fails).
int RunSteps(const std::function<int()>& open, const std::vector<SessionStep>& steps);

// Runs the loop of `dialog` from inside a step, as its modal loop would (filter hooks,
// dialog manager, dispatch, paints), until `done` holds and nothing is left to handle,
// or `timeoutMs` has passed. True when `done` held. For input that arrives from outside
// the thread (another thread or process typing).
bool PumpUntil(HWND dialog, const std::function<bool()>& done, int timeoutMs);

// A left click at client point (x, y) of `window`.
void ClickAt(HWND window, int x, int y);
// A key typed on the widget that has the focus (or `window` when none has it).
void TypeKey(HWND window, int qtKey, bool keypad = false);
// The colour of client pixel (x, y) of `window`.
COLORREF PixelAt(HWND window, int x, int y);
// Top row of the answer box whose left edge is column `left`, searched between rows
// `from` and `to`: the first row of 24 black pixels running down; -1 when none.
int BoxTopAt(HWND window, int left, int from, int to);
// True when the caption of `window` is the login dialog's.
bool IsLoginDialog(HWND window);
// Types the user and password into the login dialog and presses OK (or Cancel).
void LogIn(HWND login, const char* user, const char* password);
void CancelLogin(HWND login);

// Runs tolvane-admin with `args`, `input` on its standard input; returns its exit code
// and puts its standard output into `out` (may be null).
int RunAdminTool(const std::vector<std::string>& args, const std::string& input, std::string* out);

class SessionTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Runs DoZorb_q in `mode` for `personId` (0: the fixture's new person) with `steps`.
    int RunZorb(int mode, int personId, const std::vector<SessionStep>& steps);
    // Stores a completed result of a person "Lagret Person" with `answers` (91 chars)
    // and returns the new ID; `mode` other than 9 is written into the row afterwards.
    int StoreResult(const char* answers, int mode = 9);
    // The first column of the first row of `sql` as an integer; -999 when no row.
    int QueryInt(const char* sql);
    std::string QueryText(const char* sql);
    // Texts of the message boxes shown since the last call.
    std::vector<std::string> TakeBoxes();

    static constexpr const char* kLeader = "leder";
    static constexpr const char* kLeaderPassword = "hemmelig";
    std::string dir_;
    HWND owner_ = nullptr;
    PersonRecord person_ = {};
    size_t boxesSeen_ = 0;

  private:
    ModuleDatabase db_;
};
