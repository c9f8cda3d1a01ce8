// Writing a recovery file for a result that the database did not take.
#include "session/recovery.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/services.h"

// Makes `dir` a folder of the user's that only the user can enter: created when
// missing, its permissions tightened when they are looser. 0 when it is not a folder
// of the user's (a link, a file, another user's folder) or cannot be made so.
static int MakePrivateFolder(const std::string& dir)
{
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        return 0;
    }
    struct stat st;
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) {
        return 0;
    }
    return (st.st_mode & 077) == 0 || chmod(dir.c_str(), 0700) == 0;
}

// The user's data directory for the system's recovery files. The folders above it are
// created when missing; the system's own two folders (TOLVANE and TOLVANE/recovery) are
// the user's only. Empty when there is no home directory or no such folder can be had.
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
    for (size_t slash = base.find('/', 1); slash != std::string::npos;
         slash = base.find('/', slash + 1)) {
        if (mkdir(base.substr(0, slash).c_str(), 0700) != 0 && errno != EEXIST) {
            return std::string();
        }
    }
    if (mkdir(base.c_str(), 0700) != 0 && errno != EEXIST) {
        return std::string();
    }
    std::string ours = base + "/TOLVANE";
    std::string dir = ours + "/recovery";
    if (!MakePrivateFolder(ours) || !MakePrivateFolder(dir)) {
        return std::string();
    }
    return dir;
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
            case '\r': *out += "\\r"; break;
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
    // The result is kept under the test date it would have been stored with.
    char date[40];
    if (person->testDate.year > 0) {
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", (int)person->testDate.year,
                      (int)person->testDate.month, (int)person->testDate.day);
    } else {
        std::strftime(date, sizeof date, "%Y-%m-%d", &local);
    }
    char prefix[48];
    std::strftime(prefix, sizeof prefix, "result-%Y%m%d-%H%M%S-", &local);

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
        if (size > 0) {
            path[0] = '\0';
        }
        return 0;
    }
    return WriteNewPrivateFile(dir.c_str(), prefix, text.data(), text.size(), path, size) ? 1 : 0;
}
