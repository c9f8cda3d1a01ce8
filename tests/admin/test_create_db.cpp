// create-db: the delivered database, its file mode, and what it holds.
#include "tests/admin/admin_run.h"
#include "tests/common/pg_test_server.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <cstdlib>
#include <fstream>

#include "database/connection.h"
#include "database/norms.h"
#include "database/statement.h"
#include "instrument/normkey.h"

namespace
{

TEST_F(AdminTest, CreateDbMakesAnOwnerOnlyFileAndNeverOverwritesOne)
{
    // Without DIR the database is made in the current directory.
    AdminRun made = RunAdmin({"create-db"}, "", dir);
    ASSERT_EQ(made.exitCode, 0) << made.err;
    struct stat st;
    ASSERT_EQ(stat(db.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    std::string before = ReadWholeFile(db);

    AdminRun again = RunAdmin({"create-db", dir});
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(Lines(again.err).size(), 1u) << again.err;
    EXPECT_NE(again.err.find("not overwritten"), std::string::npos) << again.err;
    EXPECT_EQ(ReadWholeFile(db), before);

    // Any file under the name counts, even an empty one that is no database.
    std::string other = dir + "/other";
    ASSERT_EQ(mkdir(other.c_str(), 0700), 0);
    WriteWholeFile(other + "/TOLVANE.mdb", "");
    EXPECT_EQ(RunAdmin({"create-db", other}).exitCode, 1);
    EXPECT_EQ(ReadWholeFile(other + "/TOLVANE.mdb"), "");
}

// Killed at any moment, create-db leaves either no database file or a complete one,
// never a part, and the next run makes it.
TEST_F(AdminTest, CreateDbKilledAtAnyMomentLeavesNoPartialFile)
{
    std::srand(4711);
    int complete = 0;
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        pid_t child = fork();
        if (child == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(TOLVANE_ADMIN, TOLVANE_ADMIN, "create-db", dir.c_str(), (char*)nullptr);
            _exit(127);
        }
        usleep((useconds_t)(std::rand() % 250000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        if (access(db.c_str(), F_OK) == 0) {
            ++complete;
            Connect();
            EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM NORMER_ZADOV"), 2 * (102 + 91));
            EXPECT_EQ(QueryOne("SELECT IDNOW FROM IDCOUNTER"), 0);
            Disconnect();
            unlink(db.c_str());
        }
        AdminRun made = RunAdmin({"create-db", dir});
        ASSERT_EQ(made.exitCode, 0) << made.err;
        unlink(db.c_str());
    }
    // Some runs were killed before they finished (the file is made in about a tenth of
    // a second), some after.
    EXPECT_LT(complete, 20);
}

TEST_F(AdminTest, CreatedDatabaseHoldsEveryKeyAndCountOfBothSexesWithRisingTScores)
{
    CreateDatabase();
    Connect();
    EXPECT_EQ(QueryOne("SELECT IDNOW FROM IDCOUNTER"), 0);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    // Delivered as the start-up corrections expect it: the women's 2.38 row under 2.39,
    // and the Danish rows under 2.39 and 2.59.
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM NORMER_ZADOV WHERE GRUPP='Kvinder' AND RAW=2.39"), 1);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM NORMER WHERE RAW=2.39 OR RAW=2.59"), 2);
    ASSERT_EQ(DoFixNorms(), 1);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM NORMER WHERE RAW=2.38 OR RAW=2.58"), 2);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM NORMER_ZADOV"), 2 * (102 + 91));

    for (int sex = 1; sex <= 2; sex++) {
        NormRow previous = {};
        for (int i = 0; i < kNormKeyCount - 1; i++) {
            NormRow row;
            ASSERT_EQ(DoReadNorm(kNormKeys[i], -9, sex, &row), 1) << "sex " << sex << " key " << i;
            for (int c = 0; c < 11; c++) {
                EXPECT_GE(row.t[c], i == 0 ? 20 : previous.t[c])
                    << "sex " << sex << " key " << kNormKeys[i] << " col " << c;
                EXPECT_LE(row.t[c], 100);
            }
            previous = row;
        }
        for (int count = 0; count <= 90; count++) {
            NormRow row;
            ASSERT_EQ(DoReadNorm(-9.0, count, sex, &row), 1) << "sex " << sex << " count " << count;
            EXPECT_GE(row.t[11], count == 0 ? 20 : previous.t[11]) << "count " << count;
            EXPECT_LE(row.t[11], 100);
            previous = row;
        }
    }
    // The same raw score gives a woman a lower T-score than a man, as the sample says.
    NormRow man, woman;
    ASSERT_EQ(DoReadNorm(1.50, -9, 1, &man), 1);
    ASSERT_EQ(DoReadNorm(1.50, -9, 2, &woman), 1);
    EXPECT_LT(woman.t[0], man.t[0]);
}

// The server setting: the tables are made in the configured PostgreSQL database, once.
TEST_F(AdminTest, CreateDbMakesTheTablesOnAConfiguredServerOnce)
{
    const char* host = std::getenv("TOLVANE_TEST_PG_HOST");
    const char* port = std::getenv("TOLVANE_TEST_PG_PORT");
    const char* user = std::getenv("TOLVANE_TEST_PG_USER");
    NEED_PG_TEST_SERVER();
    std::string name = "tolvane_admin_" + std::to_string(getpid());
    std::string server = std::string("DRIVER=PostgreSQL Unicode;Servername=") + host +
                         ";Port=" + port + ";Database=postgres;UID=" + user + ";CommLog=0;Debug=0;";
    ASSERT_TRUE(DoConnectDB(server.c_str()));
    ASSERT_TRUE(DoRunChange(("CREATE DATABASE " + name).c_str(), nullptr, 0));
    DoDisconnectDB();

    auto encipher = [](const std::string& value) {
        AdminRun run =
            RunAdmin({"encipher", "--key1", "731", "--key2", "-9120", "--stdin"}, value + "\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out.substr(0, run.out.find('\n'));
    };
    WriteWholeFile(dir + "/tolvane-db.conf",
                   std::string("driver = postgresql\nserver = ") + host + "\nport = " + port +
                       "\ndatabase = " + name + "\nuser = " + encipher(user) +
                       "\npassword = " + encipher("trusted") + "\nkey1 = 731\nkey2 = -9120\n");

    AdminRun made = RunAdmin({"create-db", dir});
    EXPECT_EQ(made.exitCode, 0) << made.err;
    EXPECT_FALSE(std::ifstream(db).good()) << "no SQLite file beside a server setting";
    AdminRun again = RunAdmin({"create-db"}, "", dir);
    EXPECT_EQ(again.exitCode, 1);
    EXPECT_EQ(Lines(again.err).size(), 1u) << again.err;
    AdminRun scored = RunAdmin({"score", "--sex", "2", "--db", dir, "9" + std::string(90, '4')});
    EXPECT_EQ(scored.exitCode, 0) << scored.err;
    EXPECT_EQ(Lines(scored.out).at(0), "1\tSOM\t48\t12\t12\t4.00\t4.00\t87\t0\t0");

    ASSERT_TRUE(DoOpenDatabase(dir.c_str()));
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM NORMER_ZADOV"), 2 * (102 + 91));
    EXPECT_EQ(QueryOne("SELECT IDNOW FROM IDCOUNTER"), 0);
    DoDisconnectDB();
    ASSERT_TRUE(DoConnectDB(server.c_str()));
    EXPECT_TRUE(DoRunChange(("DROP DATABASE " + name).c_str(), nullptr, 0));
    DoDisconnectDB();
}

} // namespace
