// Numbers on the pages are written with a point on every desktop. The suite runs this
// binary under the C locale and under nb_NO.UTF-8; under the latter the rest of the
// locale must really be Norwegian, or the run would prove nothing.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

TEST(NumericLocale, PointWhateverTheDesktop)
{
    const char* lang = std::getenv("LC_ALL");
    if (lang != nullptr && std::strncmp(lang, "nb_NO", 5) == 0) {
        const char* ctype = std::setlocale(LC_CTYPE, nullptr);
        ASSERT_NE(ctype, nullptr);
        EXPECT_EQ(std::string(ctype).substr(0, 5), "nb_NO") << "the locale is not installed";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", 1.5);
    EXPECT_STREQ(text, "1.50");
    EXPECT_EQ(std::strtod("2.25", nullptr), 2.25);
}
