// DoScore, Unanswered and Flagged on answer strings that show the rules' edges.
#include "instrument/scoring.h"

#include "instrument/instrument.h"
#include "instrument/normkey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{

// Runs DoScore on answer strings built for the purpose and compares sums, counts, raw values, keys
// and flags with results worked out by hand. A test starts from a uniform string, overwrites some
// items by scale or by number, scores it without a lookup step, and reads scales and global
// indices alike through one helper. The last test passes a lookup of its own, which leaves what it
// saw in a global record that has to be cleared before each run. The expected item counts are
// written out here, indexed by measure with slot 0 unused, so that they do not come from the
// tables under test.
const int kExpectedItemCount[kMeasureCount + 1] = {0, 12, 10, 9, 13, 10, 6,
                                                   7, 6,  10, 7, 90, 90, 90};

// A 91-character answer string with every position (filler included) set to `fill`.
std::string Filled(char fill)
{
    return std::string(kAnswerStringLength, fill);
}

// Sets the first `n` items of `scale` (in key order) to `answer`.
void SetScaleItems(std::string* answers, int scale, int n, char answer)
{
    // The items come in key order, so repeated calls on one scale overlay each other from its
    // first item on. An n above the size of the scale sets the whole scale.
    int count = 0;
    const int* items = ItemsOfScale(scale, &count);
    for (int i = 0; i < n && i < count; i++) {
        (*answers)[items[i]] = answer;
    }
}

// Sets items `first` to `last` to `answer`.
void SetItems(std::string* answers, int first, int last, char answer)
{
    for (int item = first; item <= last; item++) {
        (*answers)[item] = answer;
    }
}

ScoreSet Score(const std::string& answers, int sex = 2)
{
    // With no lookup passed, the T scores come out as 0, so tests that use this helper can check
    // everything but the norm step.
    ScoreSet s;
    // The pointer carries no length, and some strings hold NUL characters among the answers, so
    // scoring has to go by position up to item 90 and not stop at the first NUL.
    DoScore(answers.c_str(), sex, &s, nullptr);
    return s;
}

// Sum, answered and positive of a measure: the scale's own fields, or the totals for
// the global indices.
void Counts(const ScoreSet& s, int measure, int* sum, int* answered, int* positive)
{
    // The global indices share one set of totals: GSI, PST and PSDI all report the sum and
    // answered count of the 90 items, and the PST as their positive count.
    if (measure <= kScaleCount) {
        *sum = s.m[measure].sum;
        *answered = s.m[measure].answered;
        *positive = s.m[measure].positive;
    } else {
        *sum = s.totalSum;
        *answered = s.totalAnswered;
        *positive = s.pst;
    }
}

void ExpectSameScores(const ScoreSet& a, const ScoreSet& b, const char* what)
{
    for (int m = 1; m <= kMeasureCount; m++) {
        EXPECT_EQ(a.m[m].sum, b.m[m].sum) << what << " measure " << m;
        EXPECT_EQ(a.m[m].answered, b.m[m].answered) << what << " measure " << m;
        EXPECT_EQ(a.m[m].positive, b.m[m].positive) << what << " measure " << m;
        // Exact comparison is right for these doubles, since both sets come from the same
        // computation on the same items.
        EXPECT_EQ(a.m[m].raw, b.m[m].raw) << what << " measure " << m;
        EXPECT_EQ(a.m[m].key, b.m[m].key) << what << " measure " << m;
        EXPECT_EQ(a.m[m].t, b.m[m].t) << what << " measure " << m;
    }
    EXPECT_EQ(a.totalSum, b.totalSum) << what;
    EXPECT_EQ(a.totalAnswered, b.totalAnswered) << what;
    EXPECT_EQ(a.pst, b.pst) << what;
}

} // namespace

// Strings whose every item carries one reading: all unanswered, all 0, all 4.
TEST(Scoring, UniformAnswerStrings)
{
    std::string fiveToEight = Filled('9');
    std::string nonDigits = Filled('9');
    for (int i = 0; i < kAnswerStringLength; i++) {
        fiveToEight[i] = (char)('5' + i % 4);
        // The literal is indexed by character, so its NUL is an ordinary third entry: positions 0
        // to 3 get a letter, a blank, a NUL and a letter.
        nonDigits[i] = "a \0Z"[i % 4];
    }
    struct Row {
        const char* what;
        std::string answers;
        int value; // every item's reading, or -1 for unanswered
    };
    const Row rows[] = {
        {"all 9", Filled('9'), -1}, {"5 to 8", fiveToEight, -1},
        {"all 0", Filled('0'), 0},  {"letters, blank, NUL", nonDigits, 0},
        {"all 4", Filled('4'), 4},
    };
    for (const Row& r : rows) {
        ScoreSet s = Score(r.answers);
        // An answer of 0 still counts as answered; only the -1 rows expect no answered items.
        int answeredAll = r.value >= 0;
        for (int m = 1; m <= kMeasureCount; m++) {
            SCOPED_TRACE(std::string(r.what) + ", measure " + std::to_string(m));
            int count = kExpectedItemCount[m];
            int sum, answered, positive;
            Counts(s, m, &sum, &answered, &positive);
            EXPECT_EQ(sum, answeredAll ? r.value * count : 0);
            EXPECT_EQ(answered, answeredAll ? count : 0);
            EXPECT_EQ(positive, r.value > 0 ? count : 0);
            // PST is a plain count, so its raw value is 90 and not the mean of 4, and it reports
            // nothing unanswered and no flag even for a string without one answer.
            if (m == kMeasurePST) {
                EXPECT_EQ(s.m[m].raw, r.value > 0 ? 90.0 : 0.0);
                EXPECT_EQ(Unanswered(&s, m), 0);
                EXPECT_EQ(Flagged(&s, m), 0);
                continue;
            }
            // For PSDI the divisor is the number of positive items. In the all 0 string that is 0,
            // and the raw value must come out as 0 instead of a division by zero.
            EXPECT_EQ(s.m[m].raw, r.value > 0 ? 4.0 : 0.0);
            EXPECT_EQ(s.m[m].key, r.value > 0 ? 4.0 : 0.0);
            EXPECT_EQ(s.m[m].t, 0);
            EXPECT_EQ(Unanswered(&s, m), answeredAll ? 0 : count);
            // Unanswered throughout flags every measure that has a limit.
            EXPECT_EQ(Flagged(&s, m), (!answeredAll && m != kMeasureTilleggsledd) ? 1 : 0);
        }
    }
}

// Mixed strings at the rounding and flagging edges; one row per measure checked.
TEST(Scoring, EdgeCases)
{
    std::string som = Filled('0');
    // The calls overlay each other: all 12 items unanswered, then the first 8 set to 0, then the
    // first 5 of those to 1. 5 / 8 is 0.625, which rounds up to 0.63 and falls to the key 0.62.
    SetScaleItems(&som, 1, 12, '9');
    SetScaleItems(&som, 1, 8, '0');
    SetScaleItems(&som, 1, 5, '1'); // SOM: 8 answered, sum 5, 4 unanswered

    std::string gsi7 = Filled('9');
    SetItems(&gsi7, 1, 40, '0');
    // 7 / 40 is 0.175 on paper, but the double lies just below the half, so the raw value is 0.17
    // and the key 0.14.
    SetItems(&gsi7, 1, 7, '1'); // 40 answered, sum 7, PST 7

    std::string gsi43 = Filled('9');
    SetItems(&gsi43, 1, 40, '1');
    // 43 / 40 is 1.075 and does round up, to 1.08, with the key 1.06. All 40 answers are positive,
    // so PSDI has the same quotient as GSI.
    SetItems(&gsi43, 1, 3, '2'); // 40 answered, sum 43, PST 40

    // These two strings sit on either side of the limit for the global indices: 18 unanswered
    // items are tolerated, 19 are flagged.
    std::string missing18 = Filled('1');
    SetItems(&missing18, 1, 18, '9');
    std::string missing19 = Filled('1');
    SetItems(&missing19, 1, 19, '9');

    // Four SOM items each hold one of "5" to "8", or a letter, blank, NUL and letter.
    int somCount = 0;
    const int* somItems = ItemsOfScale(1, &somCount);
    std::string highDigits = Filled('2');
    std::string nonDigits = Filled('2');
    for (int i = 0; i < 4; i++) {
        // Digits from 5 to 8 drop out of the answered count, leaving 16 / 8 = 2.00 with 4
        // unanswered. The non-digits below count as answered with 0, which gives 16 / 12 = 1.33
        // with none unanswered.
        highDigits[somItems[i]] = "5678"[i];
        nonDigits[somItems[i]] = "a \0x"[i];
    }

    struct Row {
        const char* what;
        const std::string* answers;
        int measure;
        int sum, answered, positive;
        double raw, key;
        int unanswered, flagged;
    };
    // One string can be flagged in one measure and not in another. The four gaps in the SOM string
    // exceed the 2 that scale tolerates but not the 18 of GSI, where 5 / 86 gives 0.06. PSDI
    // divides the same sum by the 5 positive items and gets 1.00.
    const Row rows[] = {
        {"SOM 5/8", &som, 1, 5, 8, 5, 0.63, 0.62, 4, 1},
        {"SOM 5/8", &som, kMeasureGSI, 5, 86, 5, 0.06, 0.06, 4, 0},
        {"SOM 5/8", &som, kMeasurePSDI, 5, 86, 5, 1.00, 0.98, 4, 0},
        {"GSI 7/40", &gsi7, kMeasureGSI, 7, 40, 7, 0.17, 0.14, 50, 1},
        {"GSI 7/40", &gsi7, kMeasurePST, 7, 40, 7, 7.0, 0.0, 0, 0},
        {"GSI 43/40", &gsi43, kMeasureGSI, 43, 40, 40, 1.08, 1.06, 50, 1},
        {"GSI 43/40", &gsi43, kMeasurePSDI, 43, 40, 40, 1.08, 1.06, 50, 1},
        {"18 unanswered", &missing18, kMeasureGSI, 72, 72, 72, 1.00, 0.98, 18, 0},
        {"18 unanswered", &missing18, kMeasurePSDI, 72, 72, 72, 1.00, 0.98, 18, 0},
        {"19 unanswered", &missing19, kMeasureGSI, 71, 71, 71, 1.00, 0.98, 19, 1},
        {"19 unanswered", &missing19, kMeasurePSDI, 71, 71, 71, 1.00, 0.98, 19, 1},
        {"19 unanswered", &missing19, kMeasurePST, 71, 71, 71, 71.0, 0.0, 0, 0},
        {"5 to 8 in SOM", &highDigits, 1, 16, 8, 8, 2.00, 1.98, 4, 1},
        {"non-digits in SOM", &nonDigits, 1, 16, 12, 8, 1.33, 1.30, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.what) + ", measure " + std::to_string(r.measure));
        ScoreSet s = Score(*r.answers);
        int sum, answered, positive;
        Counts(s, r.measure, &sum, &answered, &positive);
        EXPECT_EQ(sum, r.sum);
        EXPECT_EQ(answered, r.answered);
        EXPECT_EQ(positive, r.positive);
        EXPECT_EQ(s.m[r.measure].raw, r.raw);
        EXPECT_EQ(s.m[r.measure].key, r.key);
        EXPECT_EQ(Unanswered(&s, r.measure), r.unanswered);
        EXPECT_EQ(Flagged(&s, r.measure), r.flagged);
    }
}

// Each scale tolerates its own number of unanswered items and is flagged at one more.
TEST(Scoring, ScaleLimits)
{
    const int limits[kScaleCount + 1] = {0, 2, 2, 2, 2, 2, 1, 1, 1, 2, -1};
    for (int scale = 1; scale <= kScaleCount; scale++) {
        // Runs one past the limit to see both sides of it: a limit of 2 is tried with 0 to 3
        // missing. The scale without a limit is emptied completely, all 7 items, and must still
        // not be flagged.
        int worst = scale == kMeasureTilleggsledd ? 7 : limits[scale] + 1;
        for (int missing = 0; missing <= worst; missing++) {
            std::string answers = Filled('3');
            SetScaleItems(&answers, scale, missing, '9');
            ScoreSet s = Score(answers);
            EXPECT_EQ(Unanswered(&s, scale), missing) << "scale " << scale;
            int flagged = limits[scale] >= 0 && missing > limits[scale];
            EXPECT_EQ(Flagged(&s, scale), flagged) << "scale " << scale << ", " << missing;
        }
    }
    // Measure numbers outside 1 to 13 must give 0 even here, where every item is unanswered.
    ScoreSet s = Score(Filled('9'));
    EXPECT_EQ(Unanswered(&s, 0), 0);
    EXPECT_EQ(Flagged(&s, 0), 0);
    EXPECT_EQ(Flagged(&s, 14), 0);
}

TEST(Scoring, FillerHasNoInfluence)
{
    std::string base = Filled('9');
    for (int item = 1; item <= kItemCount; item++) {
        // The index cycles through all six characters, item 1 taking '1', item 5 '9' and item 6
        // '0', so the reference mixes zeros, positive answers and gaps.
        base[item] = "012349"[item * 7 % 6];
    }
    ScoreSet reference = Score(base);
    // The reference has '9' at position 0. A filler of '4' wrongly scored would add 4 to the total
    // sum, and a '0' would still raise the answered count.
    const char fillers[] = {'0', '4', '5', 'a', '\0'};
    for (char filler : fillers) {
        std::string answers = base;
        answers[0] = filler;
        ExpectSameScores(Score(answers), reference, "filler");
    }
}

namespace
{

// What the supplied step saw when DoScore called it.
struct LookupRecord {
    int calls;
    int sex;
    double somKey;
    double psdiKey;
    int pst;
};
// The lookup is handed only the scores and the sex, so what it saw has to reach the test through a
// global.
LookupRecord gLookup;

void RecordingLookup(ScoreSet* scores, int sex)
{
    gLookup.calls++;
    gLookup.sex = sex;
    gLookup.somKey = scores->m[1].key;
    gLookup.psdiKey = scores->m[kMeasurePSDI].key;
    gLookup.pst = scores->pst;
    for (int m = 1; m <= kMeasureCount; m++) {
        // Gives each measure a T of its own, 43 for measure 3, so a value stored under the wrong
        // measure would show.
        scores->m[m].t = 40 + m;
    }
}

} // namespace

TEST(Scoring, SuppliedLookupRunsLastWithTheSex)
{
    std::string answers = Filled('0');
    SetScaleItems(&answers, 1, 12, '2');
    // 0 and 7 are there to show that DoScore hands the sex on as it got it.
    const int sexes[] = {1, 2, 0, 7};
    for (int sex : sexes) {
        // Without this reset the call count would grow from one sex to the next, and the check for
        // exactly one call would fail.
        gLookup = LookupRecord{};
        ScoreSet s;
        s.m[3].t = 99; // stale value from an earlier result
        DoScore(answers.c_str(), sex, &s, RecordingLookup);
        EXPECT_EQ(gLookup.calls, 1);
        EXPECT_EQ(gLookup.sex, sex);
        // The keys and PST were ready when the lookup ran.
        EXPECT_EQ(gLookup.somKey, 1.98);
        // PSDI divides 24 by the 12 positive items, not by the 90 answered, so it reaches 2.00 and
        // the key 1.98 just as the scale does.
        EXPECT_EQ(gLookup.psdiKey, 1.98);
        EXPECT_EQ(gLookup.pst, 12);
        EXPECT_EQ(s.m[3].t, 43);
    }
    ScoreSet s;
    // Filled with a stale value first, so the zeros below prove that DoScore clears the T scores
    // itself when there is no lookup.
    for (int m = 0; m <= kMeasureCount; m++) {
        s.m[m].t = 99;
    }
    DoScore(answers.c_str(), 1, &s, nullptr);
    for (int m = 1; m <= kMeasureCount; m++) {
        EXPECT_EQ(s.m[m].t, 0) << "measure " << m;
    }
}

// Every measure's raw score is the two-decimal rounding of its sum over its divisor, and
// its key that raw score's norm key, for every sum and number of answered items a
// result can have: the first `answered` items carry the sum as evenly as it goes, the
// rest are unanswered, so the global index meets every quotient and the scales and
// PSDI many.
TEST(Scoring, RawScoresAreTheRoundedQuotientsOfTheirCounts)
{
    for (int answered = 0; answered <= kItemCount; answered++) {
        for (int sum = 0; sum <= 4 * answered; sum++) {
            std::string answers = Filled('9');
            for (int i = 0; i < answered; i++) {
                answers[1 + i] = (char)('0' + sum / answered + (i < sum % answered ? 1 : 0));
            }
            const ScoreSet s = Score(answers);
            ASSERT_EQ(s.totalSum, sum);
            ASSERT_EQ(s.totalAnswered, answered);
            for (int m = 1; m <= kMeasureCount; m++) {
                if (m == kMeasurePST) {
                    ASSERT_EQ(s.m[m].raw, (double)s.pst);
                    continue;
                }
                int msum, divisor, positive;
                Counts(s, m, &msum, &divisor, &positive);
                if (m == kMeasurePSDI) {
                    divisor = positive;
                }
                const double expected =
                    msum == 0 ? 0.0 : RoundTwoDecimals((double)msum / (double)divisor);
                ASSERT_EQ(s.m[m].raw, expected) << msum << " / " << divisor << ", measure " << m;
                ASSERT_FALSE(std::signbit(s.m[m].raw));
                ASSERT_EQ(s.m[m].key, DoNormKey(expected)) << "measure " << m;
            }
        }
    }
}
