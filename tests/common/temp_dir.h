// Throw-away directories for tests and benchmarks.
#pragma once

#include <string>

// Makes a new directory /tmp/<name>.XXXXXX readable by the user only and returns its
// path; empty when it cannot be made.
std::string MakeTempDir(const char* name);
// Removes `dir` and everything in it; a missing directory is no error.
void RemoveTree(const std::string& dir);
