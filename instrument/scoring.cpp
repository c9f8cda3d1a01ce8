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

// The items of each scale, scale by scale, read once from the instrument's table: scoring
// sums ninety answers for every result, and the export scores thousands in a row. A
// scale's sums then build up in one register, not through memory item by item.
struct ItemsByScale {
    int item[kItemCount];
    int end[kScaleCount + 1]; // the scale's items end here in `item`
    ItemsByScale()
    {
        int k = 0;
        end[0] = 0;
        for (int scale = 1; scale <= kScaleCount; scale++) {
            for (int i = 1; i <= kItemCount; i++) {
                if (ScaleOfItem(i) == scale) {
                    item[k++] = i;
                }
            }
            end[scale] = k;
        }
    }
};

// What one answer character adds to its scale, packed into one word so that an item
// costs one addition: its value (bits 0 to 9), 1 when it counts as answered (bits 10 to
// 19) and 1 when it is answered above 0 (bits 20 to 29). Made once from AnswerValue; a
// value from 5 to 9 adds nothing. Ten bits hold any of the sums, a scale's or the total
// over all ninety items: at most 90 × 4.
constexpr int kAnsweredShift = 10;
constexpr int kPositiveShift = 20;
constexpr uint32_t kFieldMask = (1u << kAnsweredShift) - 1;

struct AnswerIncrements {
    uint32_t add[256];
    AnswerIncrements()
    {
        for (int c = 0; c < 256; c++) {
            const int v = AnswerValue((char)c);
            add[c] = v <= 4
                         ? (uint32_t)v | 1u << kAnsweredShift | (uint32_t)(v >= 1) << kPositiveShift
                         : 0u;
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

namespace
{

// Every raw score scoring makes is a quotient of two counts, a sum of answers from 0 to 4
// over the items that give it (a scale's answered items, all answered items, the items
// answered above 0): at most 4 × 90 over at most 90. Their roundings are made once, by
// RoundTwoDecimals itself, as whole hundredths (at most 400), beside the rounded value
// and the norm key of each number of hundredths: a result then costs twelve look-ups
// instead of twelve roundings and key searches, and gets the very same doubles.
constexpr int kMaxDivisor = kItemCount;
constexpr int kMaxHundredths = 4 * 100;

// Where the quotients over `divisor` begin: each divisor b before it holds 4b + 1 sums.
constexpr int QuotientBase(int divisor)
{
    return (divisor - 1) * (2 * divisor + 1);
}

struct RoundedQuotients {
    uint16_t hundredths[QuotientBase(kMaxDivisor + 1)];
    double raw[kMaxHundredths + 1];
    double key[kMaxHundredths + 1];
    RoundedQuotients()
    {
        for (int divisor = 1; divisor <= kMaxDivisor; divisor++) {
            for (int sum = 0; sum <= 4 * divisor; sum++) {
                const double rounded = RoundTwoDecimals((double)sum / (double)divisor);
                hundredths[QuotientBase(divisor) + sum] = (uint16_t)std::lround(rounded * 100.0);
            }
        }
        for (int q = 0; q <= kMaxHundredths; q++) {
            raw[q] = (double)q / 100.0;
            key[q] = DoNormKey(raw[q]);
        }
    }
};

// Steps 5 and 6 for `sum` over `divisor`: the quotient rounded to two decimals and its
// norm key; a zero sum gives 0.00 whatever the divisor.
void SetRounded(const RoundedQuotients* quotients, MeasureScore* out, int32_t sum, int32_t divisor)
{
    if (sum >= 0 && sum <= 4 * divisor && divisor <= kMaxDivisor) {
        const int q = sum == 0 ? 0 : quotients->hundredths[QuotientBase(divisor) + sum];
        out->raw = quotients->raw[q];
        out->key = quotients->key[q];
        return;
    }
    // No answer string gives such counts; they are rounded all the same.
    out->raw = RoundTwoDecimals((double)sum / (double)divisor);
    out->key = DoNormKey(out->raw);
}

} // namespace

void DoScore(const char* answers, int sex, ScoreSet* out, TScoreLookup lookup)
{
    // 1. Every field starts at 0.
    std::memset(out, 0, sizeof *out);

    // 2 and 3. Sums and counts per scale, and their totals over the ten scales; a value
    // from 5 to 9 leaves the item unanswered.
    static const ItemsByScale kByScale;
    static const AnswerIncrements kIncrements;
    uint32_t total = 0;
    int k = 0;
    for (int scale = 1; scale <= kScaleCount; scale++) {
        uint32_t packed = 0;
        for (; k < kByScale.end[scale]; k++) {
            packed += kIncrements.add[(unsigned char)answers[kByScale.item[k]]];
        }
        total += packed;
        MeasureScore* s = &out->m[scale];
        s->sum = (int32_t)(packed & kFieldMask);
        s->answered = (int32_t)(packed >> kAnsweredShift & kFieldMask);
        s->positive = (int32_t)(packed >> kPositiveShift & kFieldMask);
    }
    out->totalSum = (int32_t)(total & kFieldMask);
    out->totalAnswered = (int32_t)(total >> kAnsweredShift & kFieldMask);
    out->pst = (int32_t)(total >> kPositiveShift & kFieldMask);

    // 4, 5 and 6. Raw scores rounded to two decimals and their norm keys; a non-zero sum
    // implies a non-zero divisor. PST stays a count, without a key.
    static const RoundedQuotients kQuotients;
    for (int scale = 1; scale <= kScaleCount; scale++) {
        SetRounded(&kQuotients, &out->m[scale], out->m[scale].sum, out->m[scale].answered);
    }
    SetRounded(&kQuotients, &out->m[kMeasureGSI], out->totalSum, out->totalAnswered);
    SetRounded(&kQuotients, &out->m[kMeasurePSDI], out->totalSum, out->pst);
    out->m[kMeasurePST].raw = (double)out->pst;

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
