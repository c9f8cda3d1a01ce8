// UTF-8 text helpers for fixed buffers.
#include "database/text.h"

#include <cstring>

// A continuation byte of a multi-byte UTF-8 sequence.
static int IsContinuation(unsigned char c)
{
    // The top two bits of a continuation byte are 10, so 0xA9 masks to 0x80, while ASCII and lead
    // bytes mask to 0x00, 0x40 or 0xC0.
    return (c & 0xC0) == 0x80;
}

size_t DoUtf8Length(const char* text)
{
    size_t count = 0;
    for (const unsigned char* p = (const unsigned char*)text; *p; ++p) {
        if (!IsContinuation(*p)) {
            ++count;
        }
    }
    return count;
}

size_t DoUtf8Prefix(const char* text, size_t maxChars)
{
    const unsigned char* p = (const unsigned char*)text;
    size_t bytes = 0;
    size_t chars = 0;
    while (p[bytes]) {
        if (!IsContinuation(p[bytes])) {
            // The limit is tested only at the start of a character, so the last one counted keeps
            // its continuation bytes: with maxChars 1, the bytes C3 A9 61 give 2.
            if (chars == maxChars) {
                break;
            }
            ++chars;
        }
        ++bytes;
    }
    return bytes;
}

size_t DoCopyText(char* dst, size_t size, const char* src, size_t maxChars)
{
    if (size == 0) {
        return 0;
    }
    size_t bytes = DoUtf8Prefix(src, maxChars);
    if (bytes > size - 1) {
        // Cut back to the start of the character that does not fit.
        bytes = size - 1;
        // src[bytes] is the first byte left out; while it is a continuation byte, the cut lies
        // inside a character. For 61 C3 A9 and size 3, bytes goes from 2 to 1 and only 61 is
        // copied.
        while (bytes > 0 && IsContinuation((unsigned char)src[bytes])) {
            --bytes;
        }
    }
    // memmove allows dst and src to overlap.
    memmove(dst, src, bytes);
    dst[bytes] = '\0';
    return bytes;
}

void DoTrimPartialUtf8(char* text)
{
    size_t length = strlen(text);
    size_t lead = length;
    while (lead > 0 && IsContinuation((unsigned char)text[lead - 1])) {
        --lead;
    }
    if (lead == 0) {
        text[0] = '\0';
        return;
    }
    unsigned char c = (unsigned char)text[lead - 1];
    // The lead byte tells how long the sequence should be. A text ending in E2 82 has 2 of 3
    // bytes, so it is ended at the E2.
    size_t need = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    if (length - (lead - 1) < need) {
        text[lead - 1] = '\0';
    }
}

int DoIsUtf8(const char* text, size_t length)
{
    const unsigned char* p = (const unsigned char*)text;
    size_t i = 0;
    while (i < length) {
        unsigned char c = p[i];
        size_t need;
        unsigned long code;
        if (c == 0) {
            return 0;
        } else if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            // C0 and C1 could only begin overlong forms and are refused by the range, so the check
            // after the loop needs no two-byte case.
            need = 1;
            code = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2;
            code = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3;
            code = c & 0x07;
        } else {
            return 0;
        }
        // Tested before the continuation bytes are read, so that p[i + k] stays within length.
        if (length - i - 1 < need) {
            return 0;
        }
        for (size_t k = 1; k <= need; ++k) {
            if (!IsContinuation(p[i + k])) {
                return 0;
            }
            // Each continuation byte adds six bits: E2 82 AC builds 0x2, 0x82, then 0x20AC.
            code = (code << 6) | (p[i + k] & 0x3F);
        }
        // Overlong three- and four-byte forms, surrogates and values past U+10FFFF.
        if ((need == 2 && code < 0x800) || (need == 3 && code < 0x10000) ||
            (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
            return 0;
        }
        i += need + 1;
    }
    return 1;
}
