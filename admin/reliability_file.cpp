// The reader of reliability files.
#include "admin/reliability_file.h"

#include <charconv>
#include <cstring>

namespace
{

// Parses the whole of `text` (`length` bytes) as a reliability. 1 and `*r`; 0 otherwise.
int ParseReliability(const char* text, size_t length, double* r)
{
    // from_chars takes a leading minus, and "-0" would pass the range check because -0.0 >= 0.0
    // holds.
    if (length == 0 || text[0] == '+' || text[0] == '-') {
        return 0;
    }
    double value = 0.0;
    // from_chars ignores the locale, so the decimal sign is a point. The fixed format stops at an
    // exponent: "8.5e-1" leaves "e-1" unread and is refused.
    const std::from_chars_result got =
        std::from_chars(text, text + length, value, std::chars_format::fixed);
    // Written as a negated range so that NaN, which from_chars can parse, fails too.
    if (got.ec != std::errc() || got.ptr != text + length || !(value >= 0.0 && value < 1.0)) {
        return 0;
    }
    *r = value;
    return 1;
}

int Fail(std::string* error, const char* name, int line, const std::string& what)
{
    *error = std::string(name) + ": line " + std::to_string(line) + ": " + what;
    return 0;
}

} // namespace

// Walks the text in place, one line per turn, and stops at the first fault; `out` may then hold
// the columns read before it.
int DoReadReliabilityFile(const char* text, const char* name, Reliabilities* out,
                          std::string* error)
{
    // The `known` flags must start at 0, as they tell a repeated column from a new one.
    std::memset(out, 0, sizeof *out);
    int line = 0, stored = 0;
    // A byte-order mark, as some editors write one, is not part of the first line.
    if (std::strncmp(text, "\xEF\xBB\xBF", 3) == 0) {
        text += 3;
    }
    for (const char* at = text; *at != '\0';) {
        const char* end = std::strchr(at, '\n');
        const size_t full = end != nullptr ? (size_t)(end - at) : std::strlen(at);
        const char* next = end != nullptr ? end + 1 : at + full;
        // Counted before comments and empty lines are skipped, so messages give the line an editor
        // shows.
        ++line;
        size_t length = full;
        if (length > 0 && at[length - 1] == '\r') {
            --length;
        }
        if (length == 0 || at[0] == '#') {
            at = next;
            continue;
        }
        // Bounded by `length`, so a tab on a later line is not taken for this one's.
        const char* tab = static_cast<const char*>(std::memchr(at, '\t', length));
        if (tab == nullptr) {
            return Fail(error, name, line, "expected a column code, a tab and r");
        }
        const size_t codeLength = (size_t)(tab - at);
        const int measure = MeasureOfColumnCode(at, codeLength);
        if (measure == 0) {
            return Fail(error, name, line,
                        "unknown column code \"" + std::string(at, codeLength) +
                            "\" (SOM, O-C, INT, DEP, ANG, FIE, FOB, PAR, PSY, GSI, PST, PSDI)");
        }
        if (out->known[measure]) {
            return Fail(error, name, line,
                        "column " + std::string(at, codeLength) + " is given twice");
        }
        double r = 0.0;
        // For "SOM\t0.85" the length is 8 and the code 3, which leaves 4 bytes for r.
        if (!ParseReliability(tab + 1, length - codeLength - 1, &r)) {
            return Fail(error, name, line,
                        "r must be a decimal number from 0 up to, not including, 1 (like 0.85)");
        }
        out->known[measure] = 1;
        out->r[measure] = r;
        ++stored;
        at = next;
    }
    if (stored == 0) {
        *error = std::string(name) + ": no reliabilities in the file";
        return 0;
    }
    return 1;
}
