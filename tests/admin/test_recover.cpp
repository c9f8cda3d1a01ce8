// recover: a recovery file is checked whole before anything is stored, claimed before it
// is stored, stored all or nothing with the session's date, and stored only once.
#include "tests/admin/admin_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>

#include <filesystem>

namespace
{

// A recovery file as the session writes it, with one line replaced when asked.
std::string RecoveryText(const std::string& key = "", const std::string& value = "")
{
    const std::pair<std::string, std::string> lines[] = {
        {"NAME", "Åse Ærø"},    {"SZID", "010190-12345"}, {"SEX", "2"},
        {"AGE", "36"},          {"TESTLEADER", "Leder"},  {"OTHER", ""},
        {"DATE", "2024-02-29"}, {"QUESTIONNUMBER", "90"}, {"ANSWERS", "9" + std::string(90, '3')},
    };
    std::string text = "TOLVANE recovery 1\n";
    for (const auto& line : lines) {
        text += line.first + "\t" + (line.first == key ? value : line.second) + "\n";
    }
    return text;
}

class RecoverTest : public AdminTest
{
  protected:
    void SetUp() override
    {
        AdminTest::SetUp();
        CreateDatabase();
        file = dir + "/result-1";
    }
    int Persons()
    {
        Connect();
        int n = QueryOne("SELECT COUNT(*) FROM PERSONALDATA");
        EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM PASECDATA"), n);
        Disconnect();
        return n;
    }
    std::string file;
};

// Whatever the program never writes is refused: exit 1, one line naming the line of
// the file, nothing stored, the file where it was and no claim left behind.
TEST_F(RecoverTest, MalformedFilesStoreNothingAndStayWhereTheyAre)
{
    std::string whole = RecoveryText();
    std::string crlf;
    for (char c : whole) {
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    struct Case {
        std::string text;
        const char* line;
    };
    const Case cases[] = {
        {"", "line 1"},
        {whole.substr(0, whole.size() / 2), "line 9"},
        {whole.substr(0, whole.find("ANSWERS")), "line 10"},
        {crlf, "line 1"},
        {"[PD]\nName=Kari\n", "line 1"},
        {RecoveryText("SEX", "7"), "line 4"},
        {RecoveryText("SEX", ""), "line 4"},
        {RecoveryText("AGE", "-2147483648"), "line 5"},
        {RecoveryText("AGE", "100"), "line 5"},
        {RecoveryText("DATE", "2024-02-31"), "line 8"},
        {RecoveryText("DATE", "2023-02-29"), "line 8"},
        {RecoveryText("NAME", "Kari \xff\xfe"), "line 2"},
        {RecoveryText("NAME", "\xc3\xa6\xc3"), "line 2"},
        {RecoveryText("NAME", std::string(51, 'a')), "line 2"},
        {RecoveryText("NAME", ""), "line 2"},
        {RecoveryText("OTHER", "a\\qb"), "line 7"},
        {RecoveryText("QUESTIONNUMBER", "91"), "line 9"},
        {RecoveryText("ANSWERS", "9" + std::string(90, '5')), "line 10"},
        {whole + "EXTRA\t1\n", "line 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        WriteWholeFile(file, c.text);
        AdminRun run = RunAdmin({"recover", "--db", dir, file});
        EXPECT_EQ(run.exitCode, 1);
        ASSERT_EQ(Lines(run.err).size(), 1u) << run.err;
        EXPECT_NE(run.err.find(c.line), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(ReadWholeFile(file), c.text);
        EXPECT_FALSE(std::filesystem::exists(file + ".storing"));
        EXPECT_FALSE(std::filesystem::exists(file + ".stored"));
    }
    EXPECT_EQ(Persons(), 0);
}

// A good file: person and result under one new ID, both dated the day of the session,
// texts with escapes as typed, the file renamed once stored.
TEST_F(RecoverTest, StoresOnceWithTheSessionsDate)
{
    WriteWholeFile(file, RecoveryText("OTHER", "a\\tb\\rc\\\\"));
    AdminRun run = RunAdmin({"recover", "--db", dir, file});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "1\n");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_TRUE(std::filesystem::exists(file + ".stored"));
    Connect();
    EXPECT_EQ(QueryOne("SELECT SEX FROM PERSONALDATA WHERE ID = 1"), 2);
    EXPECT_EQ(QueryOne("SELECT AGE FROM PERSONALDATA WHERE ID = 1"), 36);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM PERSONALDATA WHERE PDDATE = '2024-02-29' AND "
                       "OTHER = 'a' || char(9) || 'b' || char(13) || 'c\\'"),
              1);
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM PASECDATA WHERE PERSONALDATA_ID = 1 AND "
                       "TESTDATE = '2024-02-29' AND MODE = 9 AND QUESTIONNUMBER = 90"),
              1);
    Disconnect();

    // The file again, under its first name or its stored one: the result is there.
    WriteWholeFile(file, RecoveryText("OTHER", "a\\tb\\rc\\\\"));
    for (const std::string& again : {file, file + ".stored"}) {
        AdminRun second = RunAdmin({"recover", "--db", dir, again});
        EXPECT_EQ(second.exitCode, 0) << second.err;
        EXPECT_EQ(second.out, "1\n");
        EXPECT_NE(second.err.find("stored before"), std::string::npos) << second.err;
    }
    EXPECT_EQ(Persons(), 1);
}

// A run interrupted after its commit leaves the file under its claimed name; a run on
// that name finishes the job without a second copy. Two runs on one file at once store
// it once: the second finds the file claimed.
TEST_F(RecoverTest, InterruptedAndConcurrentRunsStoreOnce)
{
    WriteWholeFile(file, RecoveryText());
    ASSERT_EQ(RunAdmin({"recover", "--db", dir, file}).exitCode, 0);
    std::filesystem::rename(file + ".stored", file + ".storing");
    AdminRun resumed = RunAdmin({"recover", "--db", dir, file + ".storing"});
    EXPECT_EQ(resumed.exitCode, 0) << resumed.err;
    EXPECT_TRUE(std::filesystem::exists(file + ".stored"));
    EXPECT_FALSE(std::filesystem::exists(file + ".storing"));
    EXPECT_EQ(Persons(), 1);

    for (int round = 0; round < 5; ++round) {
        std::string each = dir + "/both-" + std::to_string(round);
        WriteWholeFile(each, RecoveryText("AGE", std::to_string(20 + round)));
        pid_t other = fork();
        if (other == 0) {
            AdminRun run = RunAdmin({"recover", "--db", dir, each});
            _exit(run.exitCode == 0 ? 0 : 1);
        }
        AdminRun mine = RunAdmin({"recover", "--db", dir, each});
        int status = 0;
        waitpid(other, &status, 0);
        int succeeded = (mine.exitCode == 0) + (WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_GE(succeeded, 1);
        EXPECT_EQ(Persons(), 2 + round);
    }
}

// Killed at any moment and then run again on whatever name the file has, recover
// stores each result exactly once.
TEST_F(RecoverTest, KilledAndRunAgainStoresOnce)
{
    std::srand(1907);
    for (int trial = 0; trial < 20; ++trial) {
        SCOPED_TRACE(trial);
        const std::string each = dir + "/kept-" + std::to_string(trial);
        WriteWholeFile(each, RecoveryText("NAME", "Person " + std::to_string(trial)));
        pid_t child = fork();
        if (child == 0) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            execl(TOLVANE_ADMIN, TOLVANE_ADMIN, "recover", "--db", dir.c_str(), each.c_str(),
                  (char*)nullptr);
            _exit(127);
        }
        usleep((useconds_t)(std::rand() % 40000));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        for (const std::string& name : {each, each + ".storing"}) {
            if (std::filesystem::exists(name)) {
                AdminRun again = RunAdmin({"recover", "--db", dir, name});
                EXPECT_EQ(again.exitCode, 0) << again.err;
            }
        }
        EXPECT_TRUE(std::filesystem::exists(each + ".stored"));
        EXPECT_EQ(Persons(), trial + 1);
    }
}

} // namespace
