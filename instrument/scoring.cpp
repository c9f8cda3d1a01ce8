// Scoring of one answer string and the two-decimal rounding rule.
#include "instrument/scoring.h"

#include "instrument/instrument.h"
#include "instrument/normkey.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

__extension__ typedef unsigned __int128 Wide;

// 10^0 to 10^38, the powers that fit in 128 bits, made once: the export rounds twelve
// scores of every result it writes.
struct PowersOfTen {
    Wide p[39];
    PowersOfTen()
    {
        p[0] = 1;
        for (int k = 1; k < 39; k++) {
            p[k] = p[k - 1] * 10;
        }
    }
};

Wide PowerOfTen(int k)
{
    static const PowersOfTen kPowers;
    return kPowers.p[k];
}

// The scale of each item, read once from the instrument's table: scoring looks it up
// ninety times for every result, and the export scores thousands in a row.
struct ItemScales {
    int scale[kItemCount + 1];
    ItemScales()
    {
        for (int item = 0; item <= kItemCount; item++) {
            scale[item] = ScaleOfItem(item);
        }
    }
};

} // namespace

// Works on the magnitude and gives the result the sign of the value, so halves round
// away from zero on both sides; a result of zero is +0.0. Not-a-number and infinities
// come back unchanged. From 10^14 up, seventeen significant digits keep at most two
// decimals, and the double nearest to a 17-digit rounding of a double is that double,
// so such values come back unchanged too; below 0.001 the result is zero. In between,
// the value is m / 2^shift exactly with m below 2^53, and m × 10^k (k at most 19) fits
// in 128 bits, so both roundings are done on exact integers.
double RoundTwoDecimals(double value)
{
    const double magnitude = std::fabs(value);
    if (!std::isfinite(value) || magnitude >= 1e14) {
        return value;
    }
    if (magnitude < 0.001) {
        return 0.0;
    }
    // Below 10^6 the product with 100 lies within 10^-7 of the hundredths of the 17-digit
    // rounding, so where it is further than 10^-6 from a half, both roundings give its
    // nearest whole number of hundredths: found here without the exact steps below, which
    // cost ten times as much and are needed only near a half.
    if (magnitude < 1e6) {
        const double hundredths = magnitude * 100.0;
        const double below = std::floor(hundredths);
        const double past = hundredths - below;
        if (std::fabs(past - 0.5) > 1e-6) {
            const double q = past > 0.5 ? below + 1.0 : below;
            if (q == 0.0) {
                return 0.0;
            }
            return value < 0.0 ? -(q / 100.0) : q / 100.0;
        }
    }
    int exponent = 0;
    const double fraction = std::frexp(magnitude, &exponent);
    const Wide m = (Wide)(uint64_t)std::ldexp(fraction, 53);
    const int shift = 53 - exponent;

    // 17 significant digits: k with 10^16 <= value × 10^k < 10^17, halves up.
    int k = 0;
    while ((m * PowerOfTen(k)) >> shift < PowerOfTen(16)) {
        k++;
    }
    const Wide n = m * PowerOfTen(k);
    Wide digits = n >> shift;
    if (2 * (n - (digits << shift)) >= (Wide)1 << shift) {
        digits++;
    }

    // Two decimals, halves up: hundredths.
    const Wide unit = PowerOfTen(k - 2);
    const uint64_t q = (uint64_t)((2 * digits + unit) / (2 * unit));
    if (q == 0) {
        return 0.0;
    }
    // Below 2^53 both q and 100 are exact doubles and the division rounds correctly;
    // above, strtod reads the hundredths without a decimal point, which no locale changes.
    double result = 0.0;
    if (q < (1ull << 53)) {
        result = (double)q / 100.0;
    } else {
        char text[32];
        std::snprintf(text, sizeof text, "%llue-2", (unsigned long long)q);
        result = std::strtod(text, nullptr);
    }
    return value < 0.0 ? -result : result;
}

void DoScore(const char* answers, int sex, ScoreSet* out, TScoreLookup lookup)
{
    // 1. Every field starts at 0.
    std::memset(out, 0, sizeof *out);

    // 2. Sums and counts per scale; a value from 5 to 9 leaves the item unanswered.
    static const ItemScales kItemScales;
    for (int item = 1; item <= kItemCount; item++) {
        int v = AnswerValue(answers[item]);
        MeasureScore* s = &out->m[kItemScales.scale[item]];
        if (v <= 4) {
            s->sum += v;
            s->answered++;
            if (v >= 1) {
                s->positive++;
            }
        }
    }

    // 3. Totals over the ten scales.
    for (int scale = 1; scale <= kScaleCount; scale++) {
        out->totalSum += out->m[scale].sum;
        out->totalAnswered += out->m[scale].answered;
        out->pst += out->m[scale].positive;
    }

    // 4. Raw scores. A non-zero sum implies a non-zero divisor.
    for (int scale = 1; scale <= kScaleCount; scale++) {
        const MeasureScore* s = &out->m[scale];
        out->m[scale].raw = s->sum != 0 ? (double)s->sum / (double)s->answered : 0.0;
    }
    if (out->totalSum != 0) {
        out->m[kMeasureGSI].raw = (double)out->totalSum / (double)out->totalAnswered;
        out->m[kMeasurePSDI].raw = (double)out->totalSum / (double)out->pst;
    }
    out->m[kMeasurePST].raw = (double)out->pst;

    // 5 and 6. Two decimals and the norm key, in measure order; PST stays a count.
    for (int measure = 1; measure <= kMeasureCount; measure++) {
        if (measure == kMeasurePST) {
            continue;
        }
        out->m[measure].raw = RoundTwoDecimals(out->m[measure].raw);
        out->m[measure].key = DoNormKey(out->m[measure].raw);
    }

    // 7. T-scores, when a lookup is supplied.
    if (lookup) {
        lookup(out, sex);
    }
}

int Unanswered(const ScoreSet* scores, int measure)
{
    if (measure >= 1 && measure <= kScaleCount) {
        return ItemCount(measure) - scores->m[measure].answered;
    }
    if (measure == kMeasureGSI || measure == kMeasurePSDI) {
        return kItemCount - scores->totalAnswered;
    }
    return 0;
}

int Flagged(const ScoreSet* scores, int measure)
{
    int tolerated = Tolerated(measure);
    if (tolerated < 0) {
        return 0;
    }
    return Unanswered(scores, measure) > tolerated ? 1 : 0;
}
