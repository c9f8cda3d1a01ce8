// Crashes while results are stored: a helper process stores new results in a loop
// through the program's own store and is killed with SIGKILL at a random moment, again
// and again, on both drivers. Afterwards every person has exactly one result, every
// result a person, no ID is repeated or ahead of the counter, the database is intact
// and the next store works.
#include "db_fixture.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <random>

#include "database/statement.h"

namespace
{

// Starts the helper storing `count` results on `connect`, its output thrown away.
pid_t StartStoring(const std::string& connect, int count)
{
    pid_t child = fork();
    if (child == 0) {
        int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        std::string n = std::to_string(count);
        execl(TOLVANE_DB_HELPER, TOLVANE_DB_HELPER, "store", n.c_str(), connect.c_str(),
              (char*)nullptr);
        _exit(127);
    }
    return child;
}

} // namespace

TEST_P(DbTest, KilledWhileStoringLeavesWholeResultsOnly)
{
    constexpr int kTrials = 30;
    std::mt19937 random(20240517u + (unsigned)GetParam());
    // The helper connects in a few milliseconds and then stores one result after the
    // other; the kills fall anywhere from before the connect to deep into the loop.
    std::uniform_int_distribution<int> delayUs(0, 120000);
    int stored = 0;
    int interrupted = 0;
    for (int trial = 0; trial < kTrials; ++trial) {
        SCOPED_TRACE("trial " + std::to_string(trial));
        pid_t child = StartStoring(connect_, 100000);
        ASSERT_GT(child, 0);
        usleep((useconds_t)delayUs(random));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended before it was killed";
        // A journal left behind: the kill fell inside a store's transaction.
        if (!file_.empty() && access((file_ + "-journal").c_str(), F_OK) == 0) {
            ++interrupted;
        }

        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA P WHERE NOT EXISTS (SELECT 1 FROM "
                           "PASECDATA R WHERE R.PERSONALDATA_ID = P.ID)"),
                  0)
            << "a person without a result";
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA R WHERE NOT EXISTS (SELECT 1 FROM "
                           "PERSONALDATA P WHERE P.ID = R.PERSONALDATA_ID)"),
                  0)
            << "a result without a person";
        EXPECT_EQ(QueryInt("SELECT COUNT(*) - COUNT(DISTINCT PERSONALDATA_ID) FROM PASECDATA"), 0)
            << "a person with two results";
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA WHERE ID > (SELECT IDNOW FROM "
                           "IDCOUNTER)"),
                  0)
            << "an ID ahead of the counter";
        stored = QueryInt("SELECT COUNT(*) FROM PERSONALDATA");
        if (HasFailure()) {
            break;
        }
    }
    EXPECT_EQ(QueryInt("SELECT COUNT(*) - COUNT(DISTINCT ID) FROM PERSONALDATA"), 0);
    if (GetParam() == Driver::SQLite) {
        char check[64] = "";
        SQLLEN ind = 0;
        const DbColumn column = {SQL_C_CHAR, check, sizeof check, &ind};
        SQLHSTMT stmt = DoOpenQuery("PRAGMA integrity_check", &column, 1);
        ASSERT_TRUE(stmt != SQL_NULL_HSTMT);
        EXPECT_EQ(DoFetchRow(stmt), SQL_SUCCESS);
        DoFinishQuery(stmt);
        EXPECT_STREQ(check, "ok");
    }
    // The next store after the last kill works, and continues the counter.
    int status = 0;
    std::string out = RunHelper({"store", "1", connect_}, &status);
    EXPECT_EQ(status, 0) << out;
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), stored + 1);
    if (GetParam() == Driver::SQLite) {
        std::printf("SQLite: %d kills, %d of them inside a store's transaction (its journal was "
                    "left), %d results stored whole between them\n",
                    kTrials, interrupted, stored);
    } else {
        std::printf("PostgreSQL: %d kills, %d results stored whole between them\n", kTrials,
                    stored);
    }
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}
