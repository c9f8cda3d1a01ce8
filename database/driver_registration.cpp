// The process's own ODBC driver registration: the system's sections and keys, with
// CommLog and Debug set to 0 in every section, written by a durable write once and then
// found again by its content.
#include "database/driver_registration.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

#include "database/errors.h"
#include "platform/durable.h"
#include "platform/services.h"

// The most a registration may hold: a few sections of a few lines each.
constexpr size_t kRegistrationMaxBytes = 256 * 1024;

// The logging switches psqlODBC reads from a driver's section.
static const char* const kLogKeys[] = {"CommLog", "Debug"};

// 1 when `line` sets one of kLogKeys ("CommLog = 1", any case and blanks).
static int SetsLogKey(const std::string& line)
{
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos) {
        return 0;
    }
    for (const char* key : kLogKeys) {
        const size_t n = std::strlen(key);
        if (strncasecmp(line.c_str() + start, key, n) == 0) {
            const size_t after = line.find_first_not_of(" \t", start + n);
            if (after != std::string::npos && line[after] == '=') {
                return 1;
            }
        }
    }
    return 0;
}

// The registration `source` with every logging switch removed and "CommLog=0" and
// "Debug=0" at the head of every section.
static std::string WithoutLogs(const std::string& source)
{
    std::string out;
    size_t start = 0;
    while (start < source.size()) {
        size_t end = source.find('\n', start);
        if (end == std::string::npos) {
            end = source.size();
        }
        std::string line = source.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (SetsLogKey(line)) {
            continue;
        }
        out += line + "\n";
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos && line[first] == '[') {
            out += "CommLog=0\nDebug=0\n";
        }
    }
    return out;
}

// `dir` when it is, or could be made, a folder of the user's only (0700 when made).
static int IsOwnFolder(const std::string& dir)
{
    if (mkdir(dir.c_str(), S_IRWXU) != 0 && errno != EEXIST) {
        return 0;
    }
    struct stat st;
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() &&
           (st.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

// The folder of the copy: in the runtime directory when that is the user's, else in
// /tmp under the user's id; empty when neither is a folder of the user's own.
static std::string RegistrationFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        const std::string dir = std::string(runtime) + "/tolvane-odbc";
        if (IsOwnFolder(dir)) {
            return dir;
        }
    }
    const std::string dir = "/tmp/tolvane-odbc-" + std::to_string((unsigned)getuid());
    return IsOwnFolder(dir) ? dir : "";
}

// Reads the registration at `path` into `text` without its logging switches. 1 read or
// absent (`text` empty); 0 with GetLastError set.
static int ReadRegistration(const std::string& path, std::string* text)
{
    text->clear();
    char* data = nullptr;
    size_t size = 0;
    if (!ReadBoundedFile(path.c_str(), kRegistrationMaxBytes, &data, &size)) {
        return GetLastError() == (DWORD)ENOENT;
    }
    *text = WithoutLogs(std::string(data, size));
    FreeBoundedFile(data, size);
    return 1;
}

// 1 when `path` already is the copy `text`: a regular file (no link) of the user's that
// nobody else may write, holding exactly `text`. Anything else is written anew.
static int IsCopyOf(const std::string& path, const std::string& text)
{
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (size_t)st.st_size != text.size()) {
        return 0;
    }
    char* data = nullptr;
    size_t size = 0;
    if (!ReadBoundedFile(path.c_str(), text.size(), &data, &size)) {
        return 0;
    }
    const int same = size == text.size() && std::memcmp(data, text.data(), size) == 0;
    FreeBoundedFile(data, size);
    return same;
}

// Writes `text` as odbcinst.ini in a sub-folder of `dir` named by its content, so that
// processes reading other registrations never change each other's; its path goes to
// `folder`. A copy an earlier start made and synced is used as it is: every start
// after the first writes and syncs nothing. 1, or 0 with GetLastError set.
static int WriteRegistration(const std::string& dir, const std::string& text, std::string* folder)
{
    uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (unsigned char c : text) {
        hash = (hash ^ c) * 1099511628211ull;
    }
    char name[32];
    snprintf(name, sizeof name, "%016llx", (unsigned long long)hash);
    *folder = dir + "/" + name;
    if (!IsOwnFolder(*folder)) {
        SetLastError(EACCES);
        return 0;
    }
    const std::string path = *folder + "/odbcinst.ini";
    if (IsCopyOf(path, text)) {
        return 1;
    }
    HDURABLE file = BeginDurableFile(path.c_str(), DURABLE_REPLACE);
    if (file == nullptr) {
        return 0;
    }
    if (!WriteDurableFile(file, text.data(), text.size())) {
        AbortDurableFile(file);
        return 0;
    }
    return CommitDurableFile(file);
}

int DoUseOwnDriverRegistration()
{
    static int inUse = 0;
    if (inUse) {
        return 1;
    }
    const char* sysIni = std::getenv("ODBCSYSINI");
    const char* instIni = std::getenv("ODBCINSTINI");
    const std::string source =
        std::string(sysIni != nullptr && sysIni[0] != '\0' ? sysIni : "/etc") + "/" +
        (instIni != nullptr && instIni[0] != '\0' ? instIni : "odbcinst.ini");
    // A registration named by the environment that this user cannot read (one a process
    // of another user handed down) gives way to the system's.
    std::string text;
    if (!ReadRegistration(source, &text) && !ReadRegistration("/etc/odbcinst.ini", &text)) {
        char reason[256];
        GetSystemErrorText(GetLastError(), reason, sizeof reason);
        DoShowDBText((source + ": " + reason).c_str());
        return 0;
    }
    const std::string dir = RegistrationFolder();
    std::string folder;
    if (dir.empty() || !WriteRegistration(dir, text, &folder)) {
        DoShowDBText("The ODBC driver registration cannot be prepared: no folder of the user's "
                     "own can hold it.");
        return 0;
    }
    // The driver manager reads the variable once, at its first call; the file name is
    // the standard one in the copy's folder.
    setenv("ODBCSYSINI", folder.c_str(), 1);
    unsetenv("ODBCINSTINI");
    inUse = 1;
    return 1;
}
