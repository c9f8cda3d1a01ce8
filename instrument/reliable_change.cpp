// The reliable-change threshold and its test.
#include "instrument/reliable_change.h"

#include <cmath>
#include <cstring>

#include "instrument/instrument.h"

const int kMeasureOfProfileColumn[kProfileColumns + 1] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};

int MeasureOfColumnCode(const char* code, size_t length)
{
    for (int k = 1; k <= kProfileColumns; ++k) {
        const char* known = MeasureCode(kMeasureOfProfileColumn[k]);
        if (std::strlen(known) == length && std::strncmp(known, code, length) == 0) {
            return kMeasureOfProfileColumn[k];
        }
    }
    return 0;
}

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
