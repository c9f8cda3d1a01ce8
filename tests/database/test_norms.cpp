// Norm lookup on both drivers: the rows by sex, the start-up correction of the
// women's 2.39 row, the column each measure takes, and missing rows.
#include "db_fixture.h"

#include <cstring>

#include "database/errors.h"
#include "database/norms.h"
#include "instrument/normkey.h"
#include "instrument/scoring.h"

// A score set whose every key is `key` and whose PST count is `pst`.
static ScoreSet KeysAll(double key, int pst)
{
    ScoreSet s;
    memset(&s, 0, sizeof s);
    for (int m = 1; m <= kMeasureCount; ++m) {
        s.m[m].key = key;
        s.m[m].t = -1;
    }
    s.pst = pst;
    return s;
}

// Every measure takes its own column: the rows hold 41 … 52 (women) and 21 … 32 (men)
// in column order N1SOM … N9PSY, GSI, PSDI, PST_T; PST comes from the PST rows.
TEST_P(DbTest, TScoresTakeEachMeasuresColumnBySex)
{
    struct Case {
        int sex;
        int first; // T of N1SOM in the key-0.00 row
        int pstT;  // PST_T of the PST-5 row
    };
    for (const Case& c : {Case{1, 21, 35}, Case{2, 41, 45}, Case{0, 41, 45}, Case{7, 41, 45}}) {
        SCOPED_TRACE(c.sex);
        ScoreSet s = KeysAll(0.0, 5);
        DoTScores(&s, c.sex);
        for (int m = 1; m <= 9; ++m) {
            EXPECT_EQ(s.m[m].t, c.first + m - 1) << m;
        }
        EXPECT_EQ(s.m[kMeasureTilleggsledd].t, 0);
        EXPECT_EQ(s.m[kMeasureGSI].t, c.first + 9);
        EXPECT_EQ(s.m[kMeasurePSDI].t, c.first + 10);
        EXPECT_EQ(s.m[kMeasurePST].t, c.pstT);
    }
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}

// Scoring through DoScore with the lookup plugged in: all items answered 0 give key
// 0.00 and PST 0 everywhere.
TEST_P(DbTest, ScoreWithLookup)
{
    char answers[92];
    memset(answers, '0', 91);
    answers[91] = '\0';
    ScoreSet s;
    DoScore(answers, 1, &s, DoTScores);
    EXPECT_EQ(s.m[1].t, 21);
    EXPECT_EQ(s.m[kMeasurePSDI].t, 31);
    EXPECT_EQ(s.m[kMeasurePST].t, 30);
}

// A woman's 2.39 and 2.40 have key 2.38: found only after the start-up correction;
// a man's 2.38 finds the men's row all along.
TEST_P(DbTest, CorrectedWomensRow)
{
    NormRow row;
    for (double raw : {2.39, 2.40}) {
        double key = DoNormKey(raw);
        EXPECT_EQ(DoReadNorm(key, -9, 2, &row), 0);
        EXPECT_EQ(TakeShown(), (std::vector<std::string>{"SQL_NO_DATA", ""}));
    }
    EXPECT_EQ(DoFixNorms(), 1);
    for (double raw : {2.39, 2.40}) {
        memset(&row, 0, sizeof row);
        ASSERT_EQ(DoReadNorm(DoNormKey(raw), -9, 2, &row), 1);
        EXPECT_EQ(row.t[0], 77);
        EXPECT_EQ(row.t[10], 77);
    }
    ASSERT_EQ(DoReadNorm(DoNormKey(2.39), -9, 1, &row), 1);
    EXPECT_EQ(row.t[0], 55);
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}

// A missing row leaves that T-score at 0 with its two messages; every other lookup
// still runs. In the module the empty driver text reads "Error i databasanrop.".
TEST_P(DbTest, MissingNormRowLeavesZeroAndGoesOn)
{
    DoSetDBErrorVariant(kDBErrorModule);
    ScoreSet s = KeysAll(0.0, 3); // no PST row for 3
    s.m[4].key = 0.02;
    s.m[6].key = 3.98; // no row
    DoTScores(&s, 2);
    EXPECT_EQ(s.m[1].t, 41);
    EXPECT_EQ(s.m[4].t, 63);
    EXPECT_EQ(s.m[6].t, 0);
    EXPECT_EQ(s.m[7].t, 47);
    EXPECT_EQ(s.m[kMeasurePSDI].t, 51);
    EXPECT_EQ(s.m[kMeasurePST].t, 0);
    EXPECT_EQ(TakeShown(), (std::vector<std::string>{"SQL_NO_DATA", "Error i databasanrop.",
                                                     "SQL_NO_DATA", "Error i databasanrop."}));
}

// A lookup whose query fails shows the driver's message only and the result is 0.
TEST_P(DbTest, FailingNormQuery)
{
    Exec("DROP TABLE NORMER_ZADOV");
    NormRow row;
    EXPECT_EQ(DoReadNorm(0.0, -9, 2, &row), 0);
    std::vector<std::string> shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0], "SQL_ERROR");
    EXPECT_NE(shown[0], "");
}
