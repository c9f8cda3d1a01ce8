// The fixture of the program's tests: a fresh directory with a database made by
// tolvane-admin and a login of its own, the program started in this process on it, the
// login typed into the real login dialog, and the module's session entry replaced by one
// that records its calls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "database/accesslog.h"
#include "database/odbc.h"
#include "database/records.h"
#include "platform/types.h"

class QWidget;

// A random password of eight letters and digits, made at run time.
std::string RandomPassword();

// Runs `command` through the shell with `input` on its standard input; returns the exit
// status (-1 when it did not end normally) and, in `out`, what it printed.
int RunCommand(const std::string& command, const std::string& input, std::string* out);

// Makes the database in `dir` with tolvane-admin and a first user. True when made.
bool MakeDatabase(const std::string& dir, const std::string& user, const std::string& password);

// One call of the session entry as the module would have received it.
struct SessionCall {
    HWND owner;
    HINSTANCE caller;
    int mode;
    int32_t personId;
    PersonRecord person; // the record as it was at the call
    RECT ownerRect;      // where the owner window was during the call
};

class ProgramTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the program's window; the login dialog is answered with the fixture's user
    // (or cancelled). True when the start screen was reached.
    bool Start(bool logIn = true);
    // Ends the program as the quit command does, when it still runs.
    void Stop();

    // Runs `sql` on the program's connection and expects it to succeed.
    void Exec(const std::string& sql);
    int QueryInt(const std::string& sql);
    // Adds a stored person (with a result row when `withResult`).
    void AddPerson(int id, const std::string& name, int sex = 1, int age = 40,
                   bool withResult = true, const std::string& date = "2024-03-05");

    // Sends a command to the main window as a button or shortcut would.
    void Command(int id);
    // Types a key into whatever has the keyboard focus, as a person would.
    void Key(int qtKey, int modifiers = 0);
    void Type(const std::string& text);
    // Runs the program's message loop (with its accelerators) while `action` runs from
    // inside it, until everything it caused is handled or the program ended.
    void InLoop(const std::function<void()>& action);
    // Lets the toolkit deliver what is pending.
    void Pump();
    // The texts of the message boxes shown since the last call.
    std::vector<std::string> TakeShown();

    // The widget of a window handle's top-level window, for typing into it.
    QWidget* MainWidget();

    std::string dir_;
    std::string user_ = "tester";
    std::string password_;
    size_t shownSeen_ = 0;

    static std::vector<SessionCall> calls_;
    static int sessionResult_;
    static std::function<void()> duringSession_;
    static int Entry(HWND owner, HINSTANCE caller, int mode, int32_t personId,
                     const PersonRecord* person, SQLHENV env, SQLHDBC dbc, AccessLogContext* log);
};

// Text of a window (a control or the main window).
std::string WindowText(HWND hwnd);
// String `id` of the program.
std::string ProgramString(int id);
