// setup: the data directory of a new workstation, alone or pointed at a server.
#include "tests/admin/admin_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "database/connection.h"
#include "database/statement.h"
#include "database/users.h"
#include "tests/common/scoped_env.h"

namespace
{

// Gives the permission bits, masked with 07777 so the file type is left out. A path that stat
// cannot read gives 0, which matches neither 0700 nor 0600, so a missing file fails the mode
// checks below too.
mode_t ModeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

TEST_F(AdminTest, SetupMakesTheDirectoryTheDatabaseAndAUserWhoCanLogIn)
{
    // Neither level exists yet, so the parent that setup has to make on the way is checked for
    // 0700 as well as the last directory.
    const std::string target = dir + "/new/TOLVANE";
    AdminRun run = RunAdmin({"setup", "--dir", target, "--user", "anna", "--stdin"}, "sikker9\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ModeOf(dir + "/new"), 0700u);
    EXPECT_EQ(ModeOf(target), 0700u);
    EXPECT_EQ(ModeOf(target + "/TOLVANE.mdb"), 0600u);

    Connect(target + "/TOLVANE.mdb");
    // The login check answers 1 for the right password and 8 for the wrong one; both are compared
    // exactly, since 8 would also pass as true.
    EXPECT_EQ(CheckUserPassword("anna", "sikker9"), 1);
    EXPECT_EQ(CheckUserPassword("anna", "sikker8"), 8);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM NORMER_ZADOV"), 2 * (102 + 91));
    Disconnect();
}

// Either file alone marks a directory as set up. Neither holds anything usable here, so the
// refusal must come from the file being there, not from its contents being valid.
TEST_F(AdminTest, SetupLeavesASetUpDirectoryAsItIs)
{
    struct Case {
        const char* existing;
        const char* content;
    };
    const Case cases[] = {{"TOLVANE.mdb", "not a database"},
                          {"tolvane-db.conf", "driver = postgresql\n"}};
    for (const Case& c : cases) {
        // One directory per case, such as TOLVANE.mdb.d, so neither case meets the other's file.
        const std::string target = dir + "/" + c.existing + ".d";
        ASSERT_EQ(mkdir(target.c_str(), 0700), 0);
        WriteWholeFile(target + "/" + c.existing, c.content);
        AdminRun run =
            RunAdmin({"setup", "--dir", target, "--user", "anna", "--stdin"}, "sikker9\n");
        EXPECT_EQ(run.exitCode, 1) << c.existing;
        EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find("left as it is"), std::string::npos) << run.err;
        EXPECT_EQ(ReadWholeFile(target + "/" + c.existing), c.content);
        // Counts the directory's entries from the begin iterator to the default-made end iterator:
        // 1 means only the file written above.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target),
                                std::filesystem::directory_iterator()),
                  1)
            << "nothing added beside " << c.existing;
    }
}

TEST_F(AdminTest, SetupThatFailsLeavesNothingBehind)
{
    // A password the login cannot take fails after the directories were made.
    const std::string target = dir + "/a/b";
    AdminRun run = RunAdmin({"setup", "--dir", target, "--user", "anna", "--stdin"}, "x\n");
    EXPECT_EQ(run.exitCode, 1);
    // Looking at the parent a covers b too: both levels that setup made must be gone again.
    EXPECT_FALSE(std::filesystem::exists(dir + "/a")) << run.err;

    // A directory that was there before stays, empty.
    ASSERT_EQ(mkdir((dir + "/kept").c_str(), 0700), 0);
    run = RunAdmin({"setup", "--dir", dir + "/kept", "--user", "anna", "--stdin"}, "x\n");
    EXPECT_EQ(run.exitCode, 1);
    // is_empty throws when the path does not exist, so this fails both if something was left
    // inside and if setup removed the directory.
    EXPECT_TRUE(std::filesystem::is_empty(dir + "/kept"));
}

// No --dir is given, so the place comes from the settings file first, then XDG_DATA_HOME, then
// .local/share under HOME.
TEST_F(AdminTest, SetupFindsTheDataDirectoryAsTheLauncherDoes)
{
    const std::string home = dir + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    const std::string config = dir + "/tolvane.conf";
    struct Case {
        std::string setting; // empty: no system-wide file
        const char* xdgData; // null: unset
        std::string expected;
    };
    const std::string xdg = dir + "/xdg";
    // The third case skips a relative XDG_DATA_HOME. The fourth has a comment, an empty line,
    // trailing blanks and a ~ that becomes HOME, and wins over XDG_DATA_HOME. In the fifth the
    // later of two data-dir lines counts, written without blanks round the equals sign.
    const Case cases[] = {
        {"", nullptr, home + "/.local/share/TOLVANE"},
        {"", xdg.c_str(), xdg + "/TOLVANE"},
        {"", "relative/is/not/used", home + "/.local/share/TOLVANE"},
        {"# comment\n\ndata-dir = ~/Klinikk/TOLVANE  \n", xdg.c_str(), home + "/Klinikk/TOLVANE"},
        {"data-dir = /elsewhere\ndata-dir=" + dir + "/shared\n", nullptr, dir + "/shared"},
    };
    // Keeps the default path and the ~ inside the test's own directory instead of the home of
    // whoever runs the tests.
    ScopedEnv homeEnv("HOME", home.c_str());
    for (const Case& c : cases) {
        if (!c.setting.empty()) {
            WriteWholeFile(config, c.setting);
        } else {
            // Clears what an earlier case may have written, and does no harm when there is no
            // file. The variable set below still names this path, so no other settings file comes
            // into play.
            std::filesystem::remove(config);
        }
        ScopedEnv configEnv("TOLVANE_SYSTEM_CONFIG", config.c_str());
        ScopedEnv dataEnv("XDG_DATA_HOME", c.xdgData);
        AdminRun run = RunAdmin({"setup", "--user", "anna", "--stdin"}, "sikker9\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(ModeOf(c.expected + "/TOLVANE.mdb"), 0600u) << c.expected;
        // The first and third cases expect the same directory, and setup refuses one that already
        // holds a database, so each result is cleared before the next case.
        std::filesystem::remove_all(c.expected);
    }

    // The key lacks its hyphen. An unknown key must stop setup with the line's number rather than
    // be passed over in favour of a default directory.
    WriteWholeFile(config, "datadir = /tmp/x\n");
    ScopedEnv configEnv("TOLVANE_SYSTEM_CONFIG", config.c_str());
    AdminRun bad = RunAdmin({"setup", "--user", "anna", "--stdin"}, "sikker9\n");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("line 1"), std::string::npos) << bad.err;
}

// Without --db every command works on the data directory that setup made and the
// launcher starts TOLVANE in, from whatever directory it is run; before setup the
// failure names setup.
TEST_F(AdminTest, CommandsWithoutDbUseTheDataDirectory)
{
    const std::string data = dir + "/klinikk/TOLVANE";
    const std::string config = dir + "/tolvane.conf";
    WriteWholeFile(config, "data-dir = " + data + "\n");
    ScopedEnv configEnv("TOLVANE_SYSTEM_CONFIG", config.c_str());
    const std::string elsewhere = dir + "/elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);

    AdminRun before = RunAdmin({"log", "--person", "42"}, "", elsewhere);
    EXPECT_EQ(before.exitCode, 1);
    EXPECT_NE(before.err.find(data), std::string::npos) << before.err;
    EXPECT_NE(before.err.find("tolvane-admin setup"), std::string::npos) << before.err;
    // The advice must be setup alone; create-db is not to be offered for a missing data directory.
    EXPECT_EQ(before.err.find("create-db"), std::string::npos) << before.err;

    ASSERT_EQ(RunAdmin({"setup", "--user", "anna", "--stdin"}, "sikker9\n").exitCode, 0);
    struct Case {
        std::vector<std::string> args;
        std::string input;
    };
    // Run in this order on one database. No person is stored, so export and log must also succeed
    // with nothing to show.
    const Case cases[] = {
        {{"add-user", "--stdin", "bodil"}, "passord1\n"},
        {{"set-password", "--stdin", "anna"}, "nytt123\n"},
        {{"score", "--sex", "2", std::string(91, '1')}, ""},
        {{"export", elsewhere + "/ut.txt"}, ""},
        {{"backup", elsewhere + "/kopi.mdb"}, ""},
        {{"log", "--person", "42"}, ""},
    };
    for (const Case& c : cases) {
        AdminRun run = RunAdmin(c.args, c.input, elsewhere);
        EXPECT_EQ(run.exitCode, 0) << c.args[0] << ": " << run.err;
    }
    // A command that used its working directory would have left a database here.
    EXPECT_FALSE(std::filesystem::exists(elsewhere + "/TOLVANE.mdb"));
    Connect(data + "/TOLVANE.mdb");
    EXPECT_EQ(CheckUserPassword("bodil", "passord1"), 1);
    EXPECT_EQ(CheckUserPassword("anna", "nytt123"), 1);
    Disconnect();

    AdminRun help = RunAdmin({"log", "--help"});
    EXPECT_NE(help.out.find("data directory"), std::string::npos) << help.out;
    // The help names the standard path even while the variable points to another file.
    EXPECT_NE(help.out.find("/etc/tolvane/tolvane.conf"), std::string::npos) << help.out;
}

// The server setting: the settings file appears only once the server answered and
// holds the tables.
TEST_F(AdminTest, SetupServerWritesSettingsOnlyForADatabaseWithTheTables)
{
    const char* host = std::getenv("TOLVANE_TEST_PG_HOST");
    const char* port = std::getenv("TOLVANE_TEST_PG_PORT");
    const char* user = std::getenv("TOLVANE_TEST_PG_USER");
    if (host == nullptr || port == nullptr || user == nullptr) {
        GTEST_SKIP() << "no test PostgreSQL server (scripts/test starts one)";
    }
    // The process number keeps test runs on the same server from asking for the same database
    // name.
    std::string name = "tolvane_setup_" + std::to_string(getpid());
    std::string server = std::string("DRIVER=PostgreSQL Unicode;Servername=") + host +
                         ";Port=" + port + ";Database=postgres;UID=" + user + ";CommLog=0;Debug=0;";
    ASSERT_TRUE(DoConnectDB(server.c_str()));
    ASSERT_TRUE(DoRunChange(("CREATE DATABASE " + name).c_str(), nullptr, 0));
    DoDisconnectDB();

    const std::string target = dir + "/ws";
    // The order matters: the copies below change the directory at index 3 and the port at index 7.
    const std::vector<std::string> base = {
        "setup", "--server",   "--dir", target,      "--host", host,     "--port",
        port,    "--database", name,    "--db-user", user,     "--stdin"};
    // An empty database is refused without --create-tables, and nothing stays.
    AdminRun empty = RunAdmin(base, "trusted\n");
    EXPECT_EQ(empty.exitCode, 1);
    EXPECT_NE(empty.err.find("--create-tables"), std::string::npos) << empty.err;
    EXPECT_FALSE(std::filesystem::exists(target));

    // A server that does not answer: nothing stays either.
    std::vector<std::string> wrongPort = base;
    wrongPort[7] = "1";
    EXPECT_EQ(RunAdmin(wrongPort, "trusted\n").exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(target));

    std::vector<std::string> create = base;
    create.push_back("--create-tables");
    AdminRun made = RunAdmin(create, "trusted\n");
    ASSERT_EQ(made.exitCode, 0) << made.err;
    const std::string conf = target + "/tolvane-db.conf";
    EXPECT_EQ(ModeOf(conf), 0600u);
    std::string text = ReadWholeFile(conf);
    // Neither the role nor the password may stand in the file as plain text.
    EXPECT_EQ(text.find("user = " + std::string(user) + "\n"), std::string::npos)
        << "the role is enciphered";
    EXPECT_EQ(text.find("trusted"), std::string::npos);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(target),
                            std::filesystem::directory_iterator()),
              1)
        << "only the settings file";

    // The workstation now reaches the server through the file.
    ASSERT_TRUE(DoOpenDatabase(target.c_str()));
    // 2 * 193 = 386 rows. The directory holds only the settings file, so they can only come from
    // the server.
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM NORMER_ZADOV"), 2 * (102 + 91));
    DoDisconnectDB();
    // A second workstation on the same server: the tables are there now.
    AdminRun second = RunAdmin(
        [&] {
            // Copies the arguments without --create-tables, which the empty database needed
            // earlier; only the directory differs.
            std::vector<std::string> args = base;
            args[3] = dir + "/ws2";
            return args;
        }(),
        "trusted\n");
    EXPECT_EQ(second.exitCode, 0) << second.err;

    // PostgreSQL cannot drop the database a session is connected to, hence the connection to
    // postgres, made after the one above was closed.
    ASSERT_TRUE(DoConnectDB(server.c_str()));
    EXPECT_TRUE(DoRunChange(("DROP DATABASE " + name).c_str(), nullptr, 0));
    DoDisconnectDB();
}

} // namespace
