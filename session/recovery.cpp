// Writing a recovery file for a result that the database did not take.
#include "session/recovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

// The user's data directory for the system's recovery files, created when missing
// (each new folder readable by the user only). Empty when there is no home directory.
static std::string RecoveryDirectory()
{
    std::string base;
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && data[0] == '/') {
        base = data;
    } else {
        const char* home = std::getenv("HOME");
        if (home == nullptr || home[0] != '/') {
            return std::string();
        }
        base = std::string(home) + "/.local/share";
    }
    std::string dir;
    size_t start = 0;
    std::string path = base + "/TOLVANE/recovery";
    while (start != std::string::npos) {
        size_t slash = path.find('/', start + 1);
        dir = path.substr(0, slash);
        if (!dir.empty() && mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
            return std::string();
        }
        start = slash;
    }
    return path;
}

static void AppendText(std::string* out, const char* key, const char* text)
{
    *out += key;
    *out += '\t';
    for (const char* c = text; *c != '\0'; c++) {
        switch (*c) {
            case '\\': *out += "\\\\"; break;
            case '\t': *out += "\\t"; break;
            case '\n': *out += "\\n"; break;
            default: *out += *c; break;
        }
    }
    *out += '\n';
}

static void AppendNumber(std::string* out, const char* key, long value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", value);
    AppendText(out, key, text);
}

int DoWriteRecoveryFile(const PersonRecord* person, const ResultRecord* result, char* path,
                        size_t size)
{
    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char date[16];
    std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);

    std::string text = std::string(kRecoveryHeader) + "\n";
    AppendText(&text, "NAME", person->NAME);
    AppendText(&text, "SZID", person->SZID);
    AppendNumber(&text, "SEX", person->SEX);
    AppendNumber(&text, "AGE", person->AGE);
    AppendText(&text, "TESTLEADER", person->TESTLEADER);
    AppendText(&text, "OTHER", person->OTHER);
    AppendText(&text, "DATE", date);
    AppendNumber(&text, "QUESTIONNUMBER", result->questionNumber);
    AppendText(&text, "ANSWERS", result->answers);

    std::string dir = RecoveryDirectory();
    if (dir.empty()) {
        return 0;
    }
    std::string name = dir + "/result-" + stamp + "-XXXXXX";
    if (name.size() + 1 > size) {
        return 0;
    }
    std::strcpy(path, name.c_str());
    // mkstemp makes the file new and readable by the user only.
    int fd = mkstemp(path);
    if (fd < 0) {
        path[0] = '\0';
        return 0;
    }
    fchmod(fd, 0600);
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        written += (size_t)n;
    }
    int synced = fsync(fd) == 0;
    int closed = close(fd) == 0;
    if (written != text.size() || !synced || !closed) {
        unlink(path);
        path[0] = '\0';
        return 0;
    }
    return 1;
}
