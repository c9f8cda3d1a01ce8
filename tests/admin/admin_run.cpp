// Running tolvane-admin and the shared fixture.
#include "tests/admin/admin_run.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "database/connection.h"
#include "database/settings.h"
#include "database/statement.h"
#include "platform/seam_script.h"
#include "tests/common/temp_dir.h"

AdminRun RunAdmin(const std::vector<std::string>& args, const std::string& input,
                  const std::string& cwd)
{
    return RunProgram(TOLVANE_ADMIN, args, input, cwd);
}

// Puts the program path first as argv[0] and ends the list with the null pointer that execv
// requires. The casts are there because execv takes pointers to non-const char; the entries point
// straight into the strings of `args`, not at copies.
std::vector<char*> AdminArgv(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(TOLVANE_ADMIN));
    for (const std::string& a : args) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    return argv;
}

// Alternates between answering and reading: text read from the terminal collects in `shown`, and
// `answered` counts the prompts met so far. `typed` needs an entry for each prompt, and each entry
// must carry its own line end, since nothing is added to it.
AdminRun RunAdminOnTerminal(const std::vector<std::string>& args,
                            const std::vector<std::string>& prompts,
                            const std::vector<std::string>& typed, std::string* shown)
{
    int terminal = -1;
    pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char*> argv = AdminArgv(args);
        execv(TOLVANE_ADMIN, argv.data());
        _exit(127);
    }
    shown->clear();
    size_t answered = 0;
    size_t seenUpTo = 0;
    for (;;) {
        // Looks at the text already held before waiting for more, because one read can bring two
        // prompts; polling first could then wait for output that never comes.
        if (answered < prompts.size()) {
            size_t at = shown->find(prompts[answered], seenUpTo);
            if (at != std::string::npos) {
                // Searching on from the end of this prompt lets the same wording be asked twice:
                // after a 10-character prompt found at 0, the next search starts at 10.
                seenUpTo = at + prompts[answered].size();
                EXPECT_EQ(write(terminal, typed[answered].data(), typed[answered].size()),
                          static_cast<ssize_t>(typed[answered].size()));
                answered++;
                continue;
            }
        }
        pollfd fd = {terminal, POLLIN, 0};
        if (poll(&fd, 1, 10000) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        char buffer[256];
        ssize_t n = read(terminal, buffer, sizeof buffer);
        // On Linux, reading a pseudo-terminal whose other side has closed fails instead of
        // returning 0, so a negative result is the ordinary end here.
        if (n <= 0) {
            break; // the program ended and closed the terminal
        }
        shown->append(buffer, n);
    }
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed after the timeout did not exit normally and gives -1. The error text stays
    // empty because both output streams arrive mixed in `shown`.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, *shown, ""};
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) {
        lines.push_back(line);
    }
    return lines;
}

std::string ReadWholeFile(const std::string& path)
{
    // A file that cannot be opened reads as an empty string, just like an empty file.
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void WriteWholeFile(const std::string& path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
}

std::string SampleNormsText()
{
    return ReadWholeFile(std::string(TOLVANE_DATA_DIR) + "/norms-sample.tsv");
}

void AdminTest::SetUp()
{
    dir = MakeTempDir("tolvane-admin-test");
    ASSERT_FALSE(dir.empty());
    db = dir + "/TOLVANE.mdb";
    SeamScriptBegin();
}

void AdminTest::TearDown()
{
    // Disconnecting comes first, so that a message box it raises is still caught by the check
    // below and the database is closed before its directory goes.
    Disconnect();
    EXPECT_TRUE(UnscriptedCalls().empty()) << UnscriptedCalls().front();
    SeamScriptEnd();
    RemoveTree(dir);
}

void AdminTest::CreateDatabase()
{
    AdminRun run = RunAdmin({"create-db", dir});
    ASSERT_EQ(run.exitCode, 0) << run.err;
}

void AdminTest::Connect(const std::string& path)
{
    char connect[kConnectStringBytes];
    ASSERT_TRUE(DoSQLiteConnectString(path.empty() ? db.c_str() : path.c_str(), 0, connect,
                                      sizeof connect));
    ASSERT_TRUE(DoConnectDB(connect));
    // Set only after both assertions hold, so Disconnect, which TearDown calls again after any
    // call in the test, never ends a connection that was not made.
    connected = true;
}

void AdminTest::Disconnect()
{
    if (connected) {
        DoDisconnectDB();
        connected = false;
    }
}

std::vector<std::vector<int>> AdminTest::Query(const char* sql, int columns)
{
    std::vector<std::vector<int>> rows;
    // The buffers hold 16 columns, so `columns` must not exceed 16. Each fetch overwrites them,
    // which is why every row is copied out before the next fetch.
    int32_t values[16] = {};
    SQLLEN indicators[16] = {};
    DbColumn bound[16];
    for (int c = 0; c < columns; c++) {
        bound[c] = {SQL_C_SLONG, &values[c], 0, &indicators[c]};
    }
    SQLHSTMT stmt = DoOpenQuery(sql, bound, columns);
    EXPECT_TRUE(stmt != SQL_NULL_HSTMT) << sql;
    while (stmt != SQL_NULL_HSTMT && SQL_SUCCEEDED(DoFetchRow(stmt))) {
        std::vector<int> row;
        for (int c = 0; c < columns; c++) {
            row.push_back(indicators[c] == SQL_NULL_DATA ? -1 : values[c]);
        }
        rows.push_back(row);
    }
    DoFinishQuery(stmt);
    return rows;
}

int AdminTest::QueryOne(const char* sql)
{
    std::vector<std::vector<int>> rows = Query(sql, 1);
    EXPECT_EQ(rows.size(), 1u) << sql;
    return rows.empty() ? -1 : rows[0][0];
}
