// Running a program to its end with posix_spawn: no shell, the environment of the child
// built here, its error output in a file of the user's only.
#include "platform/process.h"
#include "platform/services.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace
{

// 1 when the environment entry `entry` ("NAME=value") sets the variable that `added`
// sets.
int SameVariable(const char* entry, const char* added)
{
    const char* equals = std::strchr(added, '=');
    const size_t n = equals != nullptr ? (size_t)(equals - added) : std::strlen(added);
    return std::strncmp(entry, added, n) == 0 && entry[n] == '=';
}

} // namespace

// Starts `program` as RunProgramAndWait describes, its standard input from `inputFd`
// (-1: /dev/null), feeds it `input` (`inputSize` bytes) through `inputFd`'s other end
// `feedFd`, and waits for it.
static BOOL SpawnAndWait(const char* program, const char* const* args, int argCount,
                         const char* const* env, int envCount, const char* errorFile, int inputFd,
                         int feedFd, const char* input, size_t inputSize, DWORD* exitCode)
{
    if (program == nullptr || program[0] == '\0' || argCount < 0 || envCount < 0 ||
        (argCount > 0 && args == nullptr) || (envCount > 0 && env == nullptr)) {
        SetLastError(EINVAL);
        return FALSE;
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program));
    for (int i = 0; i < argCount; ++i) {
        argv.push_back(const_cast<char*>(args[i] != nullptr ? args[i] : ""));
    }
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (char** e = environ; e != nullptr && *e != nullptr; ++e) {
        int replaced = 0;
        for (int i = 0; i < envCount && !replaced; ++i) {
            replaced = SameVariable(*e, env[i]);
        }
        if (!replaced) {
            envp.push_back(*e);
        }
    }
    for (int i = 0; i < envCount; ++i) {
        envp.push_back(const_cast<char*>(env[i]));
    }
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (inputFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, inputFd, 0);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (errorFile != nullptr) {
        posix_spawn_file_actions_addopen(&actions, 2, errorFile, O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
    }
    pid_t child = 0;
    const int started = posix_spawnp(&child, program, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (inputFd >= 0) {
        close(inputFd);
    }
    if (started != 0) {
        if (feedFd >= 0) {
            close(feedFd);
        }
        SetLastError((DWORD)started);
        return FALSE;
    }
    // A child that ends before reading all of it leaves the rest unread (EPIPE).
    for (size_t done = 0; feedFd >= 0 && done < inputSize;) {
        const ssize_t put = write(feedFd, input + done, inputSize - done);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            break;
        }
        done += (size_t)put;
    }
    if (feedFd >= 0) {
        close(feedFd);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            SetLastError((DWORD)errno);
            return FALSE;
        }
    }
    if (exitCode != nullptr) {
        *exitCode = WIFEXITED(status) ? (DWORD)WEXITSTATUS(status)
                                      : (DWORD)(128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0));
    }
    return TRUE;
}

BOOL RunProgramAndWait(const char* program, const char* const* args, int argCount,
                       const char* const* env, int envCount, const char* errorFile, DWORD* exitCode)
{
    return SpawnAndWait(program, args, argCount, env, envCount, errorFile, -1, -1, nullptr, 0,
                        exitCode);
}

BOOL RunProgramWithInput(const char* program, const char* const* args, int argCount,
                         const char* input, size_t inputSize, const char* errorFile,
                         DWORD* exitCode)
{
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        SetLastError((DWORD)errno);
        return FALSE;
    }
    // Writing to a child that has ended must fail, not end this process.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &previous);
    const BOOL ran = SpawnAndWait(program, args, argCount, nullptr, 0, errorFile, ends[0], ends[1],
                                  input, inputSize, exitCode);
    sigaction(SIGPIPE, &previous, nullptr);
    return ran;
}
