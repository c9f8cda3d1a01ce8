// Enciphering a secret for the settings file.
#include "admin/encipher.h"

#include "support/cipher.h"

#include <cstring>

namespace
{

// Builds the hex text byte by byte: the two bytes of the check value, high byte first, then those
// of the plain text, each XORed with the key stream byte of its own position.
void AppendHexByte(std::string* out, uint8_t b)
{
    const char digits[] = "0123456789ABCDEF";
    out->push_back(digits[b >> 4]);
    out->push_back(digits[b & 0x0F]);
}

} // namespace

int DoEnCryptStr(const char* plain, int32_t key1, int32_t key2, std::string* out)
{
    if (plain == nullptr || out == nullptr) {
        return 0;
    }
    size_t length = std::strlen(plain);
    uint16_t check = CipherCheck(key1, key2, (const unsigned char*)plain, length);
    out->clear();
    out->reserve(2 * (kCipherCheckBytes + length));
    AppendHexByte(out, (uint8_t)((check >> 8) ^ CipherStreamByte(key1, key2, 0)));
    AppendHexByte(out, (uint8_t)((check & 0xFF) ^ CipherStreamByte(key1, key2, 1)));
    // The check used stream positions 0 and 1, so the first text byte takes position 2.
    for (size_t i = 0; i < length; i++) {
        size_t position = i + kCipherCheckBytes;
        AppendHexByte(out, (uint8_t)((uint8_t)plain[i] ^ CipherStreamByte(key1, key2, position)));
    }
    return 1;
}
