// The X tools of the desktop tests.
#include "x_tools.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

// Runs command-line tools as child processes for the desktop tests, either to their end with piped
// input and output or in the background. RunTool and StartTool both look the tool up on PATH and
// pass on this process's environment. The id of a background tool goes to ToolEnded, which asks
// without waiting and so suits a PollUntil probe.
extern char** environ;

namespace
{

std::vector<char*> ArgvOf(const std::vector<std::string>& argv)
{
    // The pointers borrow the strings of argv, which must outlive the spawn call. The null at the
    // end tells posix_spawnp where the arguments stop.
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    return args;
}

} // namespace

int RunTool(const std::vector<std::string>& argv, std::string* out, const std::string& input)
{
    int pipeFds[2];
    int inFds[2];
    if (pipe(pipeFds) != 0) {
        return -1;
    }
    if (pipe(inFds) != 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return -1;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    posix_spawn_file_actions_adddup2(&actions, inFds[0], 0);
    posix_spawn_file_actions_addclose(&actions, inFds[1]);
    std::vector<char*> args = ArgvOf(argv);
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must drop its own copy of the write end, or the read loop below would never see
    // end of file after the tool exits.
    close(pipeFds[1]);
    close(inFds[0]);
    if (rc == 0 && !input.empty()) {
        ssize_t sent = write(inFds[1], input.data(), input.size());
        (void)sent;
    }
    close(inFds[1]);
    std::string text;
    if (rc == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0) {
            text.append(buffer, (size_t)n);
        }
    }
    close(pipeFds[0]);
    if (out != nullptr) {
        *out = text;
    }
    if (rc != 0) {
        return -1;
    }
    int status = 0;
    // The wait comes after the output is drained, because a tool blocked on a full pipe would
    // never exit.
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

pid_t StartTool(const std::vector<std::string>& argv, const char* dir)
{
    std::vector<char*> args = ArgvOf(argv);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (dir != nullptr) {
        posix_spawn_file_actions_addchdir_np(&actions, dir);
    }
    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

bool ToolEnded(pid_t pid, int* status)
{
    int s = 0;
    pid_t r = waitpid(pid, &s, WNOHANG);
    if (r == pid && status != nullptr) {
        *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
    }
    // A negative result, as for a process already reaped, also counts as ended, but status is then
    // left untouched.
    return r == pid || r < 0;
}

bool PollUntil(const std::function<bool()>& probe, int timeoutMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        // The probe runs before the clock is checked, so a timeout of 0 still asks once.
        if (probe()) {
            return true;
        }
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string XProperty(unsigned long window, const char* name)
{
    std::string out;
    if (RunTool({"xprop", "-id", std::to_string(window), name}, &out) != 0 ||
        out.find("not found") != std::string::npos ||
        out.find("no such atom") != std::string::npos) {
        return "";
    }
    return out;
}

bool UnderWindowManager()
{
    const char* wm = std::getenv("TOLVANE_TEST_WM");
    return wm != nullptr && std::string(wm) == "1";
}
