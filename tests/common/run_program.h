// Running a program of the build (tolvane-admin, the program itself) as another process.
#pragma once

#include <string>
#include <vector>

struct ProgramRun {
    int exitCode; // -1 when the program did not end normally
    std::string out;
    std::string err;
};

// Runs `path` with `args` in `cwd` (empty: this process's directory), `input` as its
// standard input, in a session of its own so that it never reaches a terminal; its
// standard output and error are read while it runs, so neither pipe fills up. No shell
// is involved.
ProgramRun RunProgram(const std::string& path, const std::vector<std::string>& args,
                      const std::string& input = "", const std::string& cwd = "");
