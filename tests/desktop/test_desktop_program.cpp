// The TOLVANE program under a window manager (openbox on Xvfb), driven as a person would
// with keys and clicks through the X server and read back through the window manager's
// properties: the start screen's window offers neither maximizing nor resizing and
// refuses both; during an on-screen test the main window is full screen, refuses the
// close request, and comes back as it was when the test is left; every screen on the
// road to a test answers the keyboard alone.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "x_tools.h"

namespace
{

constexpr const char* kUser = "leder";
constexpr const char* kPassword = "hemmelig";
constexpr int kWait = 15000; // bound of every wait for the program or the window manager

// The first visible window whose name matches `pattern`; 0 when none.
unsigned long FindVisible(const std::string& pattern)
{
    std::string out;
    RunTool({"xdotool", "search", "--onlyvisible", "--name", pattern}, &out);
    return std::strtoul(out.c_str(), nullptr, 10);
}

unsigned long ActiveWindow()
{
    std::string out;
    RunTool({"xdotool", "getactivewindow"}, &out);
    return std::strtoul(out.c_str(), nullptr, 10);
}

struct Geometry {
    int x = -1, y = -1, width = -1, height = -1;
};
Geometry GeometryOf(unsigned long window)
{
    std::string out;
    RunTool({"xdotool", "getwindowgeometry", "--shell", std::to_string(window)}, &out);
    Geometry g;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            continue;
        }
        int value = std::atoi(line.c_str() + eq + 1);
        std::string key = line.substr(0, eq);
        if (key == "X") {
            g.x = value;
        } else if (key == "Y") {
            g.y = value;
        } else if (key == "WIDTH") {
            g.width = value;
        } else if (key == "HEIGHT") {
            g.height = value;
        }
    }
    return g;
}

bool Has(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

std::string State(unsigned long window)
{
    return XProperty(window, "_NET_WM_STATE");
}

void Wmctrl(unsigned long window, const std::vector<std::string>& request)
{
    std::vector<std::string> argv = {"wmctrl", "-i", "-r", std::to_string(window)};
    argv.insert(argv.end(), request.begin(), request.end());
    ASSERT_EQ(RunTool(argv), 0);
}

// Waits until the window manager has handled every request sent before: it handles
// them in order, so a state that it sets after them shows that it has.
void Fence(unsigned long window)
{
    Wmctrl(window, {"-b", "add,skip_pager"});
    ASSERT_TRUE(PollUntil([&] { return Has(State(window), "SKIP_PAGER"); }, kWait));
    Wmctrl(window, {"-b", "remove,skip_pager"});
    ASSERT_TRUE(PollUntil([&] { return !Has(State(window), "SKIP_PAGER"); }, kWait));
}

void Key(const char* key)
{
    ASSERT_EQ(RunTool({"xdotool", "key", key}), 0);
}

void Type(const char* text)
{
    ASSERT_EQ(RunTool({"xdotool", "type", "--delay", "20", text}), 0);
}

class DesktopProgram : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!UnderWindowManager()) {
            GTEST_SKIP() << "needs a window manager";
        }
        char pattern[] = "/tmp/tolvane-desktop.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        // A lock of its own, not one that another test's program holds.
        runtime_ = dir_ + "/runtime";
        std::filesystem::create_directory(runtime_);
        std::filesystem::permissions(runtime_, std::filesystem::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
        ASSERT_EQ(RunTool({TOLVANE_ADMIN, "create-db", "--user", kUser, "--stdin", dir_}, nullptr,
                          std::string(kPassword) + "\n"),
                  0);
        program_ = StartTool({TOLVANE_BINARY}, dir_.c_str());
        ASSERT_GT(program_, 0);
    }

    void TearDown() override
    {
        if (program_ > 0 && !ToolEnded(program_)) {
            kill(program_, SIGKILL);
            waitpid(program_, nullptr, 0);
        }
        if (!dir_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(dir_, ignored);
        }
    }

    // Answers the login dialog once it has the keyboard.
    void LogIn()
    {
        unsigned long login = 0;
        ASSERT_TRUE(PollUntil(
            [&] {
                return (login = FindVisible("Passordkontroll")) != 0 && ActiveWindow() == login;
            },
            kWait))
            << "no login dialog with the keyboard";
        Type(kUser);
        Key("Tab");
        Type(kPassword);
        Key("Return");
    }

    // From the start screen: Alt+N, the background form filled in by keyboard, Enter in
    // "Annet". True once the mode choice has the keyboard; its window goes to `choice`.
    bool FillFormToModeChoice(unsigned long* choice)
    {
        Key("alt+n");
        for (const char* value : {"Kari Nordmann", "12345", "K", "37", "Leder"}) {
            Type(value);
            Key("Tab");
        }
        Type("notat");
        Key("Return");
        return PollUntil(
            [&] {
                return (*choice = FindVisible("Registreringsform")) != 0 &&
                       ActiveWindow() == *choice;
            },
            kWait);
    }

    bool Running()
    {
        return !ToolEnded(program_, &exitStatus_);
    }

    std::string dir_, runtime_;
    pid_t program_ = -1;
    int exitStatus_ = -1;
};

TEST_F(DesktopProgram, StartScreenWindowIsFixedAndATestRunsFullScreenAndCannotBeClosed)
{
    LogIn();
    unsigned long main = 0;
    ASSERT_TRUE(PollUntil([&] { return (main = FindVisible("^TOLVANE$")) != 0; }, kWait));
    ASSERT_TRUE(PollUntil([&] { return ActiveWindow() == main; }, kWait));

    // What the window manager is told and offers.
    const std::string hints = XProperty(main, "WM_NORMAL_HINTS");
    EXPECT_TRUE(Has(hints, "minimum size: 800 by 600")) << hints;
    EXPECT_TRUE(Has(hints, "maximum size: 800 by 600")) << hints;
    const std::string actions = XProperty(main, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_FALSE(Has(actions, "MAXIMIZE")) << actions;
    EXPECT_FALSE(Has(actions, "RESIZE")) << actions;
    EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_CLOSE")) << actions;
    EXPECT_TRUE(Has(actions, "_NET_WM_ACTION_MINIMIZE")) << actions;

    // Asked to maximize and to resize, it stays 800 × 600.
    Wmctrl(main, {"-b", "add,maximized_vert,maximized_horz"});
    Wmctrl(main, {"-e", "0,-1,-1,1000,900"});
    Fence(main);
    EXPECT_FALSE(Has(State(main), "MAXIMIZED"));
    Geometry start = GeometryOf(main);
    EXPECT_EQ(start.width, 800);
    EXPECT_EQ(start.height, 600);

    unsigned long choice = 0;
    ASSERT_TRUE(FillFormToModeChoice(&choice));
    // "Testing", then OK.
    ASSERT_EQ(RunTool({"xdotool", "mousemove", "--window", std::to_string(choice), "50", "50",
                       "click", "1"}),
              0);
    Key("Return");

    // The session dialog above the full-screen main window, with the keyboard.
    unsigned long session = 0;
    ASSERT_TRUE(PollUntil(
        [&] {
            session = ActiveWindow();
            return session != 0 && session != main && session != choice &&
                   Has(State(main), "FULLSCREEN");
        },
        kWait))
        << State(main);
    std::ostringstream mainHex;
    mainHex << "0x" << std::hex << main;
    EXPECT_TRUE(Has(XProperty(session, "WM_TRANSIENT_FOR"), mainHex.str().c_str()));
    Geometry full = GeometryOf(main);
    EXPECT_EQ(full.width, 1280);
    EXPECT_EQ(full.height, 1024);

    // The window manager is asked to close the main window: nothing ends.
    ASSERT_EQ(RunTool({"wmctrl", "-i", "-c", std::to_string(main)}), 0);
    Fence(main);
    EXPECT_TRUE(Running()) << "the program ended with " << exitStatus_;
    EXPECT_NE(FindVisible("^TOLVANE$"), 0ul);
    EXPECT_TRUE(Has(State(main), "FULLSCREEN"));
    EXPECT_EQ(ActiveWindow(), session);

    // Alt+F4 reaches the session dialog as Escape does: leaving needs the test leader.
    Key("alt+F4");
    LogIn();
    // The test is left; the form comes back in the 800 × 600 window.
    ASSERT_TRUE(PollUntil(
        [&] {
            Geometry g = GeometryOf(main);
            return !Has(State(main), "FULLSCREEN") && g.width == 800 && g.height == 600 &&
                   ActiveWindow() == main;
        },
        kWait))
        << State(main);
    EXPECT_TRUE(Has(XProperty(main, "WM_NORMAL_HINTS"), "maximum size: 800 by 600"));

    // Escape cancels the form, Escape on the start screen quits.
    Key("Escape");
    Key("Escape");
    ASSERT_TRUE(PollUntil([&] { return !Running(); }, kWait));
    EXPECT_EQ(exitStatus_, 0);
    program_ = -1;
}

// The window's class and icon; then a second start while the window is minimized: the second copy
// ends at once with exit 0, and the first copy's window is shown again and is the active one, still
// on its start screen.
TEST_F(DesktopProgram, SecondStartBringsTheRunningWindowToTheFront)
{
    LogIn();
    unsigned long main = 0;
    ASSERT_TRUE(PollUntil([&] { return (main = FindVisible("^TOLVANE$")) != 0; }, kWait));
    ASSERT_TRUE(PollUntil([&] { return ActiveWindow() == main; }, kWait));
    // The window is tied to the menu entry by its class, and shows the program's icon.
    std::ifstream entry(TOLVANE_DESKTOP_ENTRY);
    std::string line, wmClass;
    while (std::getline(entry, line)) {
        if (line.rfind("StartupWMClass=", 0) == 0) {
            wmClass = line.substr(15);
        }
    }
    ASSERT_FALSE(wmClass.empty()) << "no StartupWMClass in the menu entry";
    EXPECT_TRUE(Has(XProperty(main, "WM_CLASS"), (", \"" + wmClass + "\"").c_str()))
        << XProperty(main, "WM_CLASS");
    EXPECT_TRUE(Has(XProperty(main, "_NET_WM_ICON"), "Icon (64 x 64)"));
    ASSERT_EQ(RunTool({"xdotool", "windowminimize", std::to_string(main)}), 0);
    ASSERT_TRUE(PollUntil([&] { return Has(State(main), "HIDDEN"); }, kWait)) << State(main);

    const pid_t second = StartTool({TOLVANE_BINARY}, dir_.c_str());
    ASSERT_GT(second, 0);
    int status = -1;
    ASSERT_TRUE(PollUntil([&] { return ToolEnded(second, &status); }, kWait));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(
        PollUntil([&] { return ActiveWindow() == main && !Has(State(main), "HIDDEN"); }, kWait))
        << State(main) << " active " << ActiveWindow();
    EXPECT_TRUE(Running());
    Geometry g = GeometryOf(main);
    EXPECT_EQ(g.width, 800);
    EXPECT_EQ(g.height, 600);

    Key("Escape"); // the start screen quits
    ASSERT_TRUE(PollUntil([&] { return !Running(); }, kWait));
    program_ = -1;
}

// Keys alone, as a person without a mouse goes: Alt+T to the previous-tests list, Alt+E
// to its export dialog and Escape out of it, Alt+A back to the start screen, Alt+N to the
// form, and in the mode choice the arrow keys choose "Testing" before Enter confirms.
TEST_F(DesktopProgram, EveryScreenOnTheRoadToATestByKeysAlone)
{
    LogIn();
    unsigned long main = 0;
    ASSERT_TRUE(PollUntil([&] { return (main = FindVisible("^TOLVANE$")) != 0; }, kWait));
    ASSERT_TRUE(PollUntil([&] { return ActiveWindow() == main; }, kWait));

    Key("alt+t");
    Key("alt+e");
    unsigned long exportDialog = 0;
    ASSERT_TRUE(PollUntil(
        [&] {
            return (exportDialog = FindVisible("Eksporter data")) != 0 &&
                   ActiveWindow() == exportDialog;
        },
        kWait))
        << "Alt+E on the list opened no export dialog";
    Key("Escape");
    ASSERT_TRUE(PollUntil(
        [&] { return FindVisible("Eksporter data") == 0 && ActiveWindow() == main; }, kWait));
    // Alt+A leaves the list; only the start screen answers Alt+N with the form.
    Key("alt+a");
    unsigned long choice = 0;
    ASSERT_TRUE(FillFormToModeChoice(&choice)) << "no mode choice: Alt+A did not leave the list";
    // Down chooses "Skåring", Up "Testing" again; Enter is OK.
    Key("Down");
    Key("Up");
    Key("Return");
    ASSERT_TRUE(PollUntil([&] { return Has(State(main), "FULLSCREEN"); }, kWait))
        << "the arrows chose no on-screen test: " << State(main);
    // Alt+F4 is the window manager's: it asks the window that it has as the active one to
    // close. Until it has made the session dialog the active one, that is the main window,
    // and a program that has already given the dialog the keyboard cannot tell the request
    // from a close of the main window, which it refuses while the test runs.
    ASSERT_TRUE(PollUntil(
        [&] {
            const unsigned long active = ActiveWindow();
            return active != 0 && active != main && active != choice;
        },
        kWait))
        << "the session dialog never got the keyboard";

    Key("alt+F4");
    LogIn();
    ASSERT_TRUE(PollUntil([&] { return !Has(State(main), "FULLSCREEN") && ActiveWindow() == main; },
                          kWait));
    Key("Escape");
    Key("Escape");
    ASSERT_TRUE(PollUntil([&] { return !Running(); }, kWait));
    EXPECT_EQ(exitStatus_, 0);
    program_ = -1;
}

} // namespace
