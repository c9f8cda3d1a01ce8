// Copying UTF-8 text into fixed buffers of the caller without cutting a character.
#pragma once

#include <cstddef>
#include <cstring>

// Copies up to size − 1 bytes of text (len bytes) into out, shortened to the last
// whole character, and ends it with a NUL. Returns the bytes copied.
inline size_t CopyUtf8(char* out, size_t size, const char* text, size_t len)
{
    if (out == nullptr || size == 0) {
        return 0;
    }
    size_t n = len < size - 1 ? len : size - 1;
    if (n < len) {
        // Step back over continuation bytes to the start of the cut character.
        while (n > 0 && ((unsigned char)text[n] & 0xC0) == 0x80) {
            --n;
        }
    }
    std::memcpy(out, text, n);
    out[n] = '\0';
    return n;
}
