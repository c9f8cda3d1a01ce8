// String tables by deliverable and id: the embedded table of each deliverable, with the
// installation's override file laid over it entry by entry.
#include "resources/embedded.h"
#include "resources/resources.h"
#include "platform/durable.h"
#include "platform/services.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

namespace
{

constexpr int kDeliverableCount = 2;
constexpr long kLargestId = 65535;

// File names of the tables; the override file of a deliverable has the same name.
const char* const kTableFiles[kDeliverableCount] = {"TOLVANE.strings", "TOLVANE_q_Zadov.strings"};

struct StringTable {
    bool loaded;
    std::map<int, std::string> texts;
};

// Module-wide state: one table per deliverable, filled on its first lookup.
struct ResStringState {
    StringTable tables[kDeliverableCount];
} gResStrings;

// Whether `text` is well-formed UTF-8 without NUL: the texts go to screens and printers
// as UTF-8, so a file saved in another encoding must not slip through.
bool IsValidUtf8(const std::string& text)
{
    const unsigned char* p = (const unsigned char*)text.data();
    const unsigned char* end = p + text.size();
    while (p < end) {
        unsigned c = *p++;
        if (c == 0) {
            return false;
        }
        if (c < 0x80) {
            continue;
        }
        int more;
        unsigned cp;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (end - p < more) {
            return false;
        }
        for (int i = 0; i < more; i++) {
            if ((p[i] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        p += more;
        bool overlong = (more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000);
        if (overlong || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
            return false;
        }
    }
    return true;
}

// The printf conversions of a text in order, one letter each ('*' for a star width or
// precision, '?' for an incomplete one); "%%" is no conversion. Flags, widths and
// precisions do not change which arguments a format reads, so they are left out.
std::string ConversionsOf(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i++] != '%') {
            continue;
        }
        if (i < text.size() && text[i] == '%') {
            i++;
            continue;
        }
        while (i < text.size() && text[i] != '\0' && strchr("-+ #0123456789.*", text[i])) {
            if (text[i] == '*') {
                out += '*';
            }
            i++;
        }
        while (i < text.size() && text[i] != '\0' && strchr("hlLqjzt", text[i])) {
            out += text[i++];
        }
        out += i < text.size() ? text[i++] : '?';
    }
    return out;
}

// Parses one entry line (without its line end) into *id and *text. Returns null on
// success, else the reason the line is unusable.
const char* ParseEntry(const char* line, size_t length, int* id, std::string* text)
{
    size_t i = 0;
    long value = 0;
    while (i < length && line[i] >= '0' && line[i] <= '9') {
        value = value * 10 + (line[i] - '0');
        if (value > kLargestId) {
            return "the id is larger than 65535";
        }
        i++;
    }
    if (i == 0) {
        return "the line does not start with a numeric id";
    }
    if (i == length || line[i] != '\t') {
        return "no tab after the id";
    }
    text->clear();
    for (i++; i < length; i++) {
        if (line[i] != '\\') {
            *text += line[i];
            continue;
        }
        char next = i + 1 < length ? line[i + 1] : '\0';
        if (next == 't') {
            *text += '\t';
        } else if (next == 'n') {
            *text += '\n';
        } else if (next == '\\') {
            *text += '\\';
        } else {
            return "a backslash not followed by t, n or another backslash";
        }
        i++;
    }
    if (!IsValidUtf8(*text)) {
        return "the text is not valid UTF-8";
    }
    *id = (int)value;
    return nullptr;
}

// Lays the entries of one table file (`size` bytes at `data`) over `table`. Every
// unusable line is skipped and reported once on stderr with `origin` and its line
// number. When `keepFormats` is set, an entry whose current text is a format must keep
// its conversions, since callers pass it to printf with fixed arguments.
void ReadTableFile(const char* data, size_t size, const char* origin, bool keepFormats,
                   StringTable* table)
{
    size_t pos = 0;
    int lineNo = 0;
    while (pos < size) {
        const char* line = data + pos;
        const char* nl = (const char*)memchr(line, '\n', size - pos);
        size_t length = nl ? (size_t)(nl - line) : size - pos;
        pos += length + (nl ? 1 : 0);
        lineNo++;
        if (length > 0 && line[length - 1] == '\r') {
            length--;
        }
        if (length == 0 || line[0] == '#') {
            continue;
        }
        int id = 0;
        std::string text;
        const char* problem = ParseEntry(line, length, &id, &text);
        if (!problem && keepFormats) {
            std::map<int, std::string>::const_iterator old = table->texts.find(id);
            if (old != table->texts.end()) {
                std::string wanted = ConversionsOf(old->second);
                if (!wanted.empty() && ConversionsOf(text) != wanted) {
                    problem = "the text does not keep the printf conversions of the entry";
                }
            }
        }
        if (problem) {
            fprintf(stderr, "TOLVANE: %s:%d: %s; line skipped\n", origin, lineNo, problem);
            continue;
        }
        table->texts[id] = text;
    }
}

// The most an override file may hold: every text of a deliverable many times over.
constexpr size_t kOverrideFileMaxBytes = 1024 * 1024;

// Reads the override file at `path` into `table`. A missing file is normal and silent;
// one that cannot be read, is no regular file (a pipe is never waited on) or is larger
// than kOverrideFileMaxBytes is reported on stderr and left out.
void ReadOverrideFile(const std::string& path, StringTable* table)
{
    char* data = nullptr;
    size_t size = 0;
    if (!ReadBoundedFile(path.c_str(), kOverrideFileMaxBytes, &data, &size)) {
        if (GetLastError() != (DWORD)ENOENT) {
            char reason[256];
            GetSystemErrorText(GetLastError(), reason, sizeof reason);
            fprintf(stderr, "TOLVANE: %s: %s; file not used\n", path.c_str(), reason);
        }
        return;
    }
    ReadTableFile(data, size, path.c_str(), true, table);
    FreeBoundedFile(data, size);
}

// The folder of the override files: TOLVANE_DATA_DIR when set and not empty, else the
// folder "texts" in the current directory.
std::string OverrideFolder()
{
    const char* dir = getenv("TOLVANE_DATA_DIR");
    return dir && *dir ? std::string(dir) : std::string("texts");
}

void LoadTable(int deliverable)
{
    StringTable* table = &gResStrings.tables[deliverable];
    table->loaded = true;
    const char* name = kTableFiles[deliverable];
    for (size_t i = 0; i < kEmbeddedStringsCount; i++) {
        if (strcmp(kEmbeddedStrings[i].name, name) == 0) {
            std::string origin = std::string("embedded ") + name;
            ReadTableFile((const char*)kEmbeddedStrings[i].data, kEmbeddedStrings[i].size,
                          origin.c_str(), false, table);
        }
    }
    ReadOverrideFile(OverrideFolder() + "/" + name, table);
}

} // namespace

const char* ResString(int deliverable, int id)
{
    if (deliverable < 0 || deliverable >= kDeliverableCount) {
        return nullptr;
    }
    if (!gResStrings.tables[deliverable].loaded) {
        LoadTable(deliverable);
    }
    const std::map<int, std::string>& texts = gResStrings.tables[deliverable].texts;
    std::map<int, std::string>::const_iterator it = texts.find(id);
    return it == texts.end() ? nullptr : it->second.c_str();
}

void ResUnloadStrings()
{
    for (StringTable& table : gResStrings.tables) {
        table.loaded = false;
        table.texts.clear();
    }
}
