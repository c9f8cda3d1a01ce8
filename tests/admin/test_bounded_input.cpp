// Files a command is given are read only when they are regular files of a bounded size:
// /dev/zero, a FIFO without a writer or an oversized file is refused at once with a
// message, and nothing is stored.
#include "tests/admin/admin_run.h"

#include <sys/stat.h>

#include <chrono>
#include <string>

namespace
{

TEST_F(AdminTest, RecoverAndImportNormsRefuseWhatIsNoSmallRegularFile)
{
    CreateDatabase();
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string large = dir + "/large.txt";
    WriteWholeFile(large, std::string(5 * 1024 * 1024, '#'));
    const struct {
        const char* command;
        std::string file;
        const char* says;
    } cases[] = {
        {"recover", "/dev/zero", "not a regular file"},
        {"recover", fifo, "not a regular file"},
        {"recover", large, "larger than 4096 bytes"},
        {"import-norms", "/dev/zero", "not a regular file"},
        {"import-norms", fifo, "not a regular file"},
        {"import-norms", large, "larger than 1048576 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.file);
        const auto start = std::chrono::steady_clock::now();
        AdminRun run = RunAdmin({c.command, "--db", dir, c.file});
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    }
    Connect();
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM NORMER_ZADOV"), 2 * (102 + 91));
}

} // namespace
