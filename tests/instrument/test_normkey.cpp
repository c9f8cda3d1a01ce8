// The norm key grid and DoNormKey.
#include "instrument/normkey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

TEST(NormKey, GridHoldsTheNearestDoubles)
{
    // Position 0 is 0.00, 1 to 100 step by 0.04 from 0.02, then 4.00 and 10.00; each is
    // compared with the double that strtod reads from its two-decimal text.
    for (int i = 0; i < kNormKeyCount; i++) {
        int hundredths = i == 0 ? 0 : i <= 100 ? 2 + 4 * (i - 1) : i == 101 ? 400 : 1000;
        char text[16];
        std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
        EXPECT_EQ(kNormKeys[i], std::strtod(text, nullptr)) << "position " << i;
    }
}

TEST(NormKey, EveryKeyMapsToItselfAndJustBelowToThePrevious)
{
    for (int i = 0; i < kNormKeyCount; i++) {
        EXPECT_EQ(DoNormKey(kNormKeys[i]), kNormKeys[i]) << "position " << i;
        double below = std::nextafter(kNormKeys[i], -1.0);
        EXPECT_EQ(DoNormKey(below), i == 0 ? 0.0 : kNormKeys[i - 1]) << "position " << i;
    }
}

TEST(NormKey, Edges)
{
    struct Row {
        double raw, key;
    };
    const Row rows[] = {
        {0.00, 0.00},  {0.01, 0.00}, {0.05, 0.02}, {0.06, 0.06}, {2.39, 2.38},
        {2.40, 2.38},  {2.41, 2.38}, {2.42, 2.42}, {3.99, 3.98}, {4.00, 4.00},
        {-0.01, 0.00}, {-5.0, 0.00}, {9.99, 4.00}, {10.0, 10.0}, {250.0, 10.0},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(DoNormKey(r.raw), r.key) << r.raw;
    }
    EXPECT_EQ(DoNormKey(NAN), 0.0);
}
