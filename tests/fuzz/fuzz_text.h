// Text checks the harnesses share, written apart from the readers they check.
#pragma once

#include <cstddef>

// Whether the `size` bytes at `text` are well-formed UTF-8: no overlong forms, no
// surrogates, nothing above U+10FFFF. A NUL counts as a character.
bool FuzzIsUtf8(const char* text, size_t size);

// The number of characters of well-formed UTF-8.
size_t FuzzUtf8Length(const char* text, size_t size);
