// Profile (INI) files: "[section]" lines and "key=value" lines, read and rewritten
// line by line so that everything else in the file stays as it was.
#include "platform/durable.h"
#include "platform/services.h"
#include "platform/text_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <strings.h>
#include <unistd.h>
#include <vector>

namespace
{

struct ProfileLine {
    std::string text;  // the line as read, without its line end
    std::string name;  // section name ("[x]") or key; empty for other lines
    std::string value; // trimmed value of a key line
    bool isSection;
};

std::string Trim(const std::string& s)
{
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return std::string();
    }
    const size_t last = s.find_last_not_of(" \t");
    return s.substr(first, last - first + 1);
}

bool SameName(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// A bare file name lives in the Windows directory; a path is taken as it is.
std::string ProfilePath(const char* file)
{
    if (std::strchr(file, '/') != nullptr) {
        return file;
    }
    const UINT needed = GetWindowsDirectory(nullptr, 0);
    std::string dir(needed, '\0');
    const UINT n = GetWindowsDirectory(&dir[0], needed);
    dir.resize(n);
    return dir + "/" + file;
}

// The most a profile file may hold; a larger one, or one that is no regular file, is
// read as empty (a pipe is never waited on).
constexpr size_t kProfileMaxBytes = 1024 * 1024;

std::vector<ProfileLine> ReadProfile(const std::string& path)
{
    std::vector<ProfileLine> lines;
    char* data = nullptr;
    size_t size = 0;
    if (!ReadBoundedFile(path.c_str(), kProfileMaxBytes, &data, &size)) {
        return lines;
    }
    const std::string content(data, size);
    FreeBoundedFile(data, size);
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            end = content.size();
        }
        ProfileLine line;
        line.text = content.substr(start, end - start);
        if (!line.text.empty() && line.text.back() == '\r') {
            line.text.pop_back();
        }
        line.isSection = false;
        const std::string trimmed = Trim(line.text);
        const size_t eq = trimmed.find('=');
        if (trimmed.size() >= 2 && trimmed.front() == '[' &&
            trimmed.find(']') != std::string::npos) {
            line.isSection = true;
            line.name = Trim(trimmed.substr(1, trimmed.find(']') - 1));
        } else if (!trimmed.empty() && trimmed[0] != ';' && eq != std::string::npos && eq > 0) {
            line.name = Trim(trimmed.substr(0, eq));
            line.value = Trim(trimmed.substr(eq + 1));
        }
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// Index of the section line, or -1.
long FindSection(const std::vector<ProfileLine>& lines, const char* section)
{
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].isSection && SameName(lines[i].name, section)) {
            return (long)i;
        }
    }
    return -1;
}

// Index of the key line within the section that starts at `sectionLine`, or -1.
long FindKey(const std::vector<ProfileLine>& lines, long sectionLine, const char* key)
{
    for (size_t i = (size_t)sectionLine + 1; i < lines.size() && !lines[i].isSection; ++i) {
        if (!lines[i].name.empty() && SameName(lines[i].name, key)) {
            return (long)i;
        }
    }
    return -1;
}

// The key's value; false when the file, section or key is missing.
bool LookUp(const char* section, const char* key, const char* file, std::string* value)
{
    if (section == nullptr || key == nullptr || file == nullptr || file[0] == '\0') {
        return false;
    }
    const std::vector<ProfileLine> lines = ReadProfile(ProfilePath(file));
    const long s = FindSection(lines, section);
    const long k = s < 0 ? -1 : FindKey(lines, s, key);
    if (k < 0) {
        return false;
    }
    *value = lines[(size_t)k].value;
    return true;
}

// A name or value that would change the file's structure when written.
bool BreaksLine(const char* text, const char* alsoForbidden)
{
    return std::strpbrk(text, "\r\n") != nullptr ||
           (alsoForbidden != nullptr && std::strpbrk(text, alsoForbidden) != nullptr);
}

// Writes the lines by a durable write of `path`: readable by the user only (it may hold
// personal data), and the previous file stays until the new one is whole.
bool WriteProfile(const std::string& path, const std::vector<ProfileLine>& lines)
{
    std::string content;
    for (const ProfileLine& line : lines) {
        content += line.text;
        content += '\n';
    }
    HDURABLE file = BeginDurableFile(path.c_str(), DURABLE_REPLACE);
    if (file == nullptr) {
        return false;
    }
    if (!WriteDurableFile(file, content.data(), content.size())) {
        AbortDurableFile(file);
        return false;
    }
    return CommitDurableFile(file) == TRUE;
}

} // namespace

DWORD GetPrivateProfileString(const char* section, const char* key, const char* fallback, char* out,
                              DWORD size, const char* file)
{
    std::string value;
    if (!LookUp(section, key, file, &value)) {
        value = fallback != nullptr ? fallback : "";
    }
    return (DWORD)CopyUtf8(out, size, value.data(), value.size());
}

BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                               const char* file)
{
    if (section == nullptr || key == nullptr || file == nullptr || file[0] == '\0' ||
        section[0] == '\0' || key[0] == '\0' || BreaksLine(section, "]") ||
        BreaksLine(key, "=[;") || (value != nullptr && BreaksLine(value, nullptr))) {
        return FALSE;
    }
    const std::string path = ProfilePath(file);
    std::vector<ProfileLine> lines = ReadProfile(path);
    long s = FindSection(lines, section);
    const long k = s < 0 ? -1 : FindKey(lines, s, key);
    ProfileLine line;
    line.isSection = false;
    line.name = key;
    line.value = value != nullptr ? Trim(value) : std::string();
    line.text = line.name + "=" + line.value;
    if (k >= 0) {
        if (value == nullptr) {
            lines.erase(lines.begin() + k);
        } else {
            // The key keeps the spelling it has in the file.
            line.name = lines[(size_t)k].name;
            line.text = line.name + "=" + line.value;
            lines[(size_t)k] = line;
        }
    } else if (value != nullptr) {
        if (s < 0) {
            ProfileLine head;
            head.isSection = true;
            head.name = section;
            head.text = std::string("[") + section + "]";
            lines.push_back(head);
            s = (long)lines.size() - 1;
        }
        // After the section's last key line, so blank lines before the next section stay.
        size_t at = (size_t)s + 1;
        for (size_t i = at; i < lines.size() && !lines[i].isSection; ++i) {
            if (!Trim(lines[i].text).empty()) {
                at = i + 1;
            }
        }
        lines.insert(lines.begin() + (long)at, line);
    } else {
        return TRUE;
    }
    return WriteProfile(path, lines) ? TRUE : FALSE;
}
