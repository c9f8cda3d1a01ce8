// Opening the database: the settings file with enciphered credentials on both drivers,
// the driver registration copy, and an SQLite file that is missing, read-only or locked
// by another process.
#include "db_fixture.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <chrono>
#include <fstream>
#include <sstream>
#include <filesystem>
#include <functional>
#include <set>
#include <thread>

#include "database/connection.h"
#include "database/records.h"
#include "database/settings.h"
#include "support/cipher.h"
#include "tests/common/scoped_env.h"

// The settings-file form of `plain` for the support library's DoDeCryptStr.
static std::string Encipher(const std::string& plain, int32_t key1, int32_t key2)
{
    uint16_t check = CipherCheck(key1, key2, (const unsigned char*)plain.data(), plain.size());
    std::string bytes;
    bytes += (char)(check >> 8);
    bytes += (char)(check & 0xFF);
    bytes += plain;
    std::string out;
    for (size_t j = 0; j < bytes.size(); ++j) {
        char hex[3];
        snprintf(hex, sizeof hex, "%02X",
                 (unsigned char)bytes[j] ^ CipherStreamByte(key1, key2, j));
        out += hex;
    }
    return out;
}

static std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

static void WriteFile(const std::string& path, const std::string& text)
{
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);
}

// The settings of the test database, with `user` enciphered under the two keys.
static std::string SettingsText(Driver driver, const std::string& user, int32_t key1, int32_t key2,
                                const char* pgName)
{
    if (driver == Driver::SQLite) {
        return "# the embedded database\ndriver = sqlite\nfile = TOLVANE.mdb\nlock-timeout = 300\n";
    }
    return std::string("driver = postgresql\nserver = ") + getenv("TOLVANE_TEST_PG_HOST") +
           "\nport = " + getenv("TOLVANE_TEST_PG_PORT") + "\ndatabase = " + pgName +
           "\nuser = " + Encipher(user, key1, key2) +
           "\npassword = " + Encipher("ikke;brukt", key1, key2) +
           "\nkey1 = " + std::to_string(key1) + "\nkey2 = " + std::to_string(key2) + "\n";
}

TEST_P(DbTest, OpensFromSettingsFile)
{
    const char* user = getenv("TOLVANE_TEST_PG_USER");
    WriteFile(dir_ + "/tolvane-db.conf",
              SettingsText(GetParam(), user ? user : "", 1234567, -7654321, pgName_.c_str()));
    DoDisconnectDB();
    ASSERT_EQ(DoOpenDatabase(dir_.c_str()), 1);
    EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), 0);
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}

// Settings that cannot be used fail with one message that names the problem and never
// shows a credential.
TEST_P(DbTest, BadSettingsFailWithoutShowingSecrets)
{
    const std::string secretUser = "tolvane_hemmelig";
    struct Case {
        std::string text;
        const char* shows; // part of the message
    };
    std::vector<Case> cases = {
        {"driver = oracle\n", "line 1"},
        {"driver = sqlite\ncolour = blue\n", "line 2"},
        {"driver = sqlite\nlock-timeout = soon\n", "line 2"},
        {"driver = postgresql\nserver = /tmp\n", "required"},
        {"driver = postgresql\nodbc-driver = /tmp/evil.so\n", "not a library path"},
        {std::string(70000, '#'), "larger"},
    };
    if (GetParam() == Driver::PostgreSQL) {
        // Keys that do not match the enciphered user, and a user the server does not know.
        std::string wrongKeys = SettingsText(GetParam(), secretUser, 1, 2, pgName_.c_str());
        wrongKeys.replace(wrongKeys.find("key1 = 1\n"), 9, "key1 = 3\n");
        cases.push_back({wrongKeys, "deciphered"});
        cases.push_back({SettingsText(GetParam(), secretUser, 1, 2, pgName_.c_str()), "***"});
    }
    DoDisconnectDB();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        WriteFile(dir_ + "/tolvane-db.conf", c.text);
        EXPECT_EQ(DoOpenDatabase(dir_.c_str()), 0);
        std::vector<std::string> shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(c.shows), std::string::npos) << shown[0];
        EXPECT_EQ(shown[0].find(secretUser), std::string::npos) << shown[0];
        EXPECT_EQ(shown[0].find("ikke;brukt"), std::string::npos) << shown[0];
    }
}

// A settings file that someone else may change, or that cannot be read, is a failure
// with its message within a second: never a silent switch to the local database file.
TEST_P(DbTest, UnsafeOrUnreadableSettingsFileIsRefused)
{
    DoDisconnectDB();
    const std::string path = dir_ + "/tolvane-db.conf";
    const std::string sqlite = "driver = sqlite\n";
    const struct {
        const char* what;
        std::function<void()> make;
        const char* shows;
    } cases[] = {
        {"writable by others", [&] { WriteFile(path, sqlite), chmod(path.c_str(), 0666); },
         "writable by you alone"},
        {"writable by the group", [&] { WriteFile(path, sqlite), chmod(path.c_str(), 0620); },
         "writable by you alone"},
        {"another user's",
         [&] { WriteFile(path, sqlite), (void)!chown(path.c_str(), 65534, 65534); },
         "belong to you"},
        {"a pipe", [&] { mkfifo(path.c_str(), 0600); }, "not a regular file"},
        {"a folder", [&] { mkdir(path.c_str(), 0700); }, "not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(DoOpenDatabase(dir_.c_str()), 0);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        std::vector<std::string> shown = TakeShown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(c.shows), std::string::npos) << shown[0];
        std::filesystem::remove(path);
    }
}

// Runs the helper's store with the driver registration in `registration` (empty: the
// one installed) and expects no new file of it in the temporary directories or in
// `startDir`.
static void ExpectNoLogFilesOfHelper(const std::string& connect, const std::string& startDir,
                                     const std::string& registration)
{
    auto listing = [](const std::string& dir) {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            names.insert(entry.path().filename().string());
        }
        return names;
    };
    const char* tmp = getenv("TMPDIR");
    const std::vector<std::string> shared = {"/tmp", tmp ? tmp : "/tmp", startDir};
    std::vector<std::set<std::string>> before;
    for (const std::string& dir : shared) {
        before.push_back(listing(dir));
    }
    const char* previous = getenv("ODBCSYSINI");
    const std::string kept = previous != nullptr ? previous : "";
    if (!registration.empty()) {
        setenv("ODBCSYSINI", registration.c_str(), 1);
    }
    int status = 0;
    const std::string out = RunHelper({"store", "1", connect}, &status);
    if (previous != nullptr) {
        setenv("ODBCSYSINI", kept.c_str(), 1);
    } else {
        unsetenv("ODBCSYSINI");
    }
    ASSERT_EQ(status, 0) << out;
    for (size_t i = 0; i < shared.size(); ++i) {
        for (const std::string& name : listing(shared[i])) {
            // Other programs may come and go in /tmp meanwhile; the helper's are ours.
            bool ours = (shared[i] == startDir && name.rfind("odbc", 0) != 0) ||
                        name.find("db_helper") != std::string::npos;
            EXPECT_FALSE(ours && before[i].count(name) == 0) << shared[i] << "/" << name;
        }
    }
}

// A process that connects, stores and disconnects leaves no driver log behind in a
// shared place: nothing new of it in the temporary directory or the start directory,
// with the installed registration and with pristine copies of the one the PostgreSQL
// driver's package registers (communication log on), also with its debug log on.
TEST_P(DbTest, DriverWritesNoLogFiles)
{
    std::vector<std::string> registrations = {""};
    if (GetParam() == Driver::PostgreSQL) {
        const std::string pristine = ReadFile("/usr/share/psqlodbc/odbcinst.ini.template");
        ASSERT_NE(pristine.find("CommLog\t\t= 1"), std::string::npos) << pristine;
        std::string debug = pristine;
        for (size_t at; (at = debug.find("Debug\t\t= 0")) != std::string::npos;) {
            debug.replace(at, 11, "Debug\t\t= 1");
        }
        for (const std::string& text : {pristine, debug}) {
            const std::string folder = dir_ + "/odbc" + std::to_string(registrations.size());
            std::filesystem::create_directory(folder);
            WriteFile(folder + "/odbcinst.ini", text);
            registrations.push_back(folder);
        }
    }
    for (const std::string& registration : registrations) {
        SCOPED_TRACE(registration.empty() ? "installed registration" : registration);
        ExpectNoLogFilesOfHelper(connect_, dir_, registration);
    }
}

class SQLiteFileTest : public DbTest
{
};

// The driver registration copy: the first start makes it, a later start uses it as it
// is (the same file, nothing written or synced), and a copy that is not exactly what the
// start would write (a log switched on at the same size, cut short, writable by the
// group) is written anew before the driver manager reads it. A link in its place is
// never used: the start refuses with its message.
TEST_P(SQLiteFileTest, RegistrationCopyIsUsedAgainOnlyWhenUnchanged)
{
    const std::string runtime = dir_ + "/run";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime.c_str());
    ScopedEnv registration("ODBCSYSINI", "/etc");
    auto start = [&](int* status) { return RunHelper({"store", "1", connect_}, status); };
    int status = 0;
    ASSERT_EQ((start(&status), status), 0);
    std::string copy;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(runtime)) {
        if (entry.path().filename() == "odbcinst.ini") {
            copy = entry.path().string();
        }
    }
    ASSERT_FALSE(copy.empty());
    const std::string made = ReadFile(copy);
    ASSERT_NE(made.find("CommLog=0\n"), std::string::npos) << made;
    struct stat first = {}, again = {};
    ASSERT_EQ(lstat(copy.c_str(), &first), 0);
    ASSERT_EQ((start(&status), status), 0);
    ASSERT_EQ(lstat(copy.c_str(), &again), 0);
    EXPECT_EQ(again.st_ino, first.st_ino) << "an unchanged copy is not written again";

    std::string logOn = made;
    logOn.replace(logOn.find("CommLog=0"), 9, "CommLog=1");
    const std::string same = dir_ + "/same.ini";
    struct Case {
        const char* what;
        std::function<void()> spoil;
        bool rewritten; // else refused
    };
    const Case cases[] = {
        {"a log switched on", [&] { WriteFile(copy, logOn); }, true},
        {"cut short", [&] { WriteFile(copy, made.substr(0, made.size() - 1)); }, true},
        {"writable by the group", [&] { chmod(copy.c_str(), 0620); }, true},
        {"a link to the same text",
         [&] {
             WriteFile(same, made);
             std::filesystem::remove(copy);
             std::filesystem::create_symlink(same, copy);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.spoil();
        const std::string out = start(&status);
        struct stat st = {};
        ASSERT_EQ(lstat(copy.c_str(), &st), 0);
        if (c.rewritten) {
            EXPECT_EQ(status, 0) << out;
            EXPECT_TRUE(S_ISREG(st.st_mode));
            EXPECT_EQ(st.st_mode & 0777, 0600u);
            EXPECT_EQ(ReadFile(copy), made);
        } else {
            EXPECT_EQ(status, 1) << out;
            EXPECT_NE(out.find("registration cannot be prepared"), std::string::npos) << out;
            EXPECT_TRUE(S_ISLNK(st.st_mode));
        }
    }
}

// No settings file and no "TOLVANE.mdb": the connect fails with the driver's message,
// and no empty database is left behind.
TEST_P(SQLiteFileTest, MissingFileFailsTheConnect)
{
    std::string empty = dir_ + "/empty";
    ASSERT_EQ(mkdir(empty.c_str(), 0700), 0);
    DoDisconnectDB();
    EXPECT_EQ(DoOpenDatabase(empty.c_str()), 0);
    std::vector<std::string> shown = TakeShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0], "");
    EXPECT_FALSE(std::filesystem::exists(empty + "/TOLVANE.mdb"));
}

// A read-only database file: storing fails with one driver message and keeps what was
// there; afterwards, writable again, everything is intact.
TEST_P(SQLiteFileTest, ReadOnlyFileKeepsItsData)
{
    PersonRecord p = {};
    ResultRecord r = {};
    strcpy(p.NAME, "Kari");
    ASSERT_EQ(DoStoreNewResult(&p, &r), 1);
    DoDisconnectDB();
    ASSERT_EQ(chmod(file_.c_str(), 0444), 0);
    ASSERT_EQ(chmod(dir_.c_str(), 0555), 0);
    int status = 0;
    std::string out = RunHelper({"store", "1", connect_, "nobody"}, &status);
    ASSERT_EQ(chmod(dir_.c_str(), 0700), 0);
    ASSERT_EQ(chmod(file_.c_str(), 0600), 0);
    EXPECT_EQ(status, 1) << out;
    EXPECT_EQ(out.rfind("message\t", 0), 0u) << out;
    EXPECT_NE(out.find("readonly"), std::string::npos) << out;
    EXPECT_NE(out.find("\nstored\t0\n"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2) << out;
    Reconnect();
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 1);
    EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), 1);
}

// A file locked by another process: reads and stores fail promptly with the driver's
// "locked" message, nothing is lost, and once the lock is gone storing works.
TEST_P(SQLiteFileTest, LockedFileFailsPromptly)
{
    PersonRecord p = {};
    ResultRecord r = {};
    strcpy(p.NAME, "Kari");
    ASSERT_EQ(DoStoreNewResult(&p, &r), 1);
    WriteFile(dir_ + "/tolvane-db.conf", SettingsText(Driver::SQLite, "", 0, 0, ""));
    DoDisconnectDB();
    // The helper prints "locked" into the marker file once it holds the lock.
    std::string marker = dir_ + "/locked";
    WriteFile(marker, "");
    std::string command =
        std::string(TOLVANE_DB_HELPER) + " lock '" + file_ + "' > '" + marker + "'";
    FILE* locker = popen(command.c_str(), "w");
    ASSERT_NE(locker, nullptr);
    for (int i = 0; i < 400 && std::filesystem::file_size(marker) == 0; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    ASSERT_GT(std::filesystem::file_size(marker), 0u);
    ASSERT_EQ(DoOpenDatabase(dir_.c_str()), 1);
    auto start = std::chrono::steady_clock::now();
    PersonRecord q = {};
    strcpy(q.NAME, "Ola");
    EXPECT_EQ(DoStoreNewResult(&q, &r), 0);
    PersonRecord back = {};
    EXPECT_EQ(DoReadPD(1, &back), 0);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<std::string> shown = TakeShown();
    ASSERT_EQ(shown.size(), 2u);
    for (const std::string& text : shown) {
        EXPECT_NE(text.find("locked"), std::string::npos) << text;
    }
    EXPECT_LT(seconds, 5.0);
    pclose(locker);
    EXPECT_EQ(DoReadPD(1, &back), 1);
    EXPECT_STREQ(back.NAME, "Kari");
    EXPECT_EQ(DoStoreNewResult(&q, &r), 1);
    EXPECT_EQ(q.ID, 2);
}

INSTANTIATE_TEST_SUITE_P(Drivers, SQLiteFileTest, testing::Values(Driver::SQLite), DriverName);
