// Reading a secret or a new password: from the terminal without echo, asked twice, or as one line
// of standard input. Never from the command line. The caller wipes the buffer after use.
#pragma once

#include <cstddef>

constexpr size_t kPasswordInputBytes = 256;

// Reads a secret into `out` (kPasswordInputBytes): on the terminal asked twice with
// `prompt` and echo off, or one line of standard input with `fromStdin`. 1 read; 0 after
// AdminFail (the buffer wiped).
int AdminReadSecret(const char* prompt, int fromStdin, char* out);

// Reads the new password for `user` into `out` (kPasswordInputBytes) and checks it
// against what the login dialog can take (3 to 9 characters, no control characters).
// 1 read; 0 after AdminFail.
int AdminReadNewPassword(const char* user, int fromStdin, char* out);

// Checks a user name the login dialog can take: 3 to 9 characters, no control
// characters. 1 or 0 after the usage error's message (`*exitCode` kExitUsage).
int AdminCheckUserName(const char* usage, const char* user, int* exitCode);
