// UTF-8 by its definition: a lead byte names the length, every further byte is 10xxxxxx,
// and the code point must need that length and be a scalar value.
#include "tests/fuzz/fuzz_text.h"

#include <cstdint>

bool FuzzIsUtf8(const char* text, size_t size)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < size) {
        const unsigned lead = p[i];
        const int more = lead < 0x80             ? 0
                         : (lead & 0xE0) == 0xC0 ? 1
                         : (lead & 0xF0) == 0xE0 ? 2
                         : (lead & 0xF8) == 0xF0 ? 3
                                                 : -1;
        if (more < 0 || size - i - 1 < (size_t)more) {
            return false;
        }
        uint32_t cp = more == 0 ? lead : lead & (0x3F >> more);
        for (int k = 1; k <= more; k++) {
            if ((p[i + k] & 0xC0) != 0x80) {
                return false;
            }
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        const uint32_t least[] = {0, 0x80, 0x800, 0x10000};
        if (cp < least[more] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += (size_t)more + 1;
    }
    return true;
}

size_t FuzzUtf8Length(const char* text, size_t size)
{
    size_t count = 0;
    for (size_t i = 0; i < size; i++) {
        count += (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    }
    return count;
}
