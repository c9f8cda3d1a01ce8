// Users on both drivers: the password check's results, the stored Argon2id form, plain
// delivered values compared exactly, and user names that are bound, never spliced.
#include "db_fixture.h"

#include <cstring>

#include "database/fault.h"
#include "database/statement.h"
#include "database/users.h"

// The stored PASSWORD of `user`, read back through a bound query.
static std::string StoredPassword(const char* user)
{
    char stored[kPasswordHashChars + 1] = "";
    SQLLEN ind = 0;
    const DbParam param = {SQL_C_CHAR, SQL_VARCHAR, 50, (SQLPOINTER)user};
    const DbColumn column = {SQL_C_CHAR, stored, sizeof stored, &ind};
    SQLHSTMT stmt =
        DoOpenBoundQuery("SELECT PASSWORD FROM SEC WHERE USERID = ?", &param, 1, &column, 1);
    if (stmt == SQL_NULL_HSTMT || DoFetchRow(stmt) != SQL_SUCCESS) {
        DoFinishQuery(stmt);
        return "<none>";
    }
    DoFinishQuery(stmt);
    return ind == SQL_NULL_DATA ? "<null>" : stored;
}

TEST_P(DbTest, CheckUserPasswordResults)
{
    Exec("INSERT INTO SEC (USERID, PASSWORD) VALUES ('anna', 'Hemmelig1')");
    Exec("INSERT INTO SEC (USERID, PASSWORD) VALUES ('o''brien', 'abc')");
    Exec("INSERT INTO SEC (USERID, PASSWORD) VALUES ('tom', '')");
    Exec("INSERT INTO SEC (USERID, PASSWORD) VALUES ('nul', NULL)");
    Exec("INSERT INTO SEC (USERID, PASSWORD) VALUES ('ti', 'Tegnogtitt')"); // 10 characters
    Exec("INSERT INTO SEC (USERID, PASSWORD) VALUES ('fake', '$argon2id$not-a-hash')");
    ASSERT_EQ(DoAddUser("hashed", "Hemmelig1"), 1);
    struct Case {
        const char* user;
        const char* password;
        int expected;
    };
    const Case cases[] = {
        {"anna", "Hemmelig1", 1},
        {"anna", "hemmelig1", 8},  // case-sensitive
        {"anna", "Hemmelig1X", 1}, // the first nine characters count
        {"anna", "Hemmelig", 8},
        {"ANNA", "Hemmelig1", 9},   // user names match exactly
        {"nobody", "Hemmelig1", 9}, // another user's valid password does not help
        {"o'brien", "abc", 1},
        {"o' OR '1'='1", "abc", 9},
        {"tom", "", 8},
        {"tom", "anything", 8},
        {"nul", "anything", 8},
        {"ti", "Tegnogtitt", 8}, // a stored value longer than nine never matches
        {"fake", "whatever", 8},
        {"hashed", "Hemmelig1", 1},
        {"hashed", "Hemmelig1X", 1},
        {"hashed", "hemmelig1", 8},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CheckUserPassword(c.user, c.password), c.expected)
            << c.user << " / " << c.password;
    }
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}

// A changed password is stored as Argon2id: the old one stops working, the new one
// works, and the stored value is neither of them.
TEST_P(DbTest, ChangedPasswordRoundTrip)
{
    Exec("INSERT INTO SEC (USERID, PASSWORD) VALUES ('o''brien', 'gammel')");
    ASSERT_EQ(ChangeUserPassword("o'brien", "nyttpassord"), 1);
    std::string stored = StoredPassword("o'brien");
    EXPECT_EQ(stored.rfind("$argon2id$", 0), 0u) << stored;
    EXPECT_EQ(stored.size(), 97u);
    EXPECT_EQ(CheckUserPassword("o'brien", "gammel"), 8);
    EXPECT_EQ(CheckUserPassword("o'brien", "nyttpasso"), 1);
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
}

// A delivered plain password that logs in is stored as Argon2id in the same call and
// keeps working; a wrong one changes nothing; an upgrade that fails is a database
// error with one message, and the plain value stays for the next try.
TEST_P(DbTest, PlainPasswordThatLogsInIsUpgraded)
{
    Exec("INSERT INTO SEC (USERID, PASSWORD) VALUES ('anna', 'Hemmelig1')");
    Exec("INSERT INTO SEC (USERID, PASSWORD) VALUES ('per', 'gammel')");
    EXPECT_EQ(CheckUserPassword("anna", "hemmelig1"), 8);
    EXPECT_EQ(StoredPassword("anna"), "Hemmelig1");
    EXPECT_EQ(CheckUserPassword("anna", "Hemmelig1X"), 1);
    EXPECT_EQ(StoredPassword("anna").rfind("$argon2id$", 0), 0u);
    EXPECT_EQ(CheckUserPassword("anna", "Hemmelig1"), 1);
    EXPECT_EQ(CheckUserPassword("anna", "Hemmelig2"), 8);
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});

    DoSetDBCallFault(kDBFaultCommit, 2, 0); // the query's commit, then the upgrade's
    EXPECT_EQ(CheckUserPassword("per", "gammel"), 0);
    DoClearDBFault();
    EXPECT_EQ(TakeShown().size(), 1u);
    EXPECT_EQ(StoredPassword("per"), "gammel");
    EXPECT_EQ(CheckUserPassword("per", "gammel"), 1);
    EXPECT_EQ(StoredPassword("per").rfind("$argon2id$", 0), 0u);
}

// Database errors: 0 with the driver's one message; a duplicate user is refused by the
// unique key and the first row stays as it was.
TEST_P(DbTest, UserErrors)
{
    ASSERT_EQ(DoAddUser("kari", "forste"), 1);
    EXPECT_EQ(DoAddUser("kari", "andre"), 0);
    EXPECT_EQ(TakeShown().size(), 1u);
    EXPECT_EQ(CheckUserPassword("kari", "forste"), 1);
    DoSetDBFault(0, "UPDATE SEC");
    EXPECT_EQ(ChangeUserPassword("kari", "tredje"), 0);
    EXPECT_EQ(TakeShown().size(), 1u);
    DoClearDBFault();
    EXPECT_EQ(CheckUserPassword("kari", "forste"), 1);
}
