// Start-up: the screen check, a missing database, the login, a second copy, and the real
// program started, logged into and ended from the start screen.
#include "main_fixture.h"
#include "tests/common/test_files.h"

#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QTimer>

#include <functional>

#include "main/program.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "resources/dialogs_main.h"
#include "platform/seam_script.h"
#include "platform/window.h"

// The screen check in a process whose offscreen screen has the given size.
static std::string ProbeScreen(const std::string& dir, int width, int height)
{
    const std::string config = dir + "/screen.json";
    std::ofstream(config) << "{\"screens\":[{\"name\":\"s\",\"x\":0,\"y\":0,\"width\":" << width
                          << ",\"height\":" << height
                          << ",\"logicalDpi\":96,\"logicalBaseDpi\":96,\"dpr\":1}]}";
    std::string out;
    RunCommand(std::string("QT_QPA_PLATFORM='offscreen:configfile=") + config + "' '" +
                   TOLVANE_SCREEN_PROBE + "'",
               "", &out);
    return out;
}

TEST(ScreenCheck, NeedsAtLeast800By600)
{
    const std::string dir = std::filesystem::temp_directory_path();
    const std::string refusal =
        "box owner=none caption=TOLVANE buttons=0 text=" + ProgramString(90) + "\npassed=0\n";
    struct Case {
        int width, height;
        bool passes;
    };
    const Case cases[] = {
        {800, 600, true}, {1280, 1024, true}, {799, 600, false}, {800, 599, false}};
    for (const Case& c : cases) {
        const std::string out = ProbeScreen(dir, c.width, c.height);
        if (c.passes) {
            EXPECT_NE(out.find("passed=1\n"), std::string::npos) << out;
            EXPECT_EQ(out.find("box "), std::string::npos) << out;
        } else {
            // The box comes before the result line is printed.
            EXPECT_NE(out.find("passed=0"), std::string::npos) << out;
            EXPECT_NE(
                out.find("box owner=none caption=TOLVANE buttons=0 text=" + ProgramString(90)),
                std::string::npos)
                << c.width << "x" << c.height << ": " << out;
        }
    }
}

// The options of the program and of tolvane-admin, with no display at all: the version
// of the build, usage with exit 0, an unknown argument with exit 2.
TEST(Options, VersionHelpAndUnknownArgumentsNeedNoDisplay)
{
    struct Case {
        std::string command;
        int exitCode;
        std::string output; // the start of what it prints
    };
    const std::string program = TOLVANE_BINARY, admin = TOLVANE_ADMIN;
    const Case cases[] = {
        {program + " --version", 0, "TOLVANE 1.0\n"},
        {program + " --help", 0, "usage: TOLVANE"},
        {program + " --bogus", 2, ""},
        {program + " extra", 2, ""},
        {admin + " --version", 0, "tolvane-admin 1.0\n"},
    };
    for (const Case& c : cases) {
        std::string out;
        const int code = RunCommand(
            "env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb " + c.command, "", &out);
        EXPECT_EQ(code, c.exitCode) << c.command;
        EXPECT_EQ(out.compare(0, c.output.size(), c.output), 0) << c.command << ": " << out;
    }
}

using StartupTest = ProgramTest;

// Plays the first-start dialog once it is up (at most five seconds later).
static void OnFirstStartDialog(const std::function<void(HWND)>& play, int tries = 250)
{
    QTimer::singleShot(20, [=]() {
        HWND focus = GetFocus();
        HWND dialog = focus != nullptr ? GetParent(focus) : nullptr;
        if (dialog == nullptr || WindowText(dialog) != ProgramString(kStringFirstStartTitle)) {
            if (tries > 0) {
                OnFirstStartDialog(play, tries - 1);
            }
            return;
        }
        play(dialog);
    });
}

// A data directory without database or settings file: the set-up dialog checks what is
// typed (a message and the dialog stays), makes the database and its first user with
// tolvane-admin, and the login with that user follows.
TEST_F(StartupTest, FirstStartSetsUpTheDataDirectoryAndTheLoginFollows)
{
    std::filesystem::remove(dir_ + "/TOLVANE.mdb");
    const std::string admin = TOLVANE_ADMIN;
    const std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "/usr/bin";
    setenv("PATH", (admin.substr(0, admin.rfind('/')) + ":" + path).c_str(), 1);
    struct Attempt {
        std::string user, password, repeat;
        int refusal; // string id of the message; 0: the set-up goes through
    };
    const std::vector<Attempt> attempts = {
        {"ab", password_, password_, kStringFirstStartBadUser},
        {user_, "12", "12", kStringFirstStartBadPassword},
        {user_, password_, password_ + "x", kStringFirstStartNotSame},
        {user_, password_, password_, 0},
    };
    std::string text;
    std::vector<int> made; // whether the database was there after each attempt
    OnFirstStartDialog([&](HWND dialog) {
        text = WindowText(GetDlgItem(dialog, kFirstStartText));
        for (const Attempt& a : attempts) {
            if (a.refusal != 0) {
                ScriptMessageBox(IDOK);
            }
            SetDlgItemText(dialog, kFirstStartUser, a.user.c_str());
            SetDlgItemText(dialog, kFirstStartPassword, a.password.c_str());
            SetDlgItemText(dialog, kFirstStartRepeat, a.repeat.c_str());
            SendDlgItemMessage(dialog, kFirstStartOk, BM_CLICK, 0, 0);
            made.push_back(std::filesystem::exists(dir_ + "/TOLVANE.mdb") ? 1 : 0);
        }
    });
    const bool started = Start();
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(started) << "the login with the new user reaches the start screen";
    EXPECT_NE(text.find(dir_), std::string::npos) << text;
    std::vector<std::string> shown;
    for (const MessageBoxRecord& box : ScriptedMessageBoxes()) {
        shown.push_back(box.text);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{ProgramString(kStringFirstStartBadUser),
                                               ProgramString(kStringFirstStartBadPassword),
                                               ProgramString(kStringFirstStartNotSame)}));
    EXPECT_EQ(made, (std::vector<int>{0, 0, 0, 1}));
    struct stat st = {};
    ASSERT_EQ(stat((dir_ + "/TOLVANE.mdb").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Cancelling the set-up leaves the directory empty and the start-up goes on as without
// it: the driver's message, then string 89.
TEST_F(StartupTest, MissingDatabaseShowsDriverMessageThenString89AndNoWindowStays)
{
    std::filesystem::remove(dir_ + "/TOLVANE.mdb");
    OnFirstStartDialog(
        [](HWND dialog) { SendDlgItemMessage(dialog, kFirstStartCancel, BM_CLICK, 0, 0); });
    ScriptMessageBox(IDOK);
    ScriptMessageBox(IDOK);
    EXPECT_FALSE(Start());
    const std::vector<MessageBoxRecord>& shown = ScriptedMessageBoxes();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_FALSE(shown[0].text.empty()); // the driver's own words
    EXPECT_EQ(shown[1].text, ProgramString(89));
    EXPECT_EQ(shown[1].text,
              "Tilknytning til databasen var mislykket. Ta kontakt med programleverandøren.");
    EXPECT_EQ(shown[1].owner, nullptr);
    EXPECT_EQ(shown[1].caption, "TOLVANE");
    EXPECT_EQ(MessageBoxButtons(shown[1].type), MB_OK);
    EXPECT_EQ(gProgram.mainWindow, nullptr);
    EXPECT_TRUE(calls_.empty());
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/TOLVANE.mdb"));
}

TEST_F(StartupTest, CancelledLoginEndsTheProgramWithoutMessage)
{
    EXPECT_FALSE(Start(false));
    EXPECT_TRUE(ScriptedMessageBoxes().empty());
    EXPECT_EQ(gProgram.mainWindow, nullptr);
    EXPECT_EQ(MainWidget(), nullptr);
}

TEST_F(StartupTest, VerifiedUserReachesTheStartScreen)
{
    ASSERT_TRUE(Start());
    EXPECT_EQ(gProgram.screenState, kScreenStart);
    EXPECT_EQ(WindowText(gProgram.mainWindow), "TOLVANE");
    EXPECT_EQ(gProgram.listSortColumn, kSortById);
    EXPECT_EQ(gProgram.listDescending, 1);
    EXPECT_TRUE(ScriptedMessageBoxes().empty());
}

// ---- The real binary -------------------------------------------------------------------

// A started process; one still running when the test ends, a failed assertion
// included, is killed.
struct Child {
    pid_t pid = -1;
    Child() = default;
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    Child(Child&& other) noexcept : pid(other.pid)
    {
        other.pid = -1;
    }
    ~Child()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

// Starts the program in `dir` with `env` added; its output goes to `log`.
static Child StartBinary(const std::string& dir, const std::vector<std::string>& env,
                         const std::string& log)
{
    Child child;
    child.pid = fork();
    if (child.pid == 0) {
        if (chdir(dir.c_str()) != 0) {
            _exit(127);
        }
        for (const std::string& e : env) {
            putenv(strdup(e.c_str()));
        }
        FILE* out = freopen(log.c_str(), "w", stdout);
        FILE* err = freopen(log.c_str(), "a", stderr);
        (void)out;
        (void)err;
        execl(TOLVANE_BINARY, TOLVANE_BINARY, (char*)nullptr);
        _exit(127);
    }
    return child;
}

// Waits up to `seconds` for the child; its exit status, or -1 when it still runs.
static int WaitFor(Child& child, double seconds)
{
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(child.pid, &status, WNOHANG) == child.pid) {
            child.pid = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return -1;
}

TEST_F(StartupTest, SecondCopyEndsAtOnceAndSilently)
{
    const std::string runtime = dir_ + "/run";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    const std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + runtime,
                                          "QT_QPA_PLATFORM=offscreen"};
    // The first copy waits in its login dialog.
    Child first = StartBinary(dir_, env, dir_ + "/first.log");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    ASSERT_EQ(WaitFor(first, 0), -1) << ReadAll(dir_ + "/first.log");
    Child second = StartBinary(dir_, env, dir_ + "/second.log");
    EXPECT_EQ(WaitFor(second, 10), 0);
    EXPECT_EQ(ReadAll(dir_ + "/second.log"), "");
    EXPECT_EQ(WaitFor(first, 0), -1); // untouched
}

// An X server of the test's own. Xvfb picks a free display itself (-displayfd) and names
// it once it accepts clients, so tests running side by side never share one. False when
// it did not start within 10 s.
static bool StartVirtualDisplay(Child* server, std::string* name)
{
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    server->pid = fork();
    if (server->pid == 0) {
        close(fds[0]);
        FILE* out = freopen("/dev/null", "w", stdout);
        FILE* err = freopen("/dev/null", "w", stderr);
        (void)out;
        (void)err;
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
               "tcp", (char*)nullptr);
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    struct pollfd ready = {fds[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 10000) == 1 && read(fds[0], &c, 1) == 1 && c != '\n') {
        number += c;
    }
    close(fds[0]);
    *name = ":" + number;
    return server->pid > 0 && !number.empty();
}

// The first line of `out` that is a window id; "" when there is none (xdotool's error
// texts are part of what RunCommand returns).
static std::string FirstWindowId(const std::string& out)
{
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        std::string line = out.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (!line.empty() && line.find_first_not_of("0123456789") == std::string::npos) {
            return line;
        }
        if (end == std::string::npos) {
            break;
        }
        at = end + 1;
    }
    return "";
}

// Under a virtual X display: the login typed with xdotool, then Esc on the start screen.
// Each key goes to a window that is mapped and has the keyboard focus: a window found by
// name alone may be one that is never shown (the toolkit's client leader is named after
// the program), and a key sent before the main window is up reaches the login dialog.
TEST_F(StartupTest, RealProgramLogsInAndQuitsFromTheStartScreen)
{
    if (system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0) {
        GTEST_SKIP() << "Xvfb and xdotool are needed";
    }
    Child xvfb;
    std::string name;
    ASSERT_TRUE(StartVirtualDisplay(&xvfb, &name));
    const std::string runtime = dir_ + "/run";
    std::filesystem::create_directory(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    Child program = StartBinary(dir_,
                                {"XDG_RUNTIME_DIR=" + runtime, "DISPLAY=" + name,
                                 "QT_QPA_PLATFORM=xcb", "XDG_CONFIG_HOME=" + dir_ + "/config"},
                                dir_ + "/program.log");
    const std::string xdo = "DISPLAY=" + name + " xdotool ";
    auto xdotool = [&](const std::string& args) {
        std::string out;
        RunCommand(xdo + args, "", &out);
        return out;
    };
    // The shown window named by `pattern` once it has the focus; "" after 20 s without.
    auto focused = [&](const std::string& pattern) {
        for (int i = 0; i < 400 && WaitFor(program, 0) == -1; ++i) {
            const std::string id =
                FirstWindowId(xdotool("search --onlyvisible --name '" + pattern + "'"));
            if (!id.empty()) {
                if (FirstWindowId(xdotool("getwindowfocus")) == id) {
                    return id;
                }
                xdotool("windowfocus " + id);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return std::string();
    };
    ASSERT_FALSE(focused("^TOLVANE Passordkontroll$").empty()) << ReadAll(dir_ + "/program.log");
    xdotool("type --delay 20 " + user_);
    xdotool("key Tab");
    xdotool("type --delay 20 " + password_);
    xdotool("key Return");
    ASSERT_FALSE(focused("^TOLVANE$").empty()) << ReadAll(dir_ + "/program.log");
    ASSERT_EQ(WaitFor(program, 0), -1); // the start screen waits
    xdotool("key Escape");
    EXPECT_EQ(WaitFor(program, 10), 0) << ReadAll(dir_ + "/program.log");
}
