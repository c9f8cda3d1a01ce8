// UTF-8 text helpers for fixed buffers: limits are characters, and no buffer is ever
// cut inside a character.
#pragma once

#include <cstddef>

// Number of characters (code points) in NUL-terminated `text`.
size_t DoUtf8Length(const char* text);

// Byte length of the first `maxChars` characters of `text` (all of it when shorter).
size_t DoUtf8Prefix(const char* text, size_t maxChars);

// Copies at most `maxChars` characters of `src` into `dst` (`size` bytes), never
// cutting a character and always NUL-terminating. Returns the bytes written.
size_t DoCopyText(char* dst, size_t size, const char* src, size_t maxChars);

// Removes an incomplete UTF-8 sequence from the end of `text` (as left by a cut).
void DoTrimPartialUtf8(char* text);

// 1 when the `length` bytes at `text` are well-formed UTF-8 (shortest forms, no
// surrogates, nothing above U+10FFFF, no NUL); else 0.
int DoIsUtf8(const char* text, size_t length);
