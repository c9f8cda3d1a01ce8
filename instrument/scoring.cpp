// Scoring of one answer string and the two-decimal rounding rule.
#include "instrument/scoring.h"

#include "instrument/instrument.h"
#include "instrument/normkey.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{

// The exact decimal value of a finite double has at most 767 significant digits
// (the smallest subnormal times 10^1074); 96 limbs of nine digits hold it.
constexpr int kMaxLimbs = 96;
constexpr int kMaxDigits = kMaxLimbs * 9;
constexpr uint32_t kLimbBase = 1000000000u;

// A non-negative integer in base 10^9, least significant limb first.
struct BigNumber {
    uint32_t limb[kMaxLimbs];
    int used;
};

// Multiplies `n` by `factor` (below 2^32); the bound above keeps it from overflowing.
void MultiplySmall(BigNumber* n, uint32_t factor)
{
    uint64_t carry = 0;
    for (int i = 0; i < n->used; i++) {
        uint64_t v = (uint64_t)n->limb[i] * factor + carry;
        n->limb[i] = (uint32_t)(v % kLimbBase);
        carry = v / kLimbBase;
    }
    while (carry != 0 && n->used < kMaxLimbs) {
        n->limb[n->used++] = (uint32_t)(carry % kLimbBase);
        carry /= kLimbBase;
    }
}

// Writes the decimal digits of `n` (no leading zeros, "0" for zero) as values 0-9 into
// `digits`, most significant first, and returns their number.
int ToDigits(const BigNumber* n, unsigned char* digits)
{
    int count = 0;
    int top = n->used - 1;
    while (top > 0 && n->limb[top] == 0) {
        top--;
    }
    unsigned char head[9];
    int headCount = 0;
    uint32_t v = n->limb[top];
    do {
        head[headCount++] = (unsigned char)(v % 10);
        v /= 10;
    } while (v != 0);
    while (headCount > 0) {
        digits[count++] = head[--headCount];
    }
    for (int i = top - 1; i >= 0; i--) {
        uint32_t w = n->limb[i];
        for (int d = 8; d >= 0; d--) {
            digits[count + d] = (unsigned char)(w % 10);
            w /= 10;
        }
        count += 9;
    }
    return count;
}

// Adds one to the digit string `digits[0..count)`. Returns 1 when the carry runs out of
// the top digit (every digit was 9; they are all 0 afterwards).
int IncrementDigits(unsigned char* digits, int count)
{
    for (int i = count - 1; i >= 0; i--) {
        if (digits[i] < 9) {
            digits[i]++;
            return 0;
        }
        digits[i] = 0;
    }
    return 1;
}

// Splits a finite non-zero magnitude into an odd integer m and an exponent e with
// value = m * 2^e.
void SplitDouble(double value, uint64_t* m, int* e)
{
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    uint64_t fraction = bits & ((1ull << 52) - 1);
    int biased = (int)((bits >> 52) & 0x7FF);
    if (biased == 0) {
        *m = fraction;
        *e = -1074;
    } else {
        *m = fraction | (1ull << 52);
        *e = biased - 1075;
    }
    while ((*m & 1) == 0) {
        *m >>= 1;
        (*e)++;
    }
}

} // namespace

// Works on the magnitude and gives the result the sign of the value, so halves round
// away from zero on both sides; a result of zero is +0.0. Not-a-number and infinities
// come back unchanged.
double RoundTwoDecimals(double value)
{
    if (!std::isfinite(value)) {
        return value;
    }
    if (value == 0.0) {
        return 0.0;
    }
    int negative = value < 0.0;
    uint64_t m;
    int e;
    SplitDouble(negative ? -value : value, &m, &e);

    // 1. The exact value as an integer of decimal digits and a count of fractional
    //    digits: m * 2^e = m * 5^-e / 10^-e for a negative e.
    // m is below 2^53, so it fits in two limbs.
    BigNumber n;
    n.used = 0;
    n.limb[n.used++] = (uint32_t)(m % kLimbBase);
    if (m >= kLimbBase) {
        n.limb[n.used++] = (uint32_t)((m / kLimbBase) % kLimbBase);
    }
    int fractional = 0;
    if (e < 0) {
        fractional = -e;
        for (int k = -e; k > 0; k -= 13) {
            uint32_t factor = 1;
            for (int j = 0; j < (k < 13 ? k : 13); j++) {
                factor *= 5;
            }
            MultiplySmall(&n, factor);
        }
    } else {
        for (int k = e; k > 0; k -= 30) {
            MultiplySmall(&n, 1u << (k < 30 ? k : 30));
        }
    }
    unsigned char digits[kMaxDigits + 1];
    int count = ToDigits(&n, digits);

    // 2. Seventeen significant digits, halves up: the first dropped digit decides.
    if (count > 17) {
        int up = digits[17] >= 5;
        fractional -= count - 17;
        count = 17;
        if (up && IncrementDigits(digits, count)) {
            digits[0] = 1;
            fractional--;
        }
    }

    // 3. Two fractional digits, halves up.
    if (fractional > 2) {
        int keep = count - (fractional - 2);
        int up = keep >= 0 && keep < count && digits[keep] >= 5;
        if (keep <= 0) {
            digits[0] = (unsigned char)up;
            count = 1;
        } else {
            count = keep;
            if (up && IncrementDigits(digits, count)) {
                digits[0] = 1;
                digits[count++] = 0;
            }
        }
    } else {
        for (; fractional < 2; fractional++) {
            digits[count++] = 0;
        }
    }

    // 4. The nearest double to q / 100. Below 2^53 both q and 100 are exact doubles and
    //    the division rounds correctly; larger values go through strtod, written without
    //    a decimal point so that no locale can change the reading.
    double result;
    if (count <= 15) {
        uint64_t q = 0;
        for (int i = 0; i < count; i++) {
            q = q * 10 + digits[i];
        }
        if (q == 0) {
            return 0.0;
        }
        result = (double)q / 100.0;
    } else {
        char text[kMaxDigits + 8];
        for (int i = 0; i < count; i++) {
            text[i] = (char)('0' + digits[i]);
        }
        std::memcpy(text + count, "e-2", 4);
        result = std::strtod(text, nullptr);
    }
    return negative ? -result : result;
}

void DoScore(const char* answers, int sex, ScoreSet* out, TScoreLookup lookup)
{
    // 1. Every field starts at 0.
    std::memset(out, 0, sizeof *out);

    // 2. Sums and counts per scale; a value from 5 to 9 leaves the item unanswered.
    for (int item = 1; item <= kItemCount; item++) {
        int v = AnswerValue(answers[item]);
        MeasureScore* s = &out->m[ScaleOfItem(item)];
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
