// The support library: four plain C calls that both deliverables link against.
#pragma once

#include "platform/types.h"

#include <cstdint>

#define SUPPORT_API __attribute__((visibility("default")))

extern "C" {

// Deciphers `text` (the settings-file form made by DoEnCryptStr with the same keys) in
// place; the result is NUL-terminated and always shorter than the enciphered text. A
// text that is not in that form or does not match the keys is wiped and left empty.
SUPPORT_API void DoDeCryptStr(char* text, int32_t key1, int32_t key2);

// The library's version number.
SUPPORT_API int32_t cDoDllVersion(void);

// Non-zero for exactly the valid calendar dates YYYYMMDD of the years 1900 to 2100,
// Gregorian leap years included; 0 for anything else.
SUPPORT_API int32_t DoCheckIntDate(int32_t yyyymmdd);

// 8 when the display shows colours through a palette (8 bits per pixel or fewer), else 0.
// `owner` is the caller's window; the answer is the same for every window.
SUPPORT_API int32_t CDoCheckResolution(HWND owner);
}
