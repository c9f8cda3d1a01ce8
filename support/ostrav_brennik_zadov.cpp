// The support library's calls.
#include "support/ostrav_brennik_zadov.h"

#include "platform/services.h"
#include "support/cipher.h"
#include "support/display_rule.h"

#include <cstring>

namespace
{

constexpr int32_t kSupportLibraryVersion = 1;
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;

const int kDaysInMonth[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The value of one hex digit (either case), or -1.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

int IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

} // namespace

// Reads two characters and writes at most one byte per pair, always behind the read
// position, so the text can be deciphered where it stands. On any failure the whole
// original length is zeroed so that no half-deciphered bytes remain.
void DoDeCryptStr(char* text, int32_t key1, int32_t key2)
{
    if (text == nullptr) {
        return;
    }
    size_t length = std::strlen(text);
    size_t bytes = length / 2;
    int ok = length % 2 == 0 && bytes >= (size_t)kCipherCheckBytes;
    uint16_t check = 0;
    for (size_t j = 0; ok && j < bytes; j++) {
        int high = HexValue(text[2 * j]);
        int low = HexValue(text[2 * j + 1]);
        if (high < 0 || low < 0) {
            ok = 0;
            break;
        }
        uint8_t b = (uint8_t)(((high << 4) | low) ^ CipherStreamByte(key1, key2, j));
        if (j < (size_t)kCipherCheckBytes) {
            check = (uint16_t)((check << 8) | b);
            continue;
        }
        if (b == 0) {
            ok = 0; // a plain text never holds NUL
            break;
        }
        text[j - kCipherCheckBytes] = (char)b;
    }
    if (ok) {
        size_t plainLength = bytes - kCipherCheckBytes;
        text[plainLength] = '\0';
        ok = CipherCheck(key1, key2, (const unsigned char*)text, plainLength) == check;
    }
    if (!ok) {
        std::memset(text, 0, length);
    }
}

int32_t cDoDllVersion(void)
{
    return kSupportLibraryVersion;
}

int32_t DoCheckIntDate(int32_t yyyymmdd)
{
    if (yyyymmdd < 0) {
        return 0;
    }
    int year = yyyymmdd / 10000;
    int month = yyyymmdd / 100 % 100;
    int day = yyyymmdd % 100;
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1) {
        return 0;
    }
    int last = kDaysInMonth[month] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    return day <= last ? 1 : 0;
}

int32_t CDoCheckResolution(HWND owner)
{
    (void)owner;
    return ResolutionResult(GetScreenBitsPerPixel());
}
