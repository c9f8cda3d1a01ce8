// The settings-file form of a secret, for DoDeCryptStr of the support library.
#pragma once

#include <cstdint>
#include <string>

// Writes the enciphered form of the NUL-terminated `plain` under the two keys to `*out`
// (upper-case hex, 4 + 2 * strlen(plain) characters; see support/cipher.h). This is
// obfuscation with configurable keys, not security. Returns 1, or 0 when an argument is
// null.
int DoEnCryptStr(const char* plain, int32_t key1, int32_t key2, std::string* out);
