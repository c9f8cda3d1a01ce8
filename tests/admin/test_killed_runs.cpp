// Files that carry patient data out, under kill -9 at random moments and on a full file
// system: the target is absent, the earlier file or the whole new one; nothing holds the
// password; no pg_dump outlives its tolvane-admin; the next good run leaves nothing over.
#include "tests/admin/admin_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <thread>

#include "database/connection.h"
#include "database/statement.h"
#include "platform/durable.h"
#include "tests/common/pg_test_server.h"
#include "tests/common/temp_dir.h"

namespace
{

constexpr int kResults = 2000;
constexpr int kTrials = 10;
// The database password of the server settings: it must never lie in a file.
const char kPassword[] = "Drept:Passord9";

// Adds kResults completed results in one transaction, on either driver.
void AddResults()
{
    ASSERT_TRUE(DoBeginTransaction());
    const std::string answers = "0" + std::string(90, '2');
    // The change begins with its verb: a statement beginning with WITH is sent by the
    // server setting's cursor fetch as a query.
    const std::string numbers = " WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                                "n WHERE i < " +
                                std::to_string(kResults) + ") ";
    const int ok =
        DoRunChange(("INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE)" + numbers +
                     "SELECT i, 'Person', 'ID', 1 + i % 2, 40 FROM n")
                        .c_str(),
                    nullptr, 0) &&
        DoRunChange(("INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, QUESTIONNUMBER, "
                     "MODE)" +
                     numbers + "SELECT i, '" + answers + "', '2024-03-06', 90, 9 FROM n")
                        .c_str(),
                    nullptr, 0);
    ASSERT_TRUE(DoEndTransaction(ok) && ok);
}

// Starts tolvane-admin with `args`, its output to /dev/null.
pid_t StartAdmin(const std::vector<std::string>& args)
{
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv = AdminArgv(args);
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(TOLVANE_ADMIN, argv.data());
        _exit(127);
    }
    return pid;
}

std::vector<std::string> Names(const std::string& dir)
{
    std::vector<std::string> names;
    DIR* d = opendir(dir.c_str());
    while (d != nullptr) {
        const dirent* e = readdir(d);
        if (e == nullptr) {
            break;
        }
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) {
            names.push_back(e->d_name);
        }
    }
    if (d != nullptr) {
        closedir(d);
    }
    return names;
}

// The temporary files and folders of durable writes in `dir`.
std::vector<std::string> Leftovers(const std::string& dir)
{
    std::vector<std::string> found;
    for (const std::string& name : Names(dir)) {
        if (name.rfind(kDurablePrefix, 0) == 0) {
            found.push_back(name);
        }
    }
    return found;
}

// The files below `dir` (to a depth of two) whose bytes hold `secret`.
std::vector<std::string> FilesHolding(const std::string& dir, const std::string& secret,
                                      int depth = 2)
{
    std::vector<std::string> found;
    for (const std::string& name : Names(dir)) {
        const std::string path = dir + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            continue;
        }
        if (S_ISDIR(st.st_mode) && depth > 0) {
            for (const std::string& inner : FilesHolding(path, secret, depth - 1)) {
                found.push_back(inner);
            }
        } else if (S_ISREG(st.st_mode) && ReadWholeFile(path).find(secret) != std::string::npos) {
            found.push_back(path);
        }
    }
    return found;
}

// Processes whose command line names `text` (a pg_dump writing into the test folder).
int ProcessesNaming(const std::string& text)
{
    int count = 0;
    for (const std::string& pid : Names("/proc")) {
        if (pid.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::string cmdline = ReadWholeFile("/proc/" + pid + "/cmdline");
        for (char& c : cmdline) {
            c = c == '\0' ? ' ' : c;
        }
        count += cmdline.find(text) != std::string::npos &&
                 cmdline.find(TOLVANE_ADMIN) == std::string::npos;
    }
    return count;
}

// What a target may be after a killed run.
enum class Seen { Absent, Old, Complete, Broken };

class KilledRunTest : public AdminTest
{
  protected:
    std::mt19937 random{(unsigned)std::chrono::steady_clock::now().time_since_epoch().count()};

    // A server database with the settings file in `dir`, kResults results in it, the
    // password enciphered in the file. False (after a skip or failure) without a server.
    bool MakeServerDatabase()
    {
        const char* host = std::getenv("TOLVANE_TEST_PG_HOST");
        const char* port = std::getenv("TOLVANE_TEST_PG_PORT");
        const char* user = std::getenv("TOLVANE_TEST_PG_USER");
        const std::string name =
            "tolvane_killed_" + std::to_string(getpid()) + "_" + std::to_string(++databases_);
        const std::string server = std::string("DRIVER=PostgreSQL Unicode;Servername=") + host +
                                   ";Port=" + port + ";UID=" + user + ";Database=postgres";
        EXPECT_TRUE(DoConnectDB(server.c_str()));
        EXPECT_TRUE(DoRunChange(("CREATE DATABASE " + name).c_str(), nullptr, 0));
        DoDisconnectDB();
        auto encipher = [](const std::string& value) {
            AdminRun run =
                RunAdmin({"encipher", "--key1", "4242", "--key2", "77", "--stdin"}, value + "\n");
            return run.out.substr(0, run.out.find('\n'));
        };
        WriteWholeFile(dir + "/tolvane-db.conf",
                       std::string("driver = postgresql\nserver = ") + host + "\nport = " + port +
                           "\ndatabase = " + name + "\nuser = " + encipher(user) +
                           "\npassword = " + encipher(kPassword) + "\nkey1 = 4242\nkey2 = 77\n");
        chmod((dir + "/tolvane-db.conf").c_str(), 0600);
        AdminRun made = RunAdmin({"create-db", dir});
        EXPECT_EQ(made.exitCode, 0) << made.err;
        EXPECT_TRUE(DoOpenDatabase(dir.c_str()));
        AddResults();
        DoDisconnectDB();
        return !HasFailure();
    }

    // A timed good run of `args` into `target`; its duration, and the target's bytes in
    // `complete`.
    double GoodRun(const std::vector<std::string>& args, const std::string& target,
                   std::string* complete)
    {
        const auto start = std::chrono::steady_clock::now();
        AdminRun run = RunAdmin(args);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(run.exitCode, 0) << run.err;
        *complete = ReadWholeFile(target);
        return seconds;
    }

    // kTrials runs of `args`, each killed at a random moment of its duration. Before each
    // the target is removed, or holds `old` when that is not empty. `classify` tells what
    // the target is afterwards; only Absent (without `old`), Old and Complete may be seen.
    // Then one good run leaves no temporary file, and nothing holds the password.
    void KillTrials(const std::vector<std::string>& args, const std::string& target,
                    const std::string& old, const std::function<Seen(const std::string&)>& classify,
                    bool sameSize = true)
    {
        std::string complete;
        const double seconds = GoodRun(args, target, &complete);
        ASSERT_EQ(classify(complete), Seen::Complete);
        // Copies of the database grow with the access log's row of each run.
        int killed = 0;
        for (int trial = 0; trial < kTrials; ++trial) {
            if (old.empty()) {
                unlink(target.c_str());
            } else {
                WriteWholeFile(target, old);
            }
            const pid_t pid = StartAdmin(args);
            ASSERT_GT(pid, 0);
            std::uniform_real_distribution<double> moment(0.0, seconds);
            const double wait = moment(random);
            std::this_thread::sleep_for(std::chrono::duration<double>(wait));
            killed += kill(pid, SIGKILL) == 0;
            int status = 0;
            waitpid(pid, &status, 0);
            SCOPED_TRACE("trial " + std::to_string(trial) + ", killed after " +
                         std::to_string(wait) + " s");
            const std::string now = ReadWholeFile(target);
            const bool exists = access(target.c_str(), F_OK) == 0;
            Seen seen = !exists ? Seen::Absent : now == old ? Seen::Old : classify(now);
            if (seen == Seen::Complete && sameSize && now.size() != complete.size()) {
                seen = Seen::Broken;
            }
            EXPECT_TRUE(seen == Seen::Complete || (seen == Seen::Absent && old.empty()) ||
                        (seen == Seen::Old && !old.empty()))
                << "target holds " << now.size() << " bytes";
            // A started pg_dump or pg_restore ends with its tolvane-admin.
            int stray = ProcessesNaming(dir + "/");
            for (int wait = 0; stray > 0 && wait < 100; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                stray = ProcessesNaming(dir + "/");
            }
            EXPECT_EQ(stray, 0);
        }
        EXPECT_GT(killed, 0);
        EXPECT_EQ(FilesHolding(dir, kPassword), std::vector<std::string>{});
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime != nullptr) {
            EXPECT_EQ(FilesHolding(runtime, kPassword), std::vector<std::string>{});
        }
        unlink(target.c_str());
        std::string again;
        GoodRun(args, target, &again);
        EXPECT_EQ(classify(again), Seen::Complete);
        EXPECT_EQ(Leftovers(dir), std::vector<std::string>{});
    }

    int databases_ = 0;
};

// What a target holds when the run was whole: its size is also that of the good run's.
// An export holds its header and one line per result.
Seen ExportSeen(const std::string& bytes)
{
    size_t lines = 0;
    for (size_t at = 0; (at = bytes.find("\r\n", at)) != std::string::npos; at += 2) {
        ++lines;
    }
    return bytes.rfind("NID\t", 0) == 0 && lines == kResults + 1 &&
                   bytes.compare(bytes.size() - 2, 2, "\r\n") == 0
               ? Seen::Complete
               : Seen::Broken;
}

// A backup is a database file or a custom-format archive.
Seen BackupSeen(const std::string& bytes)
{
    return bytes.rfind("SQLite format 3", 0) == 0 || bytes.rfind("PGDMP", 0) == 0 ? Seen::Complete
                                                                                  : Seen::Broken;
}

Seen PdfSeen(const std::string& bytes)
{
    return bytes.rfind("%PDF", 0) == 0 &&
                   bytes.find("%%EOF", bytes.size() - 32) != std::string::npos
               ? Seen::Complete
               : Seen::Broken;
}

TEST_F(KilledRunTest, ExportAndForcedExportOnSQLite)
{
    CreateDatabase();
    Connect();
    AddResults();
    Disconnect();
    const std::string target = dir + "/export.txt";
    KillTrials({"export", "--db", dir, target}, target, "", ExportSeen);
    KillTrials({"export", "--force", "--db", dir, target}, target, "the earlier export\r\n",
               ExportSeen);
}

TEST_F(KilledRunTest, ExportAndBackupOnPostgreSQL)
{
    NEED_PG_TEST_SERVER();
    ASSERT_TRUE(MakeServerDatabase());
    const std::string exported = dir + "/export.txt";
    KillTrials({"export", "--force", "--db", dir, exported}, exported, "the earlier export\r\n",
               ExportSeen);
    const std::string backup = dir + "/TOLVANE_backup.mdb";
    KillTrials({"backup", "--force", "--db", dir, backup}, backup, "the earlier backup", BackupSeen,
               false);
}

TEST_F(KilledRunTest, BackupAndPrintOnSQLite)
{
    CreateDatabase();
    Connect();
    AddResults();
    Disconnect();
    const std::string backup = dir + "/TOLVANE_backup.mdb";
    KillTrials({"backup", "--force", "--db", dir, backup}, backup, "the earlier backup", BackupSeen,
               false);
    const std::string pdf = dir + "/person.pdf";
    KillTrials({"print", "--db", dir, "7", "--pdf", pdf}, pdf, "the earlier printout", PdfSeen);
}

// On a file system that fills up, export, backup and print fail with exit 1 and leave
// the earlier file as it was, and nothing beside it. The small file system is a tmpfs
// in a mount namespace of the command's own.
TEST_F(KilledRunTest, FullFileSystemLeavesTheEarlierFile)
{
    CreateDatabase();
    Connect();
    AddResults();
    Disconnect();
    const std::string full = dir + "/full";
    ASSERT_EQ(mkdir(full.c_str(), 0700), 0);
    // The script runs in a mount namespace of its own: $1 the folder to mount the small
    // file system on, $2 tolvane-admin, the rest the command; it prints the exit code,
    // the target's bytes and what the folder holds.
    const std::string script = dir + "/full.sh";
    WriteWholeFile(script, "dir=$1; admin=$2; shift 2\n"
                           "mount -t tmpfs -o size=16k tmpfs \"$dir\" || exit 99\n"
                           "[ \"$1\" = probe ] && exit 0\n"
                           "printf old > \"$dir/out\"\n"
                           "\"$admin\" \"$@\" \"$dir/out\" >/dev/null 2>&1\n"
                           "echo \"exit $?\"; cat \"$dir/out\"; echo; ls -A \"$dir\"\n");
    const std::vector<std::string> unshare =
        geteuid() == 0 ? std::vector<std::string>{"-m"} : std::vector<std::string>{"-r", "-m"};
    auto inNamespace = [&](const std::vector<std::string>& command) {
        std::vector<std::string> args = unshare;
        for (const std::string& a : {std::string("sh"), script, full, std::string(TOLVANE_ADMIN)}) {
            args.push_back(a);
        }
        args.insert(args.end(), command.begin(), command.end());
        return RunProgram("/usr/bin/unshare", args);
    };
    if (inNamespace({"probe"}).exitCode != 0) {
        GTEST_SKIP() << "SKIPPED: no tmpfs can be mounted in a private mount namespace here "
                        "(unshare and mount failed)";
    }
    const struct {
        const char* what;
        std::vector<std::string> command;
    } cases[] = {
        {"export", {"export", "--force", "--db", dir}},
        {"backup", {"backup", "--force", "--db", dir}},
        {"print", {"print", "--db", dir, "7", "--pdf"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        AdminRun run = inNamespace(c.command);
        EXPECT_EQ(run.out, "exit 1\nold\nout\n") << run.err;
    }
}

} // namespace
