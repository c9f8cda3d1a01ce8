// Fixed buffers take whole UTF-8 characters only.
#include <gtest/gtest.h>

#include <cstring>

#include <string>

#include "database/connection.h"
#include "database/text.h"

TEST(Utf8Text, CopyCutsAtCharacterBoundaries)
{
    struct Case {
        const char* src;
        size_t size;
        size_t maxChars;
        const char* expected;
    };
    const Case cases[] = {
        {"æøå", 64, 2, "æø"},
        {"æøå", 6, 9, "æø"}, // five bytes of room: the third character does not fit
        {"aæ", 3, 9, "a"},   // never half of "æ"
        {"ab€", 5, 9, "ab"}, // a three-byte character
        {"abc", 64, 0, ""},
        {"Åse", 1, 9, ""},
    };
    for (const Case& c : cases) {
        char dst[64];
        memset(dst, 'z', sizeof dst);
        DoCopyText(dst, c.size, c.src, c.maxChars);
        EXPECT_STREQ(dst, c.expected) << c.src << " " << c.size << " " << c.maxChars;
    }
}

TEST(Utf8Text, TrimRemovesOnlyAnIncompleteEnd)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"Bjørn", "Bjørn"},   {"Bj\xC3", "Bj"},
        {"ab\xE2\x82", "ab"}, {"ab\xE2\x82\xAC", "ab\xE2\x82\xAC"},
        {"\xF0\x9F\x98", ""}, {"", ""},
    };
    for (const Case& c : cases) {
        char text[16];
        strcpy(text, c.text);
        DoTrimPartialUtf8(text);
        EXPECT_STREQ(text, c.expected) << c.text;
    }
    EXPECT_EQ(DoUtf8Length("Ærø"), 3u);
}

// A credential in a driver message is masked whatever its length and wherever it
// stands, also when the message fills its buffer and the mask is longer than the
// secret: the end of the message gives way.
TEST(Utf8Text, SecretsAreMaskedInFullMessages)
{
    const std::string full(500, 'x');
    struct Case {
        std::string message;
        const char* secret;
        size_t size;
    };
    const Case cases[] = {
        {"role \"k\" does not exist", "k", 64},
        {full + "ab" + full, "ab", 512},
        {full + std::string(9, 'y') + "q", "q", 512}, // the last place of the buffer
        {"qq" + full, "q", 512},
        {std::string(499, 'x') + "zzø", "zz", 504}, // the cut falls inside "ø"
    };
    for (const Case& c : cases) {
        char text[512];
        snprintf(text, c.size, "%s", c.message.c_str());
        DoMaskSecret(text, c.size, c.secret);
        std::string shown = text;
        EXPECT_EQ(shown.find(c.secret), std::string::npos) << c.secret;
        EXPECT_LT(shown.size(), c.size);
        EXPECT_NE(shown.find("**"), std::string::npos);
        char trimmed[512];
        memcpy(trimmed, text, sizeof trimmed);
        DoTrimPartialUtf8(trimmed);
        EXPECT_STREQ(trimmed, text) << "cut inside a character";
    }
}
