// Running another program to its end: an argument list with no shell, extra
// environment variables for the child only, and its error output kept by the caller.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

#include <cstddef>

// Runs `program` (a path, or a name looked up in PATH) with `args` and waits for it to
// end. The child gets this process's environment with the `envCount` "NAME=value"
// entries of `env` added (replacing a variable of the same name), standard input from
// /dev/null, and its standard error written to the descriptor `errorFd` (−1: inherited).
// Descriptors without close-on-exec are inherited, so the caller can hand the child a
// file by /dev/fd/N. The child is killed when this process ends, however it ends. TRUE
// when it ran; *exitCode (may be null) then holds its exit status, or 128 + the signal
// that ended it. FALSE when it could not be started; GetLastError tells why. Unlike
// CreateProcess, it always waits.
PLATFORM_API BOOL RunProgramAndWait(const char* program, const char* const* args, int argCount,
                                    const char* const* env, int envCount, int errorFd,
                                    DWORD* exitCode);

// RunProgramAndWait with `inputSize` bytes of `input` on the child's standard input (a
// pipe closed after them) instead of /dev/null, and no environment added: for a secret
// that must reach the child on neither its command line nor its environment.
PLATFORM_API BOOL RunProgramWithInput(const char* program, const char* const* args, int argCount,
                                      const char* input, size_t inputSize, int errorFd,
                                      DWORD* exitCode);
