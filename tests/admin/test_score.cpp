// score: the printed ScoreSet of answer strings worked out by hand, with the T-scores
// of the sample norms.
#include "tests/admin/admin_run.h"

#include "database/statement.h"

namespace
{

struct ScoreCase {
    const char* what;
    const char* sex;
    std::string answers;
    const char* expected;
};

// A woman's answers, scale by scale (position 0 is the filler "9"):
//   SOM  items 1, 4, 12, 27 unanswered, the other 8 sum to 5: 0.625 -> 0.63, key 0.62,
//        4 unanswered > 2: flagged
//   O-C  all 0; INT all 2: 2.00, key 1.98; DEP 5 x 3 + 8 x 2 = 31 / 13 = 2.3846 -> 2.38,
//        the key whose women's row the start-up correction moves from 2.39
//   ANG  3 x 4 + 7 x 1 = 19 / 10 = 1.90; FIE one unanswered (tolerated), 5 / 5 = 1.00,
//        key 0.98; FOB two unanswered (flagged), 16 / 5 = 3.20, key 3.18
//   PAR  none answered (flagged, raw 0.00); PSY all 1; Tilleggsledd all 4
//   totals 132 over 77 answered items, 64 positive: GSI 1.714 -> 1.71, key 1.70, 13
//        unanswered (not flagged); PSDI 132 / 64 = 2.0625 -> 2.06
const char kMixedAnswers[] = "9940932190099933149432341929022221212201121940031130102001044211"
                             "404192321213911211491111141";

const ScoreCase kScoreCases[] = {
    {"nothing answered, men's norms", "1", std::string(91, '9'),
     "1\tSOM\t0\t0\t0\t0.00\t0.00\t36\t12\t1\n"
     "2\tO-C\t0\t0\t0\t0.00\t0.00\t33\t10\t1\n"
     "3\tINT\t0\t0\t0\t0.00\t0.00\t35\t9\t1\n"
     "4\tDEP\t0\t0\t0\t0.00\t0.00\t34\t13\t1\n"
     "5\tANG\t0\t0\t0\t0.00\t0.00\t37\t10\t1\n"
     "6\tFIE\t0\t0\t0\t0.00\t0.00\t38\t6\t1\n"
     "7\tFOB\t0\t0\t0\t0.00\t0.00\t42\t7\t1\n"
     "8\tPAR\t0\t0\t0\t0.00\t0.00\t37\t6\t1\n"
     "9\tPSY\t0\t0\t0\t0.00\t0.00\t41\t10\t1\n"
     "10\t\t0\t0\t0\t0.00\t0.00\t0\t7\t0\n"
     "11\tGSI\t0\t0\t0\t0.00\t0.00\t32\t90\t1\n"
     "12\tPST\t0\t0\t0\t0.00\t0.00\t31\t0\t0\n"
     "13\tPSDI\t0\t0\t0\t0.00\t0.00\t30\t90\t1\n"},
    {"everything 4, SEX 0 scored with the women's norms", "0", "9" + std::string(90, '4'),
     "1\tSOM\t48\t12\t12\t4.00\t4.00\t87\t0\t0\n"
     "2\tO-C\t40\t10\t10\t4.00\t4.00\t81\t0\t0\n"
     "3\tINT\t36\t9\t9\t4.00\t4.00\t83\t0\t0\n"
     "4\tDEP\t52\t13\t13\t4.00\t4.00\t81\t0\t0\n"
     "5\tANG\t40\t10\t10\t4.00\t4.00\t89\t0\t0\n"
     "6\tFIE\t24\t6\t6\t4.00\t4.00\t92\t0\t0\n"
     "7\tFOB\t28\t7\t7\t4.00\t4.00\t97\t0\t0\n"
     "8\tPAR\t24\t6\t6\t4.00\t4.00\t89\t0\t0\n"
     "9\tPSY\t40\t10\t10\t4.00\t4.00\t97\t0\t0\n"
     "10\t\t28\t7\t7\t4.00\t4.00\t0\t0\t0\n"
     "11\tGSI\t360\t90\t90\t4.00\t4.00\t93\t0\t0\n"
     "12\tPST\t360\t90\t90\t90.00\t0.00\t81\t0\t0\n"
     "13\tPSDI\t360\t90\t90\t4.00\t4.00\t79\t0\t0\n"},
    {"mixed answers of a woman", "2", kMixedAnswers,
     "1\tSOM\t5\t8\t5\t0.63\t0.62\t55\t4\t1\n"
     "2\tO-C\t0\t10\t0\t0.00\t0.00\t32\t0\t0\n"
     "3\tINT\t18\t9\t9\t2.00\t1.98\t69\t0\t0\n"
     "4\tDEP\t31\t13\t13\t2.38\t2.38\t72\t0\t0\n"
     "5\tANG\t19\t10\t10\t1.90\t1.90\t75\t0\t0\n"
     "6\tFIE\t5\t5\t5\t1.00\t0.98\t64\t1\t0\n"
     "7\tFOB\t16\t5\t5\t3.20\t3.18\t93\t2\t1\n"
     "8\tPAR\t0\t0\t0\t0.00\t0.00\t36\t6\t1\n"
     "9\tPSY\t10\t10\t10\t1.00\t0.98\t71\t0\t0\n"
     "10\t\t28\t7\t7\t4.00\t4.00\t0\t0\t0\n"
     "11\tGSI\t132\t77\t64\t1.71\t1.70\t74\t13\t0\n"
     "12\tPST\t132\t77\t64\t64.00\t0.00\t70\t0\t0\n"
     "13\tPSDI\t132\t77\t64\t2.06\t2.06\t57\t13\t0\n"},
};

TEST_F(AdminTest, ScorePrintsTheScoreSetWithTheSampleTScores)
{
    CreateDatabase();
    for (const ScoreCase& c : kScoreCases) {
        ASSERT_EQ(c.answers.size(), 91u) << c.what;
        AdminRun run = RunAdmin({"score", "--sex", c.sex, "--db", dir, c.answers});
        EXPECT_EQ(run.exitCode, 0) << c.what << ": " << run.err;
        EXPECT_EQ(run.out, c.expected) << c.what;
        EXPECT_EQ(run.err, "") << c.what;
    }
}

TEST_F(AdminTest, ScoreFailsWithoutPrintingWhenANormRowIsMissing)
{
    CreateDatabase();
    Connect();
    ASSERT_EQ(DoRunChange("DELETE FROM NORMER_ZADOV WHERE GRUPP='Man' AND PST_RAW=0", nullptr, 0),
              1);
    Disconnect();
    AdminRun run = RunAdmin({"score", "--sex", "1", "--db", dir, std::string(91, '9')});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_NE(run.err.find("SQL_NO_DATA"), std::string::npos) << run.err;
}

} // namespace
