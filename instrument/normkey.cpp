// The norm key grid and DoNormKey.
#include "instrument/normkey.h"

const double kNormKeys[kNormKeyCount] = {
    0.00, 0.02, 0.06,  0.10, 0.14, 0.18, 0.22, 0.26, 0.30, 0.34, //
    0.38, 0.42, 0.46,  0.50, 0.54, 0.58, 0.62, 0.66, 0.70, 0.74, //
    0.78, 0.82, 0.86,  0.90, 0.94, 0.98, 1.02, 1.06, 1.10, 1.14, //
    1.18, 1.22, 1.26,  1.30, 1.34, 1.38, 1.42, 1.46, 1.50, 1.54, //
    1.58, 1.62, 1.66,  1.70, 1.74, 1.78, 1.82, 1.86, 1.90, 1.94, //
    1.98, 2.02, 2.06,  2.10, 2.14, 2.18, 2.22, 2.26, 2.30, 2.34, //
    2.38, 2.42, 2.46,  2.50, 2.54, 2.58, 2.62, 2.66, 2.70, 2.74, //
    2.78, 2.82, 2.86,  2.90, 2.94, 2.98, 3.02, 3.06, 3.10, 3.14, //
    3.18, 3.22, 3.26,  3.30, 3.34, 3.38, 3.42, 3.46, 3.50, 3.54, //
    3.58, 3.62, 3.66,  3.70, 3.74, 3.78, 3.82, 3.86, 3.90, 3.94, //
    3.98, 4.00, 10.00,
};

double DoNormKey(double raw)
{
    // Not a number and values below 0.00 fail this test.
    if (!(raw >= kNormKeys[0])) {
        return kNormKeys[0];
    }
    if (raw >= kNormKeys[kNormKeyCount - 1]) {
        return kNormKeys[kNormKeyCount - 1];
    }
    // From 0.02 to 3.98 the keys are 0.04 apart, which gives the interval at once; the
    // table itself then decides, so a key's neighbourhood goes where the table says.
    int i = raw < kNormKeys[1] ? 0 : 1 + (int)((raw - kNormKeys[1]) / 0.04);
    if (i > kNormKeyCount - 2) {
        i = kNormKeyCount - 2;
    }
    while (kNormKeys[i] > raw) {
        i--;
    }
    while (kNormKeys[i + 1] <= raw) {
        i++;
    }
    return kNormKeys[i];
}
