// Usage errors end with 2 before anything is done; every command has its help.
#include "tests/admin/admin_run.h"

#include <cstring>
#include <fstream>

namespace
{

// Runs the admin program as a user would and judges it by exit code, output streams and files left
// behind. One test feeds a table of bad command lines through a single loop and looks for the
// database once at the end; the other asks for help, per command and then for the whole program.
TEST_F(AdminTest, UsageErrorsExitWithTwoAndTouchNothing)
{
    // The empty first row is a call with no arguments. The long score strings are built by length:
    // 91 nines, 90 nines, and 9 + 89 zeros + x, again 91 characters but ending in a non-digit.
    const std::vector<std::string> cases[] = {
        {},
        {"make-db"},
        {"create-db", "one", "two"},
        {"create-db", "--stdin"},
        {"create-db", "--user", "ab"},
        {"import-norms"},
        {"import-norms", "--database", "x", "file"},
        {"score", std::string(91, '9')},
        {"score", "--sex", "man", std::string(91, '9')},
        {"score", "--sex", "1", std::string(90, '9')},
        {"score", "--sex", "1", "9" + std::string(89, '0') + "x"},
        {"encipher", "--key1", "1", "--key2", "2", "secret"},
        {"encipher", "--key1", "1"},
        {"add-user", "--stdin"},
        {"add-user", "--stdin", "ab"},
        {"set-password", "--stdin", "a\tb"},
        {"set-password", "--stdin", "--db"},
        {"export"},
        {"export", "--items", "10", "out.txt"},
        {"export", "--items", "3-1", "out.txt"},
        {"export", "--items", "0,", "out.txt"},
        {"backup"},
        {"backup", "one.mdb", "two.mdb"},
        {"print"},
        {"print", "5"},
        {"print", "five", "--pdf", "out.pdf"},
        {"print", "0", "--pdf", "out.pdf"},
        {"print", "5", "--pdf", "out.pdf", "--reports", "126"},
        {"print", "5", "--pdf", "out.pdf", "--reports", ""},
        {"print", "5", "x", "--pdf", "out.pdf"},
        {"print", "5", "--pdf", "out.pdf", "--dir", "."},
        {"print", "--since", "2026-02-30", "--pdf", "out.pdf"},
        {"print", "--dir", "."},
        {"print", "5", "x", "--dir", "."},
        {"print", "--since", "2026-02-30", "--dir", "."},
        {"history"},
        {"history", "one", "two"},
        {"import-reliability"},
    };
    for (const std::vector<std::string>& args : cases) {
        std::string shown;
        for (const std::string& a : args) {
            shown += " " + a;
        }
        // The input line is there for the --stdin rows, so a missing password cannot be what ends
        // them.
        AdminRun run = RunAdmin(args, "secret1\n", dir);
        // EXPECT lets the loop go on after a bad row, and the joined arguments tell which row it
        // was.
        EXPECT_EQ(run.exitCode, 2) << shown;
        EXPECT_NE(run.err, "") << shown;
        EXPECT_EQ(run.out, "") << shown;
    }
    // One look after the loop covers the rows together, as they share this fixture's paths.
    EXPECT_FALSE(std::ifstream(db).good()) << "no database was made";
}

TEST_F(AdminTest, EveryCommandExplainsItself)
{
    for (const char* command : {"create-db", "import-norms", "score", "encipher", "add-user",
                                "set-password", "export", "backup", "print", "setup", "demo"}) {
        AdminRun run = RunAdmin({command, "--help"});
        EXPECT_EQ(run.exitCode, 0) << command;
        // 21 is the length of "usage: tolvane-admin " with its trailing space, so score compares
        // 26 characters. Shorter output fails; text after the name is free.
        EXPECT_EQ(run.out.compare(0, 21 + std::strlen(command),
                                  std::string("usage: tolvane-admin ") + command),
                  0)
            << run.out;
    }
    AdminRun all = RunAdmin({"--help"});
    EXPECT_EQ(all.exitCode, 0);
    EXPECT_NE(all.out.find("import-norms"), std::string::npos);
}

} // namespace
