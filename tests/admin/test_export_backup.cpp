// export and backup: an existing file is kept unless --force, the items in the export's
// column order, and a backup with the server setting that pg_restore brings back whole.
#include "tests/admin/admin_run.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "database/connection.h"
#include "database/records.h"
#include "database/statement.h"

namespace
{

// Runs each command twice on a target that already exists. The plain run must exit 1, name --force
// in its message and leave the bytes alone; the forced run must replace them and leave the file
// readable by its owner only.
TEST_F(AdminTest, ExistingFileIsKeptUnlessForced)
{
    CreateDatabase();
    for (const char* command : {"export", "backup"}) {
        SCOPED_TRACE(command);
        const std::string file = dir + "/" + command + ".out";
        WriteWholeFile(file, "keep me");
        AdminRun kept = RunAdmin({command, "--db", dir, file});
        EXPECT_EQ(kept.exitCode, 1);
        EXPECT_NE(kept.err.find("--force"), std::string::npos) << kept.err;
        EXPECT_EQ(ReadWholeFile(file), "keep me");
        // Widened first, so that the 0600 checked below can only come from the forced run and not
        // from the mode the file already had.
        chmod(file.c_str(), 0644);
        AdminRun forced = RunAdmin({command, "--force", "--db", dir, file});
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
        EXPECT_NE(ReadWholeFile(file), "keep me");
        struct stat st;
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
    }
    // The forced backup is opened as a database in its own right, and its norm table must hold all
    // 2 * (102 + 91) = 386 rows.
    Connect(dir + "/backup.out");
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM NORMER_ZADOV"), 2 * (102 + 91));
}

// The list's order does not change the columns; a missing norm row fails the command
// but the file is written.
TEST_F(AdminTest, ExportItemsInColumnOrderAndMissingNormsFail)
{
    CreateDatabase();
    Connect();
    ASSERT_TRUE(DoRunChange(
        "INSERT INTO PERSONALDATA (ID, NAME, SEX, AGE) VALUES (4, 'Åse', 2, 40)", nullptr, 0));
    const std::string answers(91, '1');
    ASSERT_TRUE(DoRunChange(
        ("INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, MODE) VALUES (4, '" + answers + "', 9)")
            .c_str(),
        nullptr, 0));
    const std::string file = dir + "/ut.txt";
    // The list names 3 before 0-1, yet the age of 40 comes last in the row. An empty IDNO still
    // keeps its tab, so two tabs meet after the name, and each line has a tab before its line end.
    AdminRun run = RunAdmin({"export", "--db", dir, "--items", "3,0-1", file});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(ReadWholeFile(file), "NID\tNAVN\tIDNO\tALDER\t\r\n4\tÅse\t\t40\t\r\n");

    // The export above succeeded with the norms whole; with these rows gone, item 9 has a lookup
    // that finds nothing. The second run needs --force because ut.txt is already there.
    ASSERT_TRUE(DoRunChange("DELETE FROM NORMER_ZADOV WHERE PST_RAW = 90", nullptr, 0));
    AdminRun missing = RunAdmin({"export", "--db", dir, "--force", "--items", "9", file});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("SQL_NO_DATA"), std::string::npos) << missing.err;
    // Person 4's row must follow the header's line end, which shows that the failed lookup did not
    // stop the row from being written.
    EXPECT_NE(ReadWholeFile(file).find("\r\n4\t"), std::string::npos);
}

// A copy that fails its read-back (here a NULL in a NOT NULL column, which VACUUM INTO
// copies unseen) fails the command with the check's text; the earlier backup stays as it
// was and nothing is left beside it.
TEST_F(AdminTest, BackupThatFailsItsCheckExitsOneAndKeepsTheEarlierBackup)
{
    CreateDatabase();
    const std::string file = dir + "/TOLVANE_backup.mdb";
    ASSERT_EQ(RunAdmin({"backup", "--db", dir, file}).exitCode, 0);
    // Taken while the database is still sound, as the reference for the byte comparison after the
    // failed run.
    const std::string earlier = ReadWholeFile(file);
    Connect();
    // The order matters: the result row goes in without OTHERTEXT while the column still allows
    // NULL. Only then is the stored table definition rewritten, which SQLite permits once
    // writable_schema is on for this connection and does without checking existing rows.
    for (const char* sql :
         {"INSERT INTO PERSONALDATA (ID, NAME, SEX, AGE) VALUES (4, 'Åse', 2, 40)",
          "INSERT INTO PASECDATA (PERSONALDATA_ID, MODE) VALUES (4, 9)",
          "PRAGMA writable_schema = ON",
          "UPDATE sqlite_master SET sql = replace(sql, 'OTHERTEXT VARCHAR(50)', 'OTHERTEXT "
          "VARCHAR(50) NOT NULL') WHERE name = 'PASECDATA'"}) {
        ASSERT_TRUE(DoRunChange(sql, nullptr, 0)) << sql;
    }
    Disconnect();
    AdminRun run = RunAdmin({"backup", "--force", "--db", dir, file});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("NULL value in PASECDATA.OTHERTEXT"), std::string::npos) << run.err;
    EXPECT_EQ(ReadWholeFile(file), earlier);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted; '.' sorts before '_'. Comparing the
    // whole list also catches a temporary file of any name.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"TOLVANE.mdb", "TOLVANE_backup.mdb"}));
}

// Names in the private directory that a backup may use for its password file.
std::vector<std::string> PassFiles(const char* runtime)
{
    std::vector<std::string> found;
    // A directory that cannot be opened gives an empty list, the same as one without matches.
    DIR* d = opendir(runtime);
    while (d != nullptr) {
        dirent* e = readdir(d);
        if (e == nullptr) {
            break;
        }
        // Compares just the 10 characters of the prefix, so whatever follows it in the name does
        // not matter.
        if (std::strncmp(e->d_name, "tolvane-pg", 10) == 0) {
            found.push_back(e->d_name);
        }
    }
    if (d != nullptr) {
        closedir(d);
    }
    return found;
}

// With the server setting: a pg_dump archive, private, its password file gone, that
// pg_restore brings back into an empty database with every row.
TEST_F(AdminTest, ServerBackupRestoresIntoAnEmptyDatabase)
{
    const char* host = std::getenv("TOLVANE_TEST_PG_HOST");
    const char* port = std::getenv("TOLVANE_TEST_PG_PORT");
    const char* user = std::getenv("TOLVANE_TEST_PG_USER");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    // All four are needed: the first three build the connection string, and the runtime directory
    // is searched for password files after the backup.
    if (host == nullptr || port == nullptr || user == nullptr || runtime == nullptr) {
        GTEST_SKIP() << "no test PostgreSQL server (scripts/test starts one)";
    }
    // The process id keeps runs that share a server from colliding on database names.
    const std::string name = "tolvane_backup_" + std::to_string(getpid());
    const std::string restored = name + "_restored";
    // Ends at "Database=" so that each connection below appends the database it wants.
    const std::string server = std::string("DRIVER=PostgreSQL Unicode;Servername=") + host +
                               ";Port=" + port + ";UID=" + user + ";CommLog=0;Debug=0;Database=";
    ASSERT_TRUE(DoConnectDB((server + "postgres").c_str()));
    ASSERT_TRUE(DoRunChange(("CREATE DATABASE " + name).c_str(), nullptr, 0));
    ASSERT_TRUE(DoRunChange(("CREATE DATABASE " + restored).c_str(), nullptr, 0));
    DoDisconnectDB();
    // Keys must equal key1 and key2 in the settings file written below, or the values could not be
    // deciphered. The check is an EXPECT because a gtest ASSERT cannot be used in a function that
    // returns a value.
    auto encipher = [](const std::string& value) {
        AdminRun run =
            RunAdmin({"encipher", "--key1", "4242", "--key2", "77", "--stdin"}, value + "\n");
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out.substr(0, run.out.find('\n'));
    };
    // The password holds a colon and a backslash, the two characters that must be escaped in a
    // PostgreSQL password file.
    WriteWholeFile(dir + "/tolvane-db.conf",
                   std::string("driver = postgresql\nserver = ") + host + "\nport = " + port +
                       "\ndatabase = " + name + "\nuser = " + encipher(user) +
                       "\npassword = " + encipher("not:a\\secret") + "\nkey1 = 4242\nkey2 = 77\n");
    ASSERT_EQ(RunAdmin({"create-db", dir}).exitCode, 0);
    ASSERT_TRUE(DoOpenDatabase(dir.c_str()));
    for (const char* person : {"Åse", "Bjørn", "Carl"}) {
        PersonRecord p = {};
        std::snprintf(p.NAME, sizeof p.NAME, "%s", person);
        // No mode is set here; the MODE = 9 counted after the restore comes from the storing call.
        ResultRecord r = {};
        std::memset(r.answers, '3', 91);
        ASSERT_TRUE(DoStoreNewResult(&p, &r));
    }
    DoDisconnectDB();

    const std::string archive = dir + "/TOLVANE_backup.mdb";
    AdminRun run = RunAdmin({"backup", "--db", dir, archive});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    struct stat st;
    ASSERT_EQ(stat(archive.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(PassFiles(runtime), std::vector<std::string>{});
    // PGDMP opens a pg_dump custom-format archive, so the content is an archive despite the .mdb
    // name.
    EXPECT_EQ(ReadWholeFile(archive).compare(0, 5, "PGDMP"), 0) << "a custom-format archive";

    // Restores into the second database, created empty above, so the rows counted below can only
    // come from the archive. --no-owner leaves out the commands that would set the original
    // ownership.
    const std::string restore = std::string("pg_restore --no-owner -h '") + host + "' -p " + port +
                                " -U " + user + " -d " + restored + " '" + archive + "'";
    EXPECT_EQ(std::system(restore.c_str()), 0) << restore;
    ASSERT_TRUE(DoConnectDB((server + restored).c_str()));
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM PERSONALDATA"), 3);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM PASECDATA WHERE MODE = 9"), 3);
    // Three stored persons leave the counter at 3; it has to come back along with the rows.
    EXPECT_EQ(QueryOne("SELECT IDNOW FROM IDCOUNTER"), 3);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM NORMER_ZADOV"), 2 * (102 + 91));
    // Finds the name by its non-ASCII letter, so the text encoding must have survived both dump
    // and restore.
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM PERSONALDATA WHERE NAME = 'Bjørn'"), 1);
    DoDisconnectDB();

    // PostgreSQL will not drop a database that has open connections, so the test moves to another
    // one first. With EXPECT, the second drop is tried even if the first fails.
    ASSERT_TRUE(DoConnectDB((server + "postgres").c_str()));
    EXPECT_TRUE(DoRunChange(("DROP DATABASE " + name).c_str(), nullptr, 0));
    EXPECT_TRUE(DoRunChange(("DROP DATABASE " + restored).c_str(), nullptr, 0));
    DoDisconnectDB();
}

} // namespace
