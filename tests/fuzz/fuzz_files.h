// Files for the harnesses whose readers take a path: one private folder per process,
// removed with everything in it when the process ends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The folder, made on the first call (readable by the user only).
const std::string& FuzzFolder();

// Writes `size` bytes at `data` to `path`, replacing what is there. Aborts when the file
// cannot be written: a harness that reads an old file would test nothing.
void FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size);

// Stops the process with `what` on standard error: a reader broke its promise.
[[noreturn]] void FuzzFault(const char* what);
