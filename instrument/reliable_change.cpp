// The reliable-change threshold and its test.
#include "instrument/reliable_change.h"

#include <cmath>

const int kMeasureOfProfileColumn[kProfileColumns + 1] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};

double ReliableChangeThreshold(double r)
{
    return 1.96 * 10.0 * std::sqrt(2.0 * (1.0 - r));
}

int ReliableChange(int from, int to, double r)
{
    const int change = to - from;
    // Changes are whole T points; the margin keeps a change equal to the threshold on
    // its reliable side whatever the rounding of the square root.
    constexpr double kMargin = 1e-9;
    if (change == 0 || std::fabs((double)change) < ReliableChangeThreshold(r) - kMargin) {
        return 0;
    }
    return change > 0 ? 1 : -1;
}
