// The cipher pair: DoEnCryptStr of the admin tool and DoDeCryptStr of the library.
#include "admin/encipher.h"
#include "support/ostrav_brennik_zadov.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Enciphers texts with pairs of integer keys and deciphers them in place, to pin down the form of
// the enciphered text and what happens when keys or text are wrong. The tests share one table of
// keys and one of plain texts, and mostly decipher through DecipherInPlace, which also watches for
// writes past the end. The right keys must give back the plain text; wrong keys or damaged text
// must give an empty string.
struct Keys {
    int32_t key1, key2;
};

// Neighbouring pairs must differ, because KeysChangeTheForm compares each with the next. INT32_MAX
// may stand only as key2: WrongKeysGiveNothing adds 1 to key1, which would overflow.
const Keys kKeys[] = {
    {0, 0}, {1, 2}, {2, 1}, {-1, INT32_MAX}, {INT32_MIN, 12345}, {271828, -314159},
};

const char* const kPlainTexts[] = {
    "",
    "a",
    "workgroup_user_18c",
    "Pw12;Uid=x}{",
    "Bjørn Ærø Åse",
    " leading blank",
    "a fairly long secret that runs well past any fixed buffer of the old form 0123456789",
};

// Deciphers `enciphered` in a buffer with guard bytes after its terminating NUL and
// checks that nothing beyond the enciphered text's own length was written.
std::string DecipherInPlace(const std::string& enciphered, Keys keys)
{
    const size_t guard = 8;
    // For "a", enciphered to 6 characters, the buffer has 15 bytes: the text, its NUL at index 6
    // and guards at 7 to 14.
    std::vector<char> buffer(enciphered.size() + 1 + guard, '#');
    std::memcpy(buffer.data(), enciphered.c_str(), enciphered.size() + 1);
    DoDeCryptStr(buffer.data(), keys.key1, keys.key2);
    for (size_t i = enciphered.size() + 1; i < buffer.size(); i++) {
        EXPECT_EQ(buffer[i], '#') << "wrote past the text at " << i;
    }
    std::string result(buffer.data());
    // Deciphered text must be shorter than its hex form. Empty input has nothing shorter, so there
    // the limit is 1 and the result must be empty too.
    EXPECT_LT(result.size(), enciphered.size() == 0 ? 1 : enciphered.size());
    return result;
}

} // namespace

TEST(SupportCipher, RoundTripsAndStaysPrintable)
{
    for (const Keys& keys : kKeys) {
        for (const char* plain : kPlainTexts) {
            SCOPED_TRACE(std::string(plain) + " with " + std::to_string(keys.key1) + ", " +
                         std::to_string(keys.key2));
            std::string enciphered;
            ASSERT_EQ(DoEnCryptStr(plain, keys.key1, keys.key2, &enciphered), 1);
            // Two hex digits per byte after four for the check value: "a" gives 6 characters, the
            // empty text 4.
            EXPECT_EQ(enciphered.size(), 4 + 2 * std::strlen(plain));
            EXPECT_EQ(enciphered.find_first_not_of("0123456789ABCDEF"), std::string::npos);
            if (plain[0] != '\0') {
                // Works even for "a" because the hex is upper case. A plain text made only of 0-9
                // and A-F could turn up by chance.
                EXPECT_EQ(enciphered.find(plain), std::string::npos) << "plain text shows";
            }
            EXPECT_EQ(DecipherInPlace(enciphered, keys), plain);
        }
    }
}

TEST(SupportCipher, KeysChangeTheForm)
{
    std::string first, second;
    const char* plain = "workgroup_user_18c";
    for (size_t i = 0; i + 1 < sizeof kKeys / sizeof kKeys[0]; i++) {
        DoEnCryptStr(plain, kKeys[i].key1, kKeys[i].key2, &first);
        DoEnCryptStr(plain, kKeys[i + 1].key1, kKeys[i + 1].key2, &second);
        EXPECT_NE(first, second) << "keys " << i << " and " << i + 1;
    }
}

TEST(SupportCipher, WrongKeysGiveNothing)
{
    for (const Keys& keys : kKeys) {
        for (const char* plain : kPlainTexts) {
            if (plain[0] == '\0') {
                continue; // nothing and the empty secret look alike
            }
            std::string enciphered;
            DoEnCryptStr(plain, keys.key1, keys.key2, &enciphered);
            // Near misses: key1 off by one, a single bit of key2 flipped, and the two keys
            // swapped.
            const Keys wrong[] = {
                {keys.key1 + 1, keys.key2}, {keys.key1, keys.key2 ^ 0x40}, {keys.key2, keys.key1}};
            for (const Keys& w : wrong) {
                // Swapping {0, 0} gives the right keys again, so that pair is skipped.
                if (w.key1 == keys.key1 && w.key2 == keys.key2) {
                    continue;
                }
                std::string result = DecipherInPlace(enciphered, w);
                EXPECT_NE(result, plain) << plain;
                EXPECT_EQ(result, "") << plain;
            }
        }
    }
}

TEST(SupportCipher, DamagedTextIsWiped)
{
    const Keys keys = {271828, -314159};
    std::string good;
    DoEnCryptStr("secret", keys.key1, keys.key2, &good);
    std::string lower = good;
    for (char& c : lower) {
        c = (char)std::tolower((unsigned char)c);
    }
    EXPECT_EQ(DecipherInPlace(lower, keys), "secret") << "hex of either case";

    std::string flipped = good;
    // Index 6 lies past the four check digits and the first byte's two. The replacement differs
    // from the old digit whatever that was.
    flipped[6] = flipped[6] == '0' ? '1' : '0';
    const std::string damaged[] = {
        good.substr(0, good.size() - 1), // odd length
        good.substr(0, 2),               // shorter than the check value
        good.substr(0, 4) + "ZZ",        // not hex
        good + " ",                      // trailing blank
        flipped,                         // one digit changed
        "",
    };
    for (const std::string& text : damaged) {
        std::vector<char> buffer(text.begin(), text.end());
        buffer.push_back('\0');
        DoDeCryptStr(buffer.data(), keys.key1, keys.key2);
        // Every byte has to be cleared, not just the first, so no part of a rejected text stays in
        // memory.
        for (size_t i = 0; i < buffer.size(); i++) {
            EXPECT_EQ(buffer[i], '\0') << "'" << text << "' at " << i;
        }
    }
    DoDeCryptStr(nullptr, 1, 2);
    std::string out = "kept";
    // A null pointer on either side is refused with 0, where success gives 1.
    EXPECT_EQ(DoEnCryptStr(nullptr, 1, 2, &out), 0);
    EXPECT_EQ(DoEnCryptStr("x", 1, 2, nullptr), 0);
}
