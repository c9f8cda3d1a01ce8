// The data-directory rule shared by setup and the launcher.
#include "admin/data_dir.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "admin/admin.h"

namespace
{

// Strips spaces, tabs and carriage returns from both ends, so a file with CRLF line ends reads the
// same: "  a b\r" becomes "a b".
std::string Trim(const std::string& text)
{
    size_t begin = text.find_first_not_of(" \t\r");
    // Blank text has to leave here, because substr with npos as its start would throw.
    if (begin == std::string::npos) {
        return "";
    }
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(begin, end - begin + 1);
}

int HomeDirectory(std::string* home)
{
    const char* value = std::getenv("HOME");
    if (value == nullptr || value[0] != '/') {
        AdminFail("HOME is not set to an absolute path; name the directory with --dir");
        return 0;
    }
    *home = value;
    return 1;
}

// Reads `data-dir` from the setting file at `path` into `*value` (empty when the file
// or the name is absent). 1 read; 0 after AdminFail naming the line.
int ReadSystemSetting(const char* path, std::string* value)
{
    value->clear();
    std::ifstream in(path);
    if (!in) {
        // A missing file is no error: `*value` stays empty and the caller goes on to its defaults.
        // Any other failure to open stops the command.
        if (errno == ENOENT) {
            return 1;
        }
        AdminFail("cannot read %s: %s", path, std::strerror(errno));
        return 0;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        std::string text = Trim(line);
        if (text.empty() || text[0] == '#') {
            continue;
        }
        size_t equals = text.find('=');
        // The split is at the first '=', so a path may hold others. One unknown name fails the
        // whole read, and of several data-dir lines the last one counts.
        if (equals == std::string::npos || Trim(text.substr(0, equals)) != "data-dir") {
            AdminFail("%s line %d: only \"data-dir = PATH\" is understood", path, number);
            return 0;
        }
        *value = Trim(text.substr(equals + 1));
    }
    return 1;
}

} // namespace

// The first source that applies wins: `given`, then the setting file, then XDG_DATA_HOME, then
// HOME. `*dir` is written only on success, as an absolute path without trailing slashes; the
// directory itself need not exist.
int AdminDataDirectory(const char* given, std::string* dir)
{
    std::string path;
    if (given != nullptr) {
        path = given;
    } else {
        const char* config = std::getenv("TOLVANE_SYSTEM_CONFIG");
        if (!ReadSystemSetting(config != nullptr ? config : kSystemConfigFile, &path)) {
            return 0;
        }
        // Nothing else expands "~" in the setting file. With HOME as /home/u, "~/t" keeps its
        // slash and becomes /home/u/t.
        if (path.compare(0, 2, "~/") == 0) {
            std::string home;
            if (!HomeDirectory(&home)) {
                return 0;
            }
            path = home + path.substr(1);
        }
        if (path.empty()) {
            const char* data = std::getenv("XDG_DATA_HOME");
            // A relative XDG_DATA_HOME is passed over, as if it were unset.
            if (data != nullptr && data[0] == '/') {
                path = std::string(data) + "/TOLVANE";
            } else {
                std::string home;
                if (!HomeDirectory(&home)) {
                    return 0;
                }
                path = home + "/.local/share/TOLVANE";
            }
        }
    }
    // Only an empty `given` gets this far; without the check it would turn into the current
    // directory.
    if (path.empty()) {
        AdminFail("the data directory is empty");
        return 0;
    }
    if (path[0] != '/') {
        char cwd[PATH_MAX];
        if (getcwd(cwd, sizeof cwd) == nullptr) {
            AdminFail("cannot read the current directory: %s", std::strerror(errno));
            return 0;
        }
        path = std::string(cwd) + "/" + path;
    }
    // The size test keeps "/" itself, while "/srv/t//" becomes "/srv/t".
    while (path.size() > 1 && path.back() == '/') {
        path.pop_back();
    }
    *dir = path;
    return 1;
}
