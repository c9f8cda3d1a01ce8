// Running tolvane-admin as a separate process, and the fixture its tests share: a fresh
// directory per test and reading a database back through the database layer.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/common/run_program.h"

// Exit code (-1 when the program did not end normally), standard output and error.
typedef ProgramRun AdminRun;

// Runs tolvane-admin with `args` in `cwd` (empty: the test's directory), `input` as its
// standard input, in a session of its own so that it never reaches a terminal.
AdminRun RunAdmin(const std::vector<std::string>& args, const std::string& input = "",
                  const std::string& cwd = "");

// The argument vector of tolvane-admin with `args` for execv (valid while `args` is).
std::vector<char*> AdminArgv(const std::vector<std::string>& args);

// Lines of `text` without their line ends.
// Runs tolvane-admin on a terminal of its own and answers each prompt in turn: waits
// for `prompts[i]` in what the terminal shows, then types `typed[i]`. `shown` is all the
// terminal showed. Gives up after ten seconds without progress (exit code -1).
AdminRun RunAdminOnTerminal(const std::vector<std::string>& args,
                            const std::vector<std::string>& prompts,
                            const std::vector<std::string>& typed, std::string* shown);

std::vector<std::string> Lines(const std::string& text);

std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& text);

// The sample norm table as it is delivered in data/.
std::string SampleNormsText();

// Each test gets its own directory, removed afterwards; database message boxes in the
// test process are scripted, and one that nobody expected fails the test.
class AdminTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Makes TOLVANE.mdb in the test directory with create-db.
    void CreateDatabase();
    // Connects the test process to the SQLite file at `path` (default: the test
    // directory's TOLVANE.mdb).
    void Connect(const std::string& path = "");
    void Disconnect();
    // Integer columns of every row of `sql` (NULL reads as -1).
    std::vector<std::vector<int>> Query(const char* sql, int columns);
    // A single integer.
    int QueryOne(const char* sql);

    std::string dir;
    std::string db;

  private:
    bool connected = false;
};
