// Running a program to its end: no shell, the environment of the child built here, its
// error output into a descriptor of the caller's, and the child ended with this process.
#include "platform/process.h"
#include "platform/services.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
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

// Closes the ends of the input pipe of a child that was never started.
void CloseInput(int inputFd, int feedFd)
{
    if (inputFd >= 0) {
        close(inputFd);
    }
    if (feedFd >= 0) {
        close(feedFd);
    }
}

} // namespace

// Starts `program` as RunProgramAndWait describes, its standard input from `inputFd`
// (-1: /dev/null), feeds it `input` (`inputSize` bytes) through `inputFd`'s other end
// `feedFd` (both closed here), and waits for it.
static BOOL SpawnAndWait(const char* program, const char* const* args, int argCount,
                         const char* const* env, int envCount, int errorFd, int inputFd, int feedFd,
                         const char* input, size_t inputSize, DWORD* exitCode)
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

    // The child tells a failed exec through this pipe; a successful exec closes it.
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        SetLastError((DWORD)errno);
        CloseInput(inputFd, feedFd);
        return FALSE;
    }
    const pid_t parent = getpid();
    const pid_t child = fork();
    if (child < 0) {
        SetLastError((DWORD)errno);
        close(report[0]);
        close(report[1]);
        CloseInput(inputFd, feedFd);
        return FALSE;
    }
    if (child == 0) {
        // Only calls that are safe after fork from here on. The child is killed when this
        // process ends in any way (kill -9 included), also if that happened already.
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent) {
            _exit(127);
        }
        const int in = inputFd >= 0 ? inputFd : open("/dev/null", O_RDONLY);
        if (in < 0 || dup2(in, 0) < 0 || (errorFd >= 0 && dup2(errorFd, 2) < 0)) {
            const int code = errno;
            (void)!write(report[1], &code, sizeof code);
            _exit(127);
        }
        execvpe(program, argv.data(), envp.data());
        const int code = errno;
        (void)!write(report[1], &code, sizeof code);
        _exit(127);
    }
    close(report[1]);
    if (inputFd >= 0) {
        close(inputFd);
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
    int code = 0;
    ssize_t got;
    while ((got = read(report[0], &code, sizeof code)) < 0 && errno == EINTR) {
    }
    close(report[0]);
    if (got == (ssize_t)sizeof code) {
        while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
        SetLastError((DWORD)code);
        return FALSE;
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
                       const char* const* env, int envCount, int errorFd, DWORD* exitCode)
{
    return SpawnAndWait(program, args, argCount, env, envCount, errorFd, -1, -1, nullptr, 0,
                        exitCode);
}

BOOL RunProgramWithInput(const char* program, const char* const* args, int argCount,
                         const char* input, size_t inputSize, int errorFd, DWORD* exitCode)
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
    const BOOL ran = SpawnAndWait(program, args, argCount, nullptr, 0, errorFd, ends[0], ends[1],
                                  input, inputSize, exitCode);
    sigaction(SIGPIPE, &previous, nullptr);
    return ran;
}
