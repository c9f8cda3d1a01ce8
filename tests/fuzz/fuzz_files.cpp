// The private folder of a harness process and the files written into it.
#include "tests/fuzz/fuzz_files.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace
{

// Gives a harness one temporary folder, made on first use and remembered here for later calls and
// the exit handler, and stops the process when it cannot be made or filled.
std::string gFolder;

void RemoveFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

} // namespace

const std::string& FuzzFolder()
{
    if (gFolder.empty()) {
        std::string pattern =
            std::filesystem::temp_directory_path().string() + "/tolvane-fuzz.XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) {
            FuzzFault("cannot make the harness folder");
        }
        // mkdtemp has replaced the XXXXXX in place, so pattern now holds the real path.
        gFolder = pattern;
        std::atexit(RemoveFolder);
    }
    return gFolder;
}

void FuzzWriteFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // fclose is checked too, since buffered bytes may fail to be written only then.
    if (f == nullptr || (size > 0 && std::fwrite(data, 1, size, f) != size) ||
        std::fclose(f) != 0) {
        FuzzFault("cannot write the input file");
    }
}

void FuzzFault(const char* what)
{
    std::fprintf(stderr, "fuzz harness: %s\n", what);
    std::fflush(stderr);
    std::abort();
}
