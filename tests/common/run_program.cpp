// Running a program as another process.
#include "tests/common/run_program.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

// Starts a program with its three standard streams on pipes, then feeds and drains them from one
// poll loop until both outputs have ended and the input is written or refused. Only then does it
// wait for the child and turn its status into an exit code.
ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::string& input, const std::string& cwd)
{
    int in[2], out[2], err[2];
    // Close-on-exec keeps the original pipe ends out of the new program; the dup2 copies on 0, 1
    // and 2 do not inherit the flag. A leaked write end of its own input would keep the program
    // from ever seeing end of file.
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        return {-1, "", "pipe failed"};
    }
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
            // 126 stands for a directory that could not be entered, 127 below for a program that
            // could not be started.
            _exit(126);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    close(in[0]);
    // While this process held a write end, read would never report the end of that output.
    close(out[1]);
    close(err[1]);
    // A program that ends before it has read all of its input (a usage error) closes the
    // pipe: the write then fails instead of ending this process.
    std::signal(SIGPIPE, SIG_IGN);
    ProgramRun run = {-1, "", ""};
    size_t written = 0;
    if (input.empty()) {
        close(in[1]);
        // poll skips a negative descriptor, and the loop condition takes it as input finished.
        in[1] = -1;
    }
    // Feeds standard input and drains both outputs together, so no pipe fills up.
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    int open = 2;
    while (open > 0 || fds[2].fd >= 0) {
        if (poll(fds, 3, -1) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
                char buffer[4096];
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    (i == 0 ? run.out : run.err).append(buffer, n);
                } else {
                    // Zero bytes means the writer's side is closed; data left at a hang-up has
                    // been read by earlier turns.
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    open--;
                }
            }
        }
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(fds[2].fd, input.data() + written, input.size() - written);
            written += n > 0 ? static_cast<size_t>(n) : 0;
            if (n <= 0 || written == input.size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
