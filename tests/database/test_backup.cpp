// The SQLite backup: a private copy that opens and holds every committed row, also while
// another process is storing; failures show the system's text and leave the target and
// the database as they were, with nothing half-written beside them.
#include "db_fixture.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "database/accesslog.h"
#include "database/backup.h"
#include "database/connection.h"
#include "database/fault.h"
#include "database/records.h"
#include "database/settings.h"
#include "platform/seam_script.h"
#include "tests/common/fault_sweep.h"

namespace
{

class BackupTest : public DbTest
{
  protected:
    int Backup(const std::string& target)
    {
        DbSettings settings = {};
        settings.kind = kDBKindSQLite;
        snprintf(settings.file, sizeof settings.file, "%s", file_.c_str());
        return DoBackupDatabase(&settings, target.c_str());
    }
    void Store(const char* name)
    {
        PersonRecord p = {};
        snprintf(p.NAME, sizeof p.NAME, "%s", name);
        p.SEX = 2;
        ResultRecord r = {};
        memset(r.answers, '2', 91);
        ASSERT_TRUE(DoStoreNewResult(&p, &r));
    }
    // The persons, results and counter of the SQLite file at `path`, read through a
    // connection of its own; the test's connection is opened again afterwards.
    std::vector<int> CountsIn(const std::string& path)
    {
        char connect[1024];
        EXPECT_TRUE(DoSQLiteConnectString(path.c_str(), 0, connect, sizeof connect));
        DoDisconnectDB();
        std::vector<int> counts;
        if (DoConnectDB(connect)) {
            counts = {QueryInt("SELECT COUNT(*) FROM PERSONALDATA"),
                      QueryInt("SELECT COUNT(*) FROM PASECDATA"),
                      QueryInt("SELECT IDNOW FROM IDCOUNTER")};
        }
        Reconnect();
        return counts;
    }
    // Connects the test to the SQLite file at `path` instead of the test database.
    void ConnectTo(const std::string& path)
    {
        char connect[1024];
        ASSERT_TRUE(DoSQLiteConnectString(path.c_str(), 0, connect, sizeof connect));
        ASSERT_TRUE(DoConnectDB(connect));
    }
    static std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Gives the test database its log and one stored result and backs it up to `target`;
    // returns the backup's bytes.
    std::string EarlierBackup(const std::string& target)
    {
        DoEnsureAccessLog("no log", "old log");
        Store("Åse");
        EXPECT_EQ(Backup(target), 1);
        return Bytes(target);
    }
    std::vector<std::string> FilesInDir()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_P(BackupTest, CopyOpensWithEveryRowAndIsTheUsersOnly)
{
    Store("Åse");
    Store("Bjørn");
    const std::string target = dir_ + "/TOLVANE_backup.mdb";
    ASSERT_EQ(Backup(target), 1);
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
    struct stat st;
    ASSERT_EQ(stat(target.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"TOLVANE.mdb", "TOLVANE_backup.mdb"}));
    EXPECT_EQ(CountsIn(target), (std::vector<int>{2, 2, 2}));

    // A second backup replaces the first whole.
    Store("Carl");
    ASSERT_EQ(Backup(target), 1);
    EXPECT_EQ(CountsIn(target), (std::vector<int>{3, 3, 3}));
}

// Each failure: the system's text in the "Error" box without owner; the database goes
// on and nothing is left beside the target. Only a regular file is replaced: a pipe, a
// folder or a link (dangling or not) stays as it is.
TEST_P(BackupTest, FailuresShowTheSystemsTextAndLeaveNothing)
{
    DoEnsureAccessLog("no log", "old log");
    Store("Åse");
    std::filesystem::create_directory(dir_ + "/folder");
    ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0600), 0);
    ASSERT_EQ(symlink("TOLVANE.mdb", (dir_ + "/link").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.mdb", (dir_ + "/dangling").c_str()), 0);
    const char* const kLinkText = "It is a symbolic link, not a file; choose the file itself.";
    struct Case {
        std::string target;
        const char* text;
    };
    const Case cases[] = {
        {file_, "Device or resource busy"},
        {dir_ + "/missing/TOLVANE_backup.mdb", "No such file or directory"},
        {dir_ + "/folder", "Is a directory"},
        {dir_ + "/pipe", "It is a pipe, device or socket, not a file."},
        {dir_ + "/link", kLinkText},
        {dir_ + "/dangling", kLinkText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        EXPECT_EQ(Backup(c.target), 0);
        EXPECT_EQ(TakeShown(), std::vector<std::string>{c.text});
        const MessageBoxRecord& box = ScriptedMessageBoxes().back();
        EXPECT_EQ(box.caption, "Error");
        EXPECT_EQ(box.owner, nullptr);
        EXPECT_EQ(MessageBoxIcon(box.type), MB_ICONINFORMATION);
        EXPECT_EQ(FilesInDir(),
                  (std::vector<std::string>{"TOLVANE.mdb", "dangling", "folder", "link", "pipe"}));
        EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/folder"));
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 1);
    }
    // Each failed backup is one row marked failed; none reads as done.
    const int failures = (int)(sizeof cases / sizeof cases[0]);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG WHERE ACTION = 'backup' AND SUCCEEDED = 0"),
              failures);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG WHERE ACTION = 'backup'"), failures);
    Store("Bjørn");
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 2);
}

// A copy that fails the read-back is refused, whatever the check finds: damage that
// VACUUM INTO carries into the copy unseen (a NULL in a NOT NULL column: only the
// integrity check reads it), a table the copy lacks, or the check's own statement
// failing. The earlier backup stays byte for byte with nothing beside it, the log row
// says failed, and the connection commits at the synchronous level it had before.
TEST_P(BackupTest, ACopyThatFailsTheCheckIsRefusedAndTheEarlierBackupKept)
{
    const std::string target = dir_ + "/TOLVANE_backup.mdb";
    const std::string earlier = EarlierBackup(target);
    const std::string damaged = dir_ + "/damaged.mdb";
    const char* const kNullInNotNull[] = {
        "PRAGMA writable_schema = ON",
        "UPDATE sqlite_master SET sql = replace(sql, 'OTHERTEXT VARCHAR(50)', 'OTHERTEXT "
        "VARCHAR(50) NOT NULL') WHERE name = 'PASECDATA'",
        "PRAGMA writable_schema = OFF"};
    const char* const kTableMissing[] = {"DROP TABLE NORMER"};
    struct Case {
        const char* what;
        const char* const* damage;
        size_t steps;
        const char* failing; // a statement of the check made to fail
        const char* text;    // the message; null: the driver's
    };
    const Case cases[] = {
        {"NULL in a NOT NULL column", kNullInNotNull, 3, nullptr,
         "NULL value in PASECDATA.OTHERTEXT"},
        {"a table missing", kTableMissing, 1, nullptr,
         "The copy does not hold every table of the database."},
        {"the check failing", nullptr, 0, "quick_check", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DoDisconnectDB();
        std::filesystem::copy_file(file_, damaged,
                                   std::filesystem::copy_options::overwrite_existing);
        ConnectTo(damaged);
        for (size_t i = 0; i < c.steps; ++i) {
            Exec(c.damage[i]);
        }
        // A new connection reads the damaged schema, as the next run would.
        DoDisconnectDB();
        ConnectTo(damaged);
        const int level = QueryInt("PRAGMA synchronous");
        ASSERT_GT(level, 0);
        DoSetDBFault(0, c.failing);
        EXPECT_EQ(Backup(target), 0);
        DoClearDBFault();
        const std::vector<std::string> shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        if (c.text != nullptr) {
            EXPECT_EQ(shown[0], c.text);
        }
        EXPECT_EQ(Bytes(target), earlier);
        EXPECT_EQ(FilesInDir(),
                  (std::vector<std::string>{"TOLVANE.mdb", "TOLVANE_backup.mdb", "damaged.mdb"}));
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG WHERE ACTION = 'backup' AND "
                           "SUCCEEDED = 0"),
                  1);
        EXPECT_EQ(QueryInt("PRAGMA synchronous"), level);
    }
    Reconnect();
}

// With each database call of the backup failing in turn, the backup fails with one
// message and the earlier backup whole, or it is done (a failure of its log row alone
// leaves it done); nothing is left beside the target, and the connection always ends at
// the synchronous level it had, so later stores are synced as before.
TEST_P(BackupTest, EveryFailingCallKeepsTheEarlierBackupAndTheConnectionsSyncs)
{
    const std::string target = dir_ + "/TOLVANE_backup.mdb";
    const std::string earlier = EarlierBackup(target);
    Store("Bjørn");
    const int level = QueryInt("PRAGMA synchronous");
    ASSERT_GT(level, 0);
    for (int i = 0; i < 200; ++i) {
        ScriptMessageBox(IDOK);
    }
    size_t shown = 0;
    int done = -1;
    FaultSweep sweep;
    sweep.run = [&] {
        ArmDBFault();
        done = Backup(target);
        shown += TakeShown().size();
    };
    sweep.messages = [&] { return shown; };
    sweep.succeeded = [&] { return done == 1; };
    sweep.check = [&](bool failed) {
        EXPECT_EQ(done, failed ? 0 : 1);
        EXPECT_EQ(FilesInDir(), (std::vector<std::string>{"TOLVANE.mdb", "TOLVANE_backup.mdb"}));
        EXPECT_EQ(QueryInt("PRAGMA synchronous"), level);
        if (failed) {
            EXPECT_EQ(Bytes(target), earlier);
        } else {
            EXPECT_EQ(CountsIn(target), (std::vector<int>{2, 2, 2}));
        }
    };
    EXPECT_GE(RunFaultSweep(sweep), 5);
}

// Backups taken while another process stores results: each holds at least every row
// committed before it began, and persons, results and the counter always agree, as
// they do after every whole store.
TEST_P(BackupTest, BackupsWhileAnotherProcessStoresAreConsistent)
{
    const int stores = 600;
    std::string command = std::string(TOLVANE_DB_HELPER) + " store " + std::to_string(stores) +
                          " '" + connect_ + "' paced";
    FILE* helper = popen(command.c_str(), "r");
    ASSERT_NE(helper, nullptr);
    // Backups from the first stored result until the last, a few milliseconds apart.
    for (int wait = 0; wait < 1000 && QueryInt("SELECT COUNT(*) FROM PASECDATA") <= 0; ++wait) {
        usleep(10000);
    }
    std::vector<std::pair<std::string, int>> copies;
    for (int i = 0; i < 40; ++i) {
        const int before = QueryInt("SELECT COUNT(*) FROM PASECDATA");
        if (before >= stores) {
            break;
        }
        usleep(5000);
        const std::string target = dir_ + "/copy" + std::to_string(i) + ".mdb";
        ASSERT_EQ(Backup(target), 1) << TakeShown().size();
        copies.push_back({target, before});
    }
    std::string out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, helper)) > 0) {
        out.append(buffer, n);
    }
    const int rc = pclose(helper);
    ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << out;
    int during = 0; // copies taken while the helper was storing
    for (const auto& copy : copies) {
        SCOPED_TRACE(copy.first);
        std::vector<int> counts = CountsIn(copy.first);
        ASSERT_EQ(counts.size(), 3u);
        EXPECT_GE(counts[0], copy.second);
        EXPECT_EQ(counts[1], counts[0]);
        EXPECT_EQ(counts[2], counts[0]);
        during += counts[0] > 0 && counts[0] < stores;
    }
    EXPECT_GT(during, 0) << "the backups ran while the helper stored";
    const std::string last = dir_ + "/last.mdb";
    ASSERT_EQ(Backup(last), 1);
    EXPECT_EQ(CountsIn(last), (std::vector<int>{stores, stores, stores}));
}

INSTANTIATE_TEST_SUITE_P(Drivers, BackupTest, testing::Values(Driver::SQLite), DriverName);

} // namespace
