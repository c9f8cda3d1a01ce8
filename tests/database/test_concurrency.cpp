// Two processes storing at once on one database never get the same person ID, on both
// drivers.
#include "db_fixture.h"

#include <sys/wait.h>

#include <cstdio>
#include <string>

// Starts two helper processes that each store 500 results in the test's database, waits for both,
// then checks rows and IDs over the test's own connection.
TEST_P(DbTest, TwoProcessesStoringGetDistinctIds)
{
    const int each = 500;
    std::string command =
        std::string(TOLVANE_DB_HELPER) + " store " + std::to_string(each) + " '" + connect_ + "'";
    // Both start before either is read, so their stores can overlap.
    FILE* first = popen(command.c_str(), "r");
    FILE* second = popen(command.c_str(), "r");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (FILE* helper : {first, second}) {
        std::string out;
        char buffer[4096];
        size_t n;
        // Read to end of file before pclose, or the helper could still be writing to a closed
        // pipe.
        while ((n = fread(buffer, 1, sizeof buffer, helper)) > 0) {
            out.append(buffer, n);
        }
        int rc = pclose(helper);
        EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << out;
        // The exact match also rules out message lines, which the helper prints before its count.
        EXPECT_EQ(out, "stored\t" + std::to_string(each) + "\n");
    }
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 2 * each);
    EXPECT_EQ(QueryInt("SELECT COUNT(DISTINCT ID) FROM PERSONALDATA"), 2 * each);
    // An ID drawn but left unused would push the maximum past 1000.
    EXPECT_EQ(QueryInt("SELECT MAX(ID) FROM PERSONALDATA"), 2 * each);
    EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), 2 * each);
    EXPECT_EQ(QueryInt("SELECT COUNT(DISTINCT PERSONALDATA_ID) FROM PASECDATA"), 2 * each);
}
