// restore: a backup put back in the database's place on both drivers, with every row;
// files that are no backup of ours refused with nothing changed; a database that a
// running program has open refused.
#include "tests/admin/admin_run.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <thread>

#include "database/connection.h"
#include "database/records.h"
#include "database/settings.h"
#include "database/statement.h"

namespace
{

// Every row of `sql` with its `columns` read as text, one line per row.
std::string Rows(const char* sql, int columns)
{
    char values[8][128];
    SQLLEN ind[8];
    DbColumn bound[8];
    for (int c = 0; c < columns; c++) {
        bound[c] = {SQL_C_CHAR, values[c], sizeof values[c], &ind[c]};
    }
    SQLHSTMT stmt = DoOpenQuery(sql, bound, columns);
    EXPECT_TRUE(stmt != SQL_NULL_HSTMT) << sql;
    std::string rows;
    while (stmt != SQL_NULL_HSTMT && SQL_SUCCEEDED(DoFetchRow(stmt))) {
        for (int c = 0; c < columns; c++) {
            rows += ind[c] == SQL_NULL_DATA ? std::string("NULL") : std::string(values[c]);
            rows += c + 1 < columns ? "\t" : "\n";
        }
    }
    DoFinishQuery(stmt);
    return rows;
}

// What a restore must bring back: persons, results, users, the counter and the log
// (without the rows of the backup and the restore themselves, checked apart).
std::string Contents()
{
    return Rows("SELECT ID, NAME, PDDATE FROM PERSONALDATA ORDER BY ID", 3) +
           Rows("SELECT PERSONALDATA_ID, ANSWERS, TESTDATE FROM PASECDATA ORDER BY PERSONALDATA_ID",
                3) +
           Rows("SELECT USERID, PASSWORD FROM SEC ORDER BY USERID", 2) +
           Rows("SELECT IDNOW FROM IDCOUNTER", 1) +
           Rows("SELECT ID, USERID, ACTION, PERSON_ID, DETAIL FROM ACCESSLOG WHERE ACTION NOT IN "
                "('backup', 'restore') ORDER BY ID",
                5);
}

// The log rows after the first `count`.
std::string LogAfter(int count)
{
    const std::string sql =
        "SELECT ACTION, DETAIL FROM ACCESSLOG WHERE ID > " + std::to_string(count) + " ORDER BY ID";
    return Rows(sql.c_str(), 2);
}

void StorePersons(const std::vector<const char*>& names)
{
    for (const char* name : names) {
        PersonRecord p = {};
        std::snprintf(p.NAME, sizeof p.NAME, "%s", name);
        p.testDate = DayDate{1, 2, 2025};
        ResultRecord r = {};
        std::memset(r.answers, '2', 91);
        ASSERT_TRUE(DoStoreNewResult(&p, &r, "on screen"));
    }
}

mode_t ModeOf(const std::string& path)
{
    struct stat st;
    return stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// The files of `folder` whose names start with `prefix`.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(prefix, 0) == 0) {
            found.push_back(entry.path().string());
        }
    }
    return found;
}

// Round trip on the SQLite file: a backup taken, the database changed, the backup put
// back: the rows at the backup, plus the restore's own log row; the replaced file kept
// beside it, private.
TEST_F(AdminTest, SQLiteRestoreBringsBackEveryRowAndKeepsTheReplacedFile)
{
    ASSERT_EQ(RunAdmin({"create-db", "--user", "anna", "--stdin", dir}, "sikker9\n").exitCode, 0);
    ASSERT_TRUE(DoOpenDatabase(dir.c_str()));
    StorePersons({"Åse", "Bjørn"});
    DoDisconnectDB();
    const std::string backup = dir + "/kopi.mdb";
    ASSERT_EQ(RunAdmin({"backup", "--db", dir, backup}).exitCode, 0);
    Connect(backup);
    const std::string atBackup = Contents();
    Disconnect();

    ASSERT_TRUE(DoOpenDatabase(dir.c_str()));
    StorePersons({"Carl"});
    ASSERT_TRUE(DoDeletePerson(1));
    const std::string changed = Contents();
    DoDisconnectDB();

    AdminRun run = RunAdmin({"restore", "--db", dir, backup});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string kept = run.out.substr(0, run.out.find('\n'));
    EXPECT_EQ(FilesStartingWith(dir, "TOLVANE-before-restore-"), std::vector<std::string>{kept});
    EXPECT_EQ(ModeOf(kept), 0600u);
    EXPECT_EQ(ModeOf(dir + "/TOLVANE.mdb"), 0600u);
    EXPECT_EQ(FilesStartingWith(dir, "TOLVANE.mdb."), std::vector<std::string>{}) << "no leftover";

    Connect();
    const int logRows = QueryOne("SELECT COUNT(*) FROM ACCESSLOG");
    EXPECT_EQ(LogAfter(logRows - 1), "restore\tkopi.mdb\n");
    EXPECT_EQ(Contents(), atBackup);
    Disconnect();
    Connect(kept);
    EXPECT_EQ(Contents(), changed);
    Disconnect();

    // Restored again at once (within the same second): both replaced files are kept.
    AdminRun again = RunAdmin({"restore", "--db", dir, backup});
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_EQ(FilesStartingWith(dir, "TOLVANE-before-restore-").size(), 2u);
    Connect(kept);
    EXPECT_EQ(Contents(), changed) << "the first kept file stays as it was";
    Disconnect();
}

// Files that are no backup of ours change nothing: not there, not a database, a damaged
// database, a database without our tables, a PostgreSQL archive's place taken by text.
TEST_F(AdminTest, RestoreRefusesWhatIsNoBackupAndChangesNothing)
{
    CreateDatabase();
    const std::string good = dir + "/good.mdb";
    ASSERT_EQ(RunAdmin({"backup", "--db", dir, good}).exitCode, 0);
    std::string damaged = ReadWholeFile(good);
    for (size_t i = 4096; i + 100 < damaged.size(); i += 4096) {
        std::memset(&damaged[i + 40], 0x5a, 60); // every page after the first
    }
    const std::string foreign = dir + "/foreign.mdb";
    char connect[kConnectStringBytes];
    ASSERT_TRUE(DoSQLiteConnectString(foreign.c_str(), 1, connect, sizeof connect));
    ASSERT_TRUE(DoConnectDB(connect));
    ASSERT_TRUE(DoRunChange("CREATE TABLE T (A INTEGER)", nullptr, 0));
    DoDisconnectDB();
    struct Case {
        const char* name;
        std::string content; // empty: the file is not made (foreign is made above)
    };
    const Case cases[] = {
        {"missing.mdb", ""},
        {"text.mdb", "TOLVANE backup? no.\n"},
        {"damaged.mdb", damaged},
        {"foreign.mdb", ""},
    };
    const std::string before = ReadWholeFile(dir + "/TOLVANE.mdb");
    for (const Case& c : cases) {
        const std::string path = dir + "/" + c.name;
        if (!c.content.empty()) {
            WriteWholeFile(path, c.content);
        }
        AdminRun run = RunAdmin({"restore", "--db", dir, path});
        EXPECT_EQ(run.exitCode, 1) << c.name;
        EXPECT_NE(run.err.find("nothing was changed"), std::string::npos) << c.name << run.err;
        EXPECT_TRUE(ReadWholeFile(dir + "/TOLVANE.mdb") == before) << c.name;
        EXPECT_EQ(FilesStartingWith(dir, "TOLVANE-before-restore-"), std::vector<std::string>{});
    }
}

// While the program has the database open (as a process holding it through the
// database layer does), the restore is refused and the file stays as it was; once it
// has ended, the same restore goes through.
TEST_F(AdminTest, RestoreIsRefusedWhileTheProgramHasTheDatabaseOpen)
{
    CreateDatabase();
    const std::string backup = dir + "/kopi.mdb";
    ASSERT_EQ(RunAdmin({"backup", "--db", dir, backup}).exitCode, 0);

    const pid_t program = fork();
    if (program == 0) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        if (chdir(dir.c_str()) == 0) {
            execl(TOLVANE_BINARY, "TOLVANE", (char*)nullptr);
        }
        _exit(127);
    }
    ASSERT_GT(program, 0);
    // The program is at its login dialog with the connection open once it holds the
    // file's shared lock.
    bool open = false;
    for (int i = 0; i < 300 && !open; i++) {
        const int fd = ::open((dir + "/TOLVANE.mdb").c_str(), O_RDONLY);
        open = flock(fd, LOCK_EX | LOCK_NB) != 0;
        close(fd);
        if (!open) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    EXPECT_TRUE(open) << "the program never opened its database";
    // The program may still be writing its start-up corrections; the file the restore
    // would replace keeps its identity instead.
    struct stat before = {}, after = {};
    ASSERT_EQ(stat((dir + "/TOLVANE.mdb").c_str(), &before), 0);
    AdminRun refused = RunAdmin({"restore", "--db", dir, backup});
    kill(program, SIGTERM);
    waitpid(program, nullptr, 0);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("open in TOLVANE"), std::string::npos) << refused.err;
    ASSERT_EQ(stat((dir + "/TOLVANE.mdb").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the database file was replaced";
    EXPECT_EQ(FilesStartingWith(dir, "TOLVANE.mdb."), std::vector<std::string>{});
    EXPECT_EQ(FilesStartingWith(dir, "TOLVANE-before-restore-"), std::vector<std::string>{});

    // Ended in the middle of its start-up writes, the program may have left a journal
    // that the restore refuses to play into the backup; opening the database once
    // settles it, as the refusal's text says.
    const bool journal = std::filesystem::exists(dir + "/TOLVANE.mdb-journal");
    if (journal) {
        AdminRun refusedForJournal = RunAdmin({"restore", "--db", dir, backup});
        EXPECT_EQ(refusedForJournal.exitCode, 1);
        EXPECT_NE(refusedForJournal.err.find("-journal is there"), std::string::npos)
            << refusedForJournal.err;
    }
    Connect();
    EXPECT_GT(QueryOne("SELECT COUNT(*) FROM NORMER_ZADOV"), 0);
    Disconnect();
    AdminRun restored = RunAdmin({"restore", "--db", dir, backup});
    EXPECT_EQ(restored.exitCode, 0) << restored.err;
}

// On a server: an archive restored into an empty database; a database holding the
// tables only with --force, which replaces them in one transaction; a connection
// still open on it refuses the restore.
TEST_F(AdminTest, ServerRestoreIntoAnEmptyDatabaseOrReplacingWithForce)
{
    const char* host = std::getenv("TOLVANE_TEST_PG_HOST");
    const char* port = std::getenv("TOLVANE_TEST_PG_PORT");
    const char* user = std::getenv("TOLVANE_TEST_PG_USER");
    if (host == nullptr || port == nullptr || user == nullptr) {
        GTEST_SKIP() << "no test PostgreSQL server (scripts/test starts one)";
    }
    const std::string name = "tolvane_restore_" + std::to_string(getpid());
    const std::string empty = name + "_empty";
    const std::string server = std::string("DRIVER=PostgreSQL Unicode;Servername=") + host +
                               ";Port=" + port + ";UID=" + user + ";CommLog=0;Debug=0;Database=";
    ASSERT_TRUE(DoConnectDB((server + "postgres").c_str()));
    ASSERT_TRUE(DoRunChange(("CREATE DATABASE " + name).c_str(), nullptr, 0));
    ASSERT_TRUE(DoRunChange(("CREATE DATABASE " + empty).c_str(), nullptr, 0));
    DoDisconnectDB();
    auto settingsFor = [&](const std::string& folder, const std::string& database) {
        std::filesystem::create_directories(folder);
        auto encipher = [](const std::string& value) {
            AdminRun run =
                RunAdmin({"encipher", "--key1", "4242", "--key2", "77", "--stdin"}, value + "\n");
            return run.out.substr(0, run.out.find('\n'));
        };
        WriteWholeFile(folder + "/tolvane-db.conf",
                       std::string("driver = postgresql\nserver = ") + host + "\nport = " + port +
                           "\ndatabase = " + database + "\nuser = " + encipher(user) +
                           "\npassword = " + encipher("x") + "\nkey1 = 4242\nkey2 = 77\n");
    };
    const std::string ws = dir + "/ws", other = dir + "/other";
    settingsFor(ws, name);
    settingsFor(other, empty);
    ASSERT_EQ(RunAdmin({"create-db", "--user", "anna", "--stdin", ws}, "sikker9\n").exitCode, 0);
    ASSERT_TRUE(DoOpenDatabase(ws.c_str()));
    StorePersons({"Åse", "Bjørn"});
    DoDisconnectDB();
    const std::string archive = dir + "/kopi.dump";
    ASSERT_EQ(RunAdmin({"backup", "--db", ws, archive}).exitCode, 0);
    ASSERT_TRUE(DoOpenDatabase(ws.c_str()));
    const std::string atBackup = Contents();
    StorePersons({"Carl"});
    ASSERT_TRUE(DoDeletePerson(1));
    const std::string changed = Contents();
    DoDisconnectDB();

    // Into the empty database: nothing to keep, every row there.
    AdminRun into = RunAdmin({"restore", "--db", other, archive});
    ASSERT_EQ(into.exitCode, 0) << into.err;
    EXPECT_EQ(into.out, "");
    ASSERT_TRUE(DoOpenDatabase(other.c_str()));
    int logRows = QueryOne("SELECT COUNT(*) FROM ACCESSLOG");
    EXPECT_EQ(LogAfter(logRows - 1), "restore\tkopi.dump\n");
    EXPECT_EQ(Contents(), atBackup);
    // The restored tables have planner statistics (an archive holds none).
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM pg_stat_user_tables WHERE relname IN "
                       "('personaldata', 'pasecdata') AND last_analyze IS NOT NULL"),
              2);
    DoDisconnectDB();

    // A database with the tables: refused without --force, and while a connection is open.
    AdminRun unforced = RunAdmin({"restore", "--db", ws, archive});
    EXPECT_EQ(unforced.exitCode, 1);
    EXPECT_NE(unforced.err.find("--force"), std::string::npos) << unforced.err;
    ASSERT_TRUE(DoOpenDatabase(ws.c_str()));
    AdminRun busy = RunAdmin({"restore", "--db", ws, "--force", archive});
    EXPECT_EQ(busy.exitCode, 1);
    EXPECT_NE(busy.err.find("open in TOLVANE"), std::string::npos) << busy.err;
    EXPECT_EQ(Contents(), changed);
    DoDisconnectDB();

    AdminRun forced = RunAdmin({"restore", "--db", ws, "--force", archive});
    ASSERT_EQ(forced.exitCode, 0) << forced.err;
    const std::string kept = forced.out.substr(0, forced.out.find('\n'));
    EXPECT_EQ(ModeOf(kept), 0600u) << kept;
    EXPECT_EQ(ReadWholeFile(kept).compare(0, 5, "PGDMP"), 0);
    ASSERT_TRUE(DoOpenDatabase(ws.c_str()));
    logRows = QueryOne("SELECT COUNT(*) FROM ACCESSLOG");
    EXPECT_EQ(LogAfter(logRows - 1), "restore\tkopi.dump\n");
    EXPECT_EQ(Contents(), atBackup);
    DoDisconnectDB();

    ASSERT_TRUE(DoConnectDB((server + "postgres").c_str()));
    EXPECT_TRUE(DoRunChange(("DROP DATABASE " + name).c_str(), nullptr, 0));
    EXPECT_TRUE(DoRunChange(("DROP DATABASE " + empty).c_str(), nullptr, 0));
    DoDisconnectDB();
}

} // namespace
