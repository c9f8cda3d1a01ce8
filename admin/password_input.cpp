// Reading a new password from the terminal or standard input.
#include "admin/password_input.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include <sodium.h>

#include "admin/admin.h"
#include "database/text.h"
#include "database/users.h"

namespace
{

constexpr size_t kMinLoginChars = 3;

// Reads one line from `fd` into `out` without its line end. 1 read; 0 at end of input
// before any character, or for a line that does not fit (what was read is wiped).
int ReadLine(int fd, char* out, size_t size)
{
    size_t n = 0;
    for (;;) {
        char c;
        ssize_t got = read(fd, &c, 1);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (n == 0) {
                return 0;
            }
            break;
        }
        if (c == '\n') {
            break;
        }
        if (n + 1 >= size) {
            sodium_memzero(out, size);
            return 0;
        }
        out[n++] = c;
    }
    if (n > 0 && out[n - 1] == '\r') {
        n--;
    }
    out[n] = '\0';
    return 1;
}

// The terminal's settings while echo is off, so that an interrupt restores them.
struct TtyState {
    int fd;
    struct termios saved;
};

TtyState gTty = {-1, {}};

void RestoreTtyAndDie(int signal)
{
    if (gTty.fd >= 0) {
        tcsetattr(gTty.fd, TCSAFLUSH, &gTty.saved);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Asks on the terminal `tty` with echo off. 1 read; 0 otherwise.
int AskWithoutEcho(int tty, const char* prompt, char* out, size_t size)
{
    if (tcgetattr(tty, &gTty.saved) != 0) {
        return 0;
    }
    struct termios quiet = gTty.saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;
    gTty.fd = tty;
    const int signals[] = {SIGINT, SIGTERM, SIGQUIT, SIGHUP};
    for (int sig : signals) {
        std::signal(sig, RestoreTtyAndDie);
    }
    // Echo goes off before the prompt shows, so that nothing typed after it is echoed
    // or discarded by the flush.
    int read = 0;
    if (tcsetattr(tty, TCSAFLUSH, &quiet) == 0 && write(tty, prompt, std::strlen(prompt)) >= 0) {
        read = ReadLine(tty, out, size);
    }
    tcsetattr(tty, TCSAFLUSH, &gTty.saved);
    gTty.fd = -1;
    for (int sig : signals) {
        std::signal(sig, SIG_DFL);
    }
    return read;
}

int HasControlCharacter(const char* text)
{
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; p++) {
        if (*p < 0x20 || *p == 0x7f) {
            return 1;
        }
    }
    return 0;
}

int FitsLogin(const char* text)
{
    size_t chars = DoUtf8Length(text);
    return chars >= kMinLoginChars && chars <= static_cast<size_t>(kLoginChars) &&
           !HasControlCharacter(text);
}

} // namespace

int AdminReadSecret(const char* prompt, int fromStdin, char* out)
{
    if (fromStdin) {
        if (!ReadLine(STDIN_FILENO, out, kPasswordInputBytes)) {
            AdminFail("no line on standard input (or one longer than %zu bytes)",
                      kPasswordInputBytes - 1);
            return 0;
        }
        return 1;
    }
    int tty = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) {
        AdminFail("no terminal to ask on; give the text on standard input with --stdin");
        return 0;
    }
    char again[kPasswordInputBytes];
    int asked = AskWithoutEcho(tty, prompt, out, kPasswordInputBytes) &&
                AskWithoutEcho(tty, "Once more: ", again, sizeof again);
    int same = asked && std::strcmp(out, again) == 0;
    sodium_memzero(again, sizeof again);
    close(tty);
    if (!same) {
        sodium_memzero(out, kPasswordInputBytes);
        AdminFail(asked ? "the two entries differ; nothing was changed" : "nothing was typed");
        return 0;
    }
    return 1;
}

int AdminReadNewPassword(const char* user, int fromStdin, char* out)
{
    char prompt[128];
    std::snprintf(prompt, sizeof prompt, "New password for %.40s: ", user);
    if (!AdminReadSecret(prompt, fromStdin, out)) {
        return 0;
    }
    if (!FitsLogin(out)) {
        sodium_memzero(out, kPasswordInputBytes);
        AdminFail("a password has 3 to %d characters and no control characters, as the login "
                  "takes it",
                  kLoginChars);
        return 0;
    }
    return 1;
}

int AdminCheckUserName(const char* usage, const char* user, int* exitCode)
{
    if (FitsLogin(user)) {
        return 1;
    }
    *exitCode = AdminUsageError(usage,
                                "a user name has 3 to %d characters and no control characters, "
                                "as the login takes it",
                                kLoginChars);
    return 0;
}
