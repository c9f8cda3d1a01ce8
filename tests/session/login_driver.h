// Playing a person at the login dialog: steps run one by one inside the dialog's modal
// loop, keys typed into the real edit fields, and a fixture with a fresh SQLite database
// made from the schema, opened as the program opens it.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

constexpr int kUser = 1043, kPassword = 1045, kNew = 1074, kConfirm = 1075;
constexpr int kChange = 1073;
constexpr int kStuck = 77; // what a dialog that the test had to end returns

// The exact text of login message `id`.
std::string LoginText(int id);

// One step of a person at the dialog. Keys typed in a step are handled before the next
// step runs, because each step is a message posted behind them.
typedef std::function<void(HWND dialog)> Step;

// Calls `open` (which runs the login dialog modally and returns its result) with `steps`
// played inside the dialog's loop, and returns that result. The last step must close
// the dialog; a dialog still open after it is ended with kStuck.
int RunDialog(const std::function<int()>& open, const std::vector<Step>& steps);

// Replaces the text of edit `id` by typing `text` key by key into the focused field.
void Type(HWND dialog, int id, const char* text);
// Clicks button `id`.
void Click(HWND dialog, int id);
std::string FieldText(HWND dialog, int id);
// The id of the control that has the focus; 0 when none.
int FocusId();
// A control's rectangle in the dialog's client area: left, top, width, height.
std::vector<int> PlaceOf(HWND dialog, int id);
// The face a font really draws with and its cell height.
std::pair<std::string, int> Realised(HFONT font);

class LoginTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A delivered row: the password in plain form, or NULL for a null pointer.
    void AddPlainUser(const char* user, const char* password);
    // The next message box shown since the last call: its text, owned by `dialog`,
    // caption "TOLVANE", OK button, no icon.
    void ExpectBox(HWND dialog, int id);
    void ExpectNoBox();

    std::string dir_;
    size_t seen_ = 0;
};
