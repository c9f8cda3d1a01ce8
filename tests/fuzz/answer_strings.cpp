// Answer strings as they come back from a database or a recovery file, and the numbers
// scoring makes of them. The input's first 91 bytes are the answer string (any bytes:
// a stored string may hold anything), the next ones a sex, an item and an answer to set,
// and eight bytes of a double for the two-decimal rule and the norm key.
#include "instrument/instrument.h"
#include "instrument/normkey.h"
#include "instrument/scoring.h"
#include "tests/fuzz/fuzz_files.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{

bool OnGrid(double key)
{
    for (double k : kNormKeys) {
        if (k == key) {
            return true;
        }
    }
    return false;
}

// A raw score as scoring leaves it: from 0.00 to 4.00, already rounded, its key on the
// grid and the one the key mapping gives.
void CheckRaw(const MeasureScore& s)
{
    if (!(s.raw >= 0.0 && s.raw <= 4.0) || RoundTwoDecimals(s.raw) != s.raw ||
        s.key != DoNormKey(s.raw) || !OnGrid(s.key)) {
        FuzzFault("a raw score or norm key outside what scoring can give");
    }
}

void CheckScores(const char* answers, const ScoreSet& set)
{
    // Every item belongs to one scale, so the totals see every answered item.
    int answered = 0;
    for (int item = 1; item <= kItemCount; item++) {
        answered += AnswerValue(answers[item]) <= 4;
    }
    if (set.totalAnswered != answered || set.pst > set.totalAnswered ||
        set.totalSum > 4 * set.totalAnswered) {
        FuzzFault("totals that do not match the answer string");
    }
    for (int measure = 1; measure <= kMeasureCount; measure++) {
        const MeasureScore& s = set.m[measure];
        if (measure <= kScaleCount && (s.answered > ItemCount(measure) || s.positive > s.answered ||
                                       s.sum > 4 * s.answered)) {
            FuzzFault("scale counts beyond the scale's items");
        }
        if (measure != kMeasurePST) {
            CheckRaw(s);
        }
        const int unanswered = Unanswered(&set, measure);
        if (unanswered < 0 || unanswered > kItemCount || (Flagged(&set, measure) & ~1) != 0) {
            FuzzFault("an unanswered count or flag out of range");
        }
    }
    if (set.m[kMeasurePST].raw != set.pst) {
        FuzzFault("PST is not the count of positive answers");
    }
}

void CheckSetAnswer(char* answers, int item, char answer)
{
    char before[kAnswerBufferSize];
    std::memcpy(before, answers, sizeof before);
    if (SetAnswer(answers, item, answer)) {
        if (AnswerOfItem(answers, item) != answer || answers[0] != before[0]) {
            FuzzFault("a set answer does not read back");
        }
    } else if (std::memcmp(before, answers, sizeof before) != 0) {
        FuzzFault("a refused answer changed the string");
    }
}

// The two-decimal rule and the key mapping on any double.
void CheckRounding(double value)
{
    const double rounded = RoundTwoDecimals(value);
    if (!std::isfinite(value)) {
        if (!(std::isnan(value) ? std::isnan(rounded) : rounded == value)) {
            FuzzFault("a value that is not finite changed");
        }
    } else if (RoundTwoDecimals(rounded) != rounded ||
               std::fabs(rounded - value) > 0.005 + 1e-12 + std::fabs(value) * 1e-15 ||
               (rounded != 0.0 && std::signbit(rounded) != std::signbit(value))) {
        FuzzFault("the two-decimal rule moved a value too far or not to a fixed point");
    }
    const double key = DoNormKey(value);
    if (!OnGrid(key) || (value >= 0.0 && key > value) || (!(value >= 0.0) && key != 0.0)) {
        FuzzFault("a norm key off the grid or above its raw score");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    char answers[kAnswerBufferSize];
    NewAnswerString(answers);
    std::memcpy(answers, data, size < (size_t)kAnswerStringLength ? size : kAnswerStringLength);
    const uint8_t* extra = data + kAnswerStringLength;
    const size_t extraSize = size > (size_t)kAnswerStringLength ? size - kAnswerStringLength : 0;

    const int sex = extraSize > 0 ? (int8_t)extra[0] : 1;
    ScoreSet set;
    DoScore(answers, sex, &set, nullptr);
    CheckScores(answers, set);

    if (extraSize >= 3) {
        CheckSetAnswer(answers, (int8_t)extra[1] * 3, (char)extra[2]);
    }
    if (extraSize >= 11) {
        double value;
        std::memcpy(&value, extra + 3, sizeof value);
        CheckRounding(value);
    }
    for (int measure = -1; measure <= kMeasureCount + 1; measure++) {
        if ((MeasureOf(measure) == nullptr) != (measure < 1 || measure > kMeasureCount)) {
            FuzzFault("the measure table answers for a number out of range");
        }
    }
    return 0;
}
