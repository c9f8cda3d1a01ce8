// Reporting on standard error, reading files and numbers: what every command shares.
#include "admin/admin.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "admin/messages.h"
#include "platform/durable.h"
#include "platform/services.h"

// Prints failures on standard error and reads files and whole numbers for the commands. AdminFail
// joins its own text with the one AdminTakeMessageText hands over, and AdminReadFile reports
// through it. AdminUsageError prints the usage instead and leaves that other text alone.
// AdminParseInt prints nothing, so its caller must report a 0.
int AdminFail(const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    // Driver texts may span lines; the failure is reported on exactly one.
    std::string reported = AdminTakeMessageText();
    for (char& c : reported) {
        if (c == '\n' || c == '\r' || c == '\t') {
            c = ' ';
        }
    }
    if (!reported.empty()) {
        std::fprintf(stderr, "tolvane-admin: %s: %s\n", line, reported.c_str());
    } else {
        std::fprintf(stderr, "tolvane-admin: %s\n", line);
    }
    return kExitFailure;
}

int AdminUsageError(const char* usage, const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::fprintf(stderr, "tolvane-admin: %s\nusage: %s\n", line, usage);
    return kExitUsage;
}

int AdminReadFile(const char* path, size_t limit, std::string* out)
{
    out->clear();
    char* data = nullptr;
    size_t size = 0;
    if (!ReadBoundedFile(path, limit, &data, &size)) {
        char reason[256];
        GetSystemErrorText(GetLastError(), reason, sizeof reason);
        if (GetLastError() == ERROR_SOURCE_TOO_LARGE) {
            AdminFail("cannot read %s: it is larger than %zu bytes", path, limit);
        } else {
            AdminFail("cannot read %s: %s", path, reason);
        }
        return 0;
    }
    out->assign(data, size);
    // `out` has its own copy by now, so the buffer is released before the NUL check can return.
    FreeBoundedFile(data, size);
    // Readers that take the text as a C string would stop at a NUL and miss the rest.
    if (out->find('\0') != std::string::npos) {
        AdminFail("%s is not a text file (it holds a NUL byte)", path);
        return 0;
    }
    return 1;
}

int AdminParseInt(const char* text, int* value)
{
    if (text == nullptr || text[0] == '\0') {
        return 0;
    }
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success.
    errno = 0;
    long v = std::strtol(text, &end, 10);
    // strtol skips leading space and takes a plus, so both are refused here: "-5" passes, "+5", "
    // 5" and "5x" do not.
    if (errno != 0 || *end != '\0' || v < INT_MIN || v > INT_MAX ||
        std::isspace(static_cast<unsigned char>(text[0])) || text[0] == '+') {
        return 0;
    }
    *value = static_cast<int>(v);
    return 1;
}
