// The two-decimal rule, checked against an exact computation of its own: binary
// fixed-point arithmetic on the double's exact value, in 128-bit integers.
#include "instrument/scoring.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{

__extension__ typedef unsigned __int128 Wide;

Wide PowerOfTen(int k)
{
    Wide p = 1;
    for (int i = 0; i < k; i++) {
        p *= 10;
    }
    return p;
}

// The rule for 0.01 <= x < 100: x = m / 2^shift exactly; find k with
// 10^16 <= x * 10^k < 10^17, round x * 10^k to an integer halves up (17 significant
// digits), then that to two decimals halves up, then read "units.cents" with strtod.
double ReferenceRound(double x)
{
    if (x == 0.0) {
        return 0.0;
    }
    int exponent = 0;
    double fraction = std::frexp(x, &exponent);
    Wide m = (Wide)(unsigned long long)std::ldexp(fraction, 53);
    int shift = 53 - exponent;
    int k = 0;
    while ((m * PowerOfTen(k)) >> shift < PowerOfTen(16)) {
        k++;
    }
    Wide n = m * PowerOfTen(k);
    Wide s = n >> shift;
    Wide rest = n - (s << shift);
    if (2 * rest >= ((Wide)1 << shift)) {
        s++;
    }
    Wide unit = PowerOfTen(k - 2);
    Wide q = (2 * s + unit) / (2 * unit);
    char text[64];
    std::snprintf(text, sizeof text, "%llu.%02llu", (unsigned long long)(q / 100),
                  (unsigned long long)(q % 100));
    return std::strtod(text, nullptr);
}

struct Case {
    double value;
    double expected;
};

} // namespace

TEST(Rounding, WorkedQuotients)
{
    struct Quotient {
        int s, a;
        double expected;
    };
    // Halves up, not to even; 7 / 40 stays below the half at 17 digits, while 43 / 40
    // and 63 / 40 are carried over it there, where formatting the double rounds down.
    const Quotient rows[] = {
        {5, 8, 0.63}, {7, 40, 0.17},  {43, 40, 1.08}, {63, 40, 1.58},
        {2, 3, 0.67}, {47, 13, 3.62}, {0, 7, 0.0},    {360, 90, 4.0},
    };
    for (const Quotient& r : rows) {
        double x = (double)r.s / (double)r.a;
        EXPECT_EQ(RoundTwoDecimals(x), r.expected) << r.s << " / " << r.a;
        EXPECT_EQ(ReferenceRound(x), r.expected) << "reference, " << r.s << " / " << r.a;
    }
}

TEST(Rounding, EveryReachableQuotient)
{
    for (int a = 1; a <= 90; a++) {
        for (int s = 0; s <= 4 * a; s++) {
            double x = (double)s / (double)a;
            double expected = ReferenceRound(x);
            ASSERT_EQ(RoundTwoDecimals(x), expected) << s << " / " << a;
        }
    }
}

TEST(Rounding, ValuesOutsideScoring)
{
    const Case rows[] = {
        {-0.625, -0.63}, // halves away from zero on the negative side too
        {0.995, 1.0},    // the 17-digit step carries into the units
        {0.005, 0.01},
        {2.675, 2.67}, // held below the half even at 17 digits
        {std::nextafter(0.125, 0.0), 0.12},
        {99.995, 100.0},
        {123456789012.345678, 123456789012.35},
        {12345678901234.567, 12345678901234.57}, // past 2^53 hundredths
        {1e98, 1e98},                            // 17 nines round up to a power of ten
        {1e300, 1e300},
        {DBL_MAX, DBL_MAX},
        {-DBL_MAX, -DBL_MAX},
        {4.9e-324, 0.0}, // the smallest subnormal
        {1e-14, 0.0},
        {0.004999, 0.0},
    };
    for (const Case& r : rows) {
        EXPECT_EQ(RoundTwoDecimals(r.value), r.expected) << r.value;
    }
    EXPECT_FALSE(std::signbit(RoundTwoDecimals(-0.001))) << "a zero result is +0.0";
    EXPECT_FALSE(std::signbit(RoundTwoDecimals(-0.0)));
    EXPECT_TRUE(std::isnan(RoundTwoDecimals(NAN)));
    EXPECT_EQ(RoundTwoDecimals(INFINITY), INFINITY);
    EXPECT_EQ(RoundTwoDecimals(-INFINITY), -INFINITY);
}
