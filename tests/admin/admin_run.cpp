// Running tolvane-admin and the shared fixture.
#include "tests/admin/admin_run.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/connection.h"
#include "database/settings.h"
#include "database/statement.h"
#include "platform/seam_script.h"

AdminRun RunAdmin(const std::vector<std::string>& args, const std::string& input,
                  const std::string& cwd)
{
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) {
        return {-1, "", "pipe failed"};
    }
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        if (!cwd.empty() && chdir(cwd.c_str()) != 0) {
            _exit(126);
        }
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(TOLVANE_ADMIN));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(TOLVANE_ADMIN, argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    AdminRun run = {-1, "", ""};
    size_t written = 0;
    if (input.empty()) {
        close(in[1]);
        in[1] = -1;
    }
    // Feeds standard input and drains both outputs together, so no pipe fills up.
    pollfd fds[3] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    int open = 2;
    while (open > 0 || fds[2].fd >= 0) {
        if (poll(fds, 3, -1) < 0 && errno != EINTR) {
            break;
        }
        for (int i = 0; i < 2; i++) {
            if (fds[i].fd >= 0 && (fds[i].revents & (POLLIN | POLLHUP))) {
                char buffer[4096];
                ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
                if (n > 0) {
                    (i == 0 ? run.out : run.err).append(buffer, n);
                } else {
                    close(fds[i].fd);
                    fds[i].fd = -1;
                    open--;
                }
            }
        }
        if (fds[2].fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
            ssize_t n = write(fds[2].fd, input.data() + written, input.size() - written);
            written += n > 0 ? static_cast<size_t>(n) : 0;
            if (n <= 0 || written == input.size()) {
                close(fds[2].fd);
                fds[2].fd = -1;
            }
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

AdminRun RunAdminOnTerminal(const std::vector<std::string>& args,
                            const std::vector<std::string>& prompts,
                            const std::vector<std::string>& typed, std::string* shown)
{
    int terminal = -1;
    pid_t pid = forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(TOLVANE_ADMIN));
        for (const std::string& a : args) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(TOLVANE_ADMIN, argv.data());
        _exit(127);
    }
    shown->clear();
    size_t answered = 0;
    size_t seenUpTo = 0;
    for (;;) {
        if (answered < prompts.size()) {
            size_t at = shown->find(prompts[answered], seenUpTo);
            if (at != std::string::npos) {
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
        if (n <= 0) {
            break; // the program ended and closed the terminal
        }
        shown->append(buffer, n);
    }
    close(terminal);
    int status = 0;
    waitpid(pid, &status, 0);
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
    char name[] = "/tmp/tolvane-admin-test.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir = name;
    db = dir + "/TOLVANE.mdb";
    SeamScriptBegin();
}

void AdminTest::TearDown()
{
    Disconnect();
    EXPECT_TRUE(UnscriptedCalls().empty()) << UnscriptedCalls().front();
    SeamScriptEnd();
    std::filesystem::remove_all(dir);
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
