// The keyed stream behind the settings-file form of a secret. It is obfuscation with
// configurable keys, so that a secret is not readable at a glance in a settings file;
// it is not security: anyone with the file and the keys, or the program, can read it.
//
// Enciphered form: upper-case hex digits, two per byte; first the two bytes of a keyed
// check value of the plain text, then the plain text's bytes, each byte XORed with the
// stream byte of its position. A plain text of n bytes becomes 4 + 2n characters, so
// the deciphered text is always shorter than the enciphered one.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int kCipherCheckBytes = 2;

// Spreads the bits of `x` (the finaliser of the splitmix64 generator).
inline uint64_t CipherMix(uint64_t x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBull;
    x ^= x >> 31;
    return x;
}

inline uint64_t CipherSeed(int32_t key1, int32_t key2)
{
    return ((uint64_t)(uint32_t)key1 << 32) | (uint32_t)key2;
}

// The stream byte for byte position `position` of the enciphered form.
inline uint8_t CipherStreamByte(int32_t key1, int32_t key2, size_t position)
{
    uint64_t state = CipherSeed(key1, key2) + 0x9E3779B97F4A7C15ull * (uint64_t)(position + 1);
    return (uint8_t)(CipherMix(state) >> 24);
}

// The keyed check value of `length` plain bytes: it makes wrong keys or a damaged text
// decipher to nothing instead of to a wrong secret.
inline uint16_t CipherCheck(int32_t key1, int32_t key2, const unsigned char* plain, size_t length)
{
    uint64_t h = CipherMix(CipherSeed(key1, key2) ^ 0xD6E8FEB86659FD93ull);
    for (size_t i = 0; i < length; i++) {
        h = (h ^ plain[i]) * 0x100000001B3ull;
    }
    h ^= (uint64_t)length;
    return (uint16_t)(CipherMix(h) >> 16);
}
