// The environment a test or benchmark program needs, set up by the program itself so
// that it runs the same from scripts/test, from plain ctest in any build directory, and
// by hand: the offscreen display unless the caller chose one, and a runtime directory of
// its own unless the caller gave one.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// Sets QT_QPA_PLATFORM to offscreen when it is unset or empty, and XDG_RUNTIME_DIR to a
// new private directory (removed at exit) when it is unset or empty. Child processes
// inherit both, so a program a test starts shares the test's runtime directory. Call it
// before the toolkit starts.
inline void PrepareTestEnvironment()
{
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform == nullptr || platform[0] == '\0') {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0') {
        static std::string made;
        char pattern[] = "/tmp/tolvane-runtime.XXXXXX";
        if (mkdtemp(pattern) != nullptr) {
            chmod(pattern, 0700);
            made = pattern;
            setenv("XDG_RUNTIME_DIR", pattern, 1);
            std::atexit([] {
                std::error_code ignored;
                std::filesystem::remove_all(made, ignored);
            });
        }
    }
}
