// Reliable change at the edges of its threshold: r = 0, r near 1, changes just below and
// at the threshold, both directions, and no change.
#include <gtest/gtest.h>

#include <cmath>

#include "instrument/reliable_change.h"

namespace
{

// The r at which the threshold is exactly `points` T points.
double ReliabilityFor(double points)
{
    const double root = points / 19.6;
    return 1.0 - root * root / 2.0;
}

TEST(ReliableChange, ThresholdIsOnePointNineSixStandardErrorsOfADifference)
{
    EXPECT_NEAR(ReliableChangeThreshold(0.0), 19.6 * std::sqrt(2.0), 1e-12); // 27.72
    EXPECT_NEAR(ReliableChangeThreshold(0.875), 9.8, 1e-12);
    EXPECT_NEAR(ReliableChangeThreshold(0.99), 19.6 * std::sqrt(0.02), 1e-12); // 2.77
}

TEST(ReliableChange, MarksFromTheThresholdOnInBothDirections)
{
    struct Case {
        double r;
        int from, to;
        int expected;
    };
    const Case cases[] = {
        // r = 0: 27.72 points; 27 is below it, 28 is past it.
        {0.0, 50, 77, 0},
        {0.0, 50, 78, 1},
        {0.0, 78, 50, -1},
        {0.0, 77, 50, 0},
        // Exactly at a threshold of 10 and 7 points, and one point below.
        {ReliabilityFor(10.0), 60, 70, 1},
        {ReliabilityFor(10.0), 60, 69, 0},
        {ReliabilityFor(10.0), 70, 60, -1},
        {ReliabilityFor(10.0), 69, 60, 0},
        {ReliabilityFor(7.0), 45, 52, 1},
        {ReliabilityFor(7.0), 45, 51, 0},
        // r near 1: a threshold below one point marks any change, never none.
        {0.999, 50, 51, 1},
        {0.999, 50, 49, -1},
        {0.999, 50, 50, 0},
        {0.0, 50, 50, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReliableChange(c.from, c.to, c.r), c.expected)
            << "r " << c.r << " from " << c.from << " to " << c.to;
    }
}

} // namespace
