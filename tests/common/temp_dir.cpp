// Throw-away directories.
#include "tests/common/temp_dir.h"

#include <cstdlib>
#include <filesystem>

// Makes uniquely named directories and deletes them again; mkdtemp fills in the X's in place, so
// the pattern becomes the path.
std::string MakeTempDir(const char* name)
{
    std::string pattern = std::string("/tmp/") + name + ".XXXXXX";
    return mkdtemp(&pattern[0]) != nullptr ? pattern : std::string();
}

void RemoveTree(const std::string& dir)
{
    if (dir.empty()) {
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}
