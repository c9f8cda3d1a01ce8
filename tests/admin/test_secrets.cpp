// encipher, add-user and set-password: secrets from standard input only, stored in the
// forms the program reads.
#include "tests/admin/admin_run.h"

#include <cstdlib>

#include "database/statement.h"
#include "database/users.h"
#include "support/ostrav_brennik_zadov.h"

namespace
{

// Runs the admin program with secrets on its standard input or on a terminal, then checks from the
// login's side what was stored. Enciphered text is turned back with DoDeCryptStr, and passwords
// are tried through CheckUserPassword, where these tests expect 1 for a match, 8 for a wrong
// password and 9 for a name that is not stored. The password tests need a database before the run
// and open their own connection only after it, to look at the result.
TEST_F(AdminTest, EncipheredValuesDecipherBackWithTheSameKeys)
{
    // The keys take in a negative number, zero and 2147483647, the largest 32-bit int; the second
    // text adds a semicolon, spaces and a letter outside ASCII.
    struct {
        const char* plain;
        const char* key1;
        const char* key2;
    } cases[] = {{"tolvane_clinic", "1729", "-40"}, {"pa;ss wø rd", "2147483647", "0"}};
    for (const auto& c : cases) {
        AdminRun run = RunAdmin({"encipher", "--key1", c.key1, "--key2", c.key2, "--stdin"},
                                std::string(c.plain) + "\n");
        ASSERT_EQ(run.exitCode, 0) << run.err;
        ASSERT_EQ(run.out.back(), '\n');
        // The command ends its output with a newline that is not part of the value; left in, it
        // would be deciphered as one more character.
        std::string enciphered = run.out.substr(0, run.out.size() - 1);
        EXPECT_EQ(enciphered.find(c.plain), std::string::npos);
        // DoDeCryptStr changes the text in place, so it gets a writable copy with its own
        // terminating zero.
        std::vector<char> buffer(enciphered.begin(), enciphered.end());
        buffer.push_back('\0');
        DoDeCryptStr(buffer.data(), std::atoi(c.key1), std::atoi(c.key2));
        EXPECT_STREQ(buffer.data(), c.plain);
    }
}

TEST_F(AdminTest, UsersGetArgon2idPasswordsFromStandardInput)
{
    CreateDatabase();
    AdminRun added = RunAdmin({"add-user", "--stdin", "--db", db, "Åse_lead"}, "førs7e\n");
    ASSERT_EQ(added.exitCode, 0) << added.err;
    Connect();
    EXPECT_EQ(CheckUserPassword("Åse_lead", "førs7e"), 1);
    // Only the case of the last letter differs, so the comparison must be exact.
    EXPECT_EQ(CheckUserPassword("Åse_lead", "førs7E"), 8);
    std::string stored;
    {
        char value[200] = {};
        SQLLEN ind = 0;
        DbColumn column = {SQL_C_CHAR, value, sizeof value, &ind};
        SQLHSTMT stmt = DoOpenQuery("SELECT PASSWORD FROM SEC", &column, 1);
        ASSERT_TRUE(stmt != SQL_NULL_HSTMT);
        ASSERT_TRUE(SQL_SUCCEEDED(DoFetchRow(stmt)));
        stored = value;
        DoFinishQuery(stmt);
    }
    // The prefix is ten characters long; a shorter stored value compares unequal too.
    EXPECT_EQ(stored.compare(0, 10, "$argon2id$"), 0) << stored;
    Disconnect();

    // The same name again, and a new password for a user that does not exist, fail.
    EXPECT_EQ(RunAdmin({"add-user", "--stdin", "--db", db, "Åse_lead"}, "other1\n").exitCode, 1);
    EXPECT_EQ(RunAdmin({"set-password", "--stdin", "--db", db, "nobody"}, "other1\n").exitCode, 1);

    // --db gets the directory here and db in the runs above; both must reach the same user, as the
    // login checks below show.
    AdminRun changed = RunAdmin({"set-password", "--stdin", "--db", dir, "Åse_lead"}, "andre99\n");
    ASSERT_EQ(changed.exitCode, 0) << changed.err;
    Connect();
    EXPECT_EQ(CheckUserPassword("Åse_lead", "førs7e"), 8);
    EXPECT_EQ(CheckUserPassword("Åse_lead", "andre99"), 1);
    Disconnect();
}

// On a terminal the password is asked twice without echo; two different entries store
// nothing.
TEST_F(AdminTest, PasswordsTypedOnTheTerminalAreNotEchoedAndMustMatch)
{
    CreateDatabase();
    struct {
        const char* user;
        const char* second;
        int exitCode;
    } cases[] = {{"same", "Gj3tt\n", 0}, {"differ", "Gj3ttX\n", 1}};
    // Both cases share one database, so each adds a user of its own.
    for (const auto& c : cases) {
        std::string shown;
        AdminRun run =
            RunAdminOnTerminal({"add-user", "--db", db, c.user},
                               {"New password for ", "Once more: "}, {"Gj3tt\n", c.second}, &shown);
        EXPECT_EQ(run.exitCode, c.exitCode) << c.user << ": " << shown;
        // "Gj3ttX" begins with "Gj3tt", so this one search finds an echo of either entry.
        EXPECT_EQ(shown.find("Gj3tt"), std::string::npos) << c.user << ": echoed: " << shown;
        Connect();
        EXPECT_EQ(CheckUserPassword(c.user, "Gj3tt"), c.exitCode == 0 ? 1 : 9) << c.user;
        Disconnect();
    }
}

TEST_F(AdminTest, CreateDbAddsAFirstUser)
{
    AdminRun run = RunAdmin({"create-db", "--user", "leder", "--stdin", dir}, "første\n");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Connect();
    EXPECT_EQ(CheckUserPassword("leder", "første"), 1);
}

TEST_F(AdminTest, PasswordsTheLoginCannotTakeAreRefusedAndNothingIsStored)
{
    CreateDatabase();
    struct {
        const char* what;
        std::vector<std::string> args;
        std::string input;
    } cases[] = {
        {"ten characters: the login compares only nine",
         {"add-user", "--stdin", "lead"},
         "abcdefghij\n"},
        {"two characters", {"add-user", "--stdin", "lead"}, "ab\n"},
        {"no line at all", {"add-user", "--stdin", "lead"}, ""},
        {"no --stdin and no terminal to ask on", {"add-user", "lead"}, "secret1\n"},
    };
    for (const auto& c : cases) {
        AdminRun run = RunAdmin(c.args, c.input, dir);
        EXPECT_EQ(run.exitCode, 1) << c.what;
        EXPECT_EQ(Lines(run.err).size(), 1u) << c.what << ": " << run.err;
        // Looks for the first five characters, "abcde" for the first case, so that a password
        // shown in part is found too. An empty search text would match at position 0, so the case
        // without input looks for a control character instead.
        EXPECT_EQ(run.err.find(c.input.empty() ? "\x01" : c.input.substr(0, 5)), std::string::npos)
            << c.what << ": the password is never shown";
    }
    Connect();
    // One count after the loop covers the four cases, since they all work on the same database.
    EXPECT_EQ(QueryOne("SELECT COUNT(*) FROM SEC"), 0);
}

} // namespace
