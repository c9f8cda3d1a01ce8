// Text override files as an installation drops them into the data directory: the input
// becomes the override file of both deliverables, and every text the tables then hold
// is read. Whatever the file holds, each text is well-formed UTF-8, and a text that
// replaces a printf format reads only the arguments the delivered one reads (callers
// pass it fixed arguments).
#include "resources/resources.h"
#include "tests/fuzz/fuzz_files.h"
#include "tests/fuzz/fuzz_text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// The ids the delivered tables use lie well below this.
constexpr int kLookedUpIds = 1200;

// The arguments printf reads for `text`, one entry per argument ("*" for a star width
// or precision, else length and conversion, as "d", "ld", "s"), by the C library's
// grammar: flags, width, precision, length, conversion. A conversion the library
// does not know is printed as it stands; its stars are counted all the same.
std::vector<std::string> ArgumentsOf(const std::string& text)
{
    std::vector<std::string> out;
    size_t i = 0;
    auto at = [&](size_t k) { return k < text.size() ? text[k] : '\0'; };
    while (i < text.size()) {
        if (text[i++] != '%') {
            continue;
        }
        if (at(i) == '%') {
            i++;
            continue;
        }
        while (at(i) != '\0' && std::strchr("-+ #0", at(i)) != nullptr) {
            i++;
        }
        for (int part = 0; part < 2; part++) {
            if (part == 1) {
                if (at(i) != '.') {
                    break;
                }
                i++;
            }
            if (at(i) == '*') {
                out.push_back("*");
                i++;
            } else {
                while (at(i) >= '0' && at(i) <= '9') {
                    i++;
                }
            }
        }
        std::string conversion;
        const char* const lengths[] = {"hh", "ll", "h", "l", "L", "q", "j", "z", "t"};
        for (const char* length : lengths) {
            if (text.compare(i, std::strlen(length), length) == 0) {
                conversion = length;
                i += conversion.size();
                break;
            }
        }
        const char c = at(i);
        if (c != '\0' && std::strchr("diouxXeEfFgGaAcspn", c) != nullptr) {
            out.push_back(conversion + c);
            i++;
        }
    }
    return out;
}

// Whether a text that printf reads as `taken` is safe with the arguments of `delivered`:
// the first of them, in their order and of their types.
bool SafeWith(const std::vector<std::string>& taken, const std::vector<std::string>& delivered)
{
    return taken.size() <= delivered.size() &&
           std::equal(taken.begin(), taken.end(), delivered.begin());
}

// The arguments printf reads for the delivered texts of both deliverables, found once
// without an override file (empty for a text that is no format, and for no text), and
// the ids that have a text.
struct Delivered {
    std::vector<std::string> arguments[2][kLookedUpIds];
    std::vector<int> ids[2];
};

const Delivered& DeliveredTexts()
{
    static Delivered* delivered = nullptr;
    if (delivered == nullptr) {
        delivered = new Delivered();
        ResUnloadStrings();
        for (int d = 0; d < 2; d++) {
            for (int id = 0; id < kLookedUpIds; id++) {
                if (const char* text = ResString(d, id)) {
                    delivered->arguments[d][id] = ArgumentsOf(text);
                    delivered->ids[d].push_back(id);
                }
            }
        }
    }
    return *delivered;
}

void CheckText(const Delivered& delivered, int d, int id, const char* text)
{
    if (!FuzzIsUtf8(text, std::strlen(text))) {
        FuzzFault("an override text that is not UTF-8 was taken");
    }
    if (id < kLookedUpIds && !delivered.arguments[d][id].empty()) {
        if (!SafeWith(ArgumentsOf(text), delivered.arguments[d][id])) {
            FuzzFault("an override text changed the printf conversions of a format");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The folder is empty until the first input is written: the delivered texts first.
    const std::string& dir = FuzzFolder();
    setenv("TOLVANE_DATA_DIR", dir.c_str(), 1);
    const Delivered& delivered = DeliveredTexts();
    FuzzWriteFile(dir + "/TOLVANE.strings", data, size);
    FuzzWriteFile(dir + "/TOLVANE_q_Zadov.strings", data, size);
    ResUnloadStrings();
    for (int d = 0; d < 2; d++) {
        for (int id : delivered.ids[d]) {
            if (const char* text = ResString(d, id)) {
                CheckText(delivered, d, id, text);
            }
        }
        // The ids the input names (an override may add ids), read as the reader reads
        // them: digits at a line start.
        for (size_t i = 0; i < size; i++) {
            if ((i == 0 || data[i - 1] == '\n') && data[i] >= '0' && data[i] <= '9') {
                const int id = std::atoi(std::string(reinterpret_cast<const char*>(data + i),
                                                     size - i < 8 ? size - i : 8)
                                             .c_str());
                if (const char* text = ResString(d, id)) {
                    CheckText(delivered, d, id, text);
                }
            }
        }
    }
    return 0;
}
