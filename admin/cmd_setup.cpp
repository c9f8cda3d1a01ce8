// setup: readies a workstation's data directory. Alone, it makes the directory, the
// database and the first user; with --server it points the directory at the clinic's
// PostgreSQL server instead, after checking that the server answers and holds the tables.
#include "admin/admin.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sodium.h>

#include "admin/data_dir.h"
#include "admin/encipher.h"
#include "admin/password_input.h"
#include "database/connection.h"
#include "database/statement.h"
#include "platform/durable.h"
#include "platform/services.h"

namespace
{

// The first string is the usage text that the argument checks below hand to AdminUsageError; the
// second is the longer help. Both name options by hand, so a change to the option table in
// DoSetupCommand has to be made here too.
const AdminCommandText kSetupText = {
    "tolvane-admin setup [--dir DIR] --user NAME [--stdin]\n"
    "       tolvane-admin setup --server --host HOST --database NAME --db-user ROLE\n"
    "                           [--port N] [--create-tables] [--dir DIR] [--stdin]",
    "Readies the data directory TOLVANE starts in from the menu: DIR, or the directory\n"
    "named by data-dir in /etc/tolvane/tolvane.conf, or $XDG_DATA_HOME/TOLVANE\n"
    "(~/.local/share/TOLVANE). Missing directories are made readable by their owner only.\n"
    "\n"
    "For one workstation: makes the database TOLVANE.mdb there (as create-db does) with\n"
    "the first user NAME, whose password is asked for twice on the terminal without echo,\n"
    "or read as one line of standard input with --stdin. A directory that holds a\n"
    "database or a settings file already is left as it is.\n"
    "\n"
    "For several workstations on one PostgreSQL server (--server): asks for the password\n"
    "of the server role ROLE (terminal or --stdin), connects, checks that the database\n"
    "holds TOLVANE's tables (with --create-tables makes them when it holds none), and\n"
    "only then writes tolvane-db.conf into the directory, readable by its owner only, with\n"
    "the role and its password enciphered under two new random keys. Run as the\n"
    "administrator role that is to own the tables, --grant ROLE prints the statements that\n"
    "give the workstations' role ROLE what TOLVANE uses (the access log only to read and,\n"
    "through the owner's function, to add to); --apply-grants runs them.\n"};

// Makes `dir` and any missing parent with mode 0700, noting each one it made in `made`
// (outermost first). 1 the directory exists; 0 after AdminFail.
int MakeDataDirectory(const std::string& dir, std::vector<std::string>* made)
{
    std::string path;
    size_t start = 0;
    // Each pass cuts `dir` at the next slash and makes that prefix: "/srv/a/b" gives "" (skipped),
    // "/srv", "/srv/a" and "/srv/a/b". A parent is thus made before what it holds.
    while (start <= dir.size()) {
        size_t slash = dir.find('/', start);
        size_t end = slash == std::string::npos ? dir.size() : slash;
        path = dir.substr(0, end);
        start = end + 1;
        if (path.empty()) {
            continue;
        }
        if (mkdir(path.c_str(), S_IRWXU) == 0) {
            // Only a directory made by this call is noted. One that existed already gives EEXIST
            // and stays out of the list, so a later clean-up cannot remove it.
            made->push_back(path);
        } else if (errno != EEXIST) {
            AdminFail("cannot make the directory %s: %s", path.c_str(), std::strerror(errno));
            return 0;
        }
        if (slash == std::string::npos) {
            break;
        }
    }
    // EEXIST also comes back for a plain file of that name, so the final path is checked for being
    // a directory. stat follows links, so a link to a directory is accepted.
    struct stat st;
    if (stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        AdminFail("%s is not a directory", dir.c_str());
        return 0;
    }
    return 1;
}

// Removes the directories this run made, innermost first; a directory that is not
// empty stays.
void RemoveMadeDirectories(const std::vector<std::string>& made)
{
    // The index is tested and then lowered, so the body sees size-1 down to 0 without the unsigned
    // value wrapping inside it. Children go before parents, since rmdir takes only empty
    // directories.
    for (size_t i = made.size(); i-- > 0;) {
        rmdir(made[i].c_str());
    }
}

// lstat looks at the name itself, so a link whose target is gone still counts as existing.
int Exists(const std::string& path)
{
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

// Refuses a directory that is set up already. 1 free; 0 after AdminFail.
int CheckNotSetUp(const std::string& dir)
{
    // Either file marks the directory as set up, whichever mode is asked for now: a workstation's
    // database also blocks --server, and a server's settings file blocks a local database.
    for (const char* name : {"TOLVANE.mdb", "tolvane-db.conf"}) {
        std::string path = dir + "/" + name;
        if (Exists(path)) {
            AdminFail("%s exists already; the directory is set up and is left as it is",
                      path.c_str());
            return 0;
        }
    }
    return 1;
}

// The options table in DoSetupCommand points straight at these fields, so a null pointer means
// that the option was not given. The struct only borrows its strings. With `grantRole` set,
// `applyGrants` chooses between printing the statements (0) and running them.
struct ServerSetting {
    const char* host;
    const char* port;
    const char* database;
    const char* role;
    const char* grantRole; // the workstations' role, or null
    int applyGrants;
};

// The settings file of `setting`, the role and the password enciphered under fresh
// keys, into `text` (the caller wipes it).
void BuildServerSettings(const ServerSetting& setting, const char* password, std::string* text)
{
    // randombytes_uniform gives 0 to 1999999999, so each key lies in 1 to 2000000000: never zero
    // or negative, and below the int32_t limit of 2147483647.
    int32_t key1 = 1 + (int32_t)randombytes_uniform(2000000000u);
    int32_t key2 = 1 + (int32_t)randombytes_uniform(2000000000u);
    std::string user;
    std::string secret;
    // Both values are enciphered under the same pair of keys, and that pair is written into the
    // text below; the reader needs the two key lines to get either value back.
    DoEnCryptStr(setting.role, key1, key2, &user);
    DoEnCryptStr(password, key1, key2, &secret);
    *text = "# Written by tolvane-admin setup --server.\n"
            "driver = postgresql\n"
            "server = " +
            std::string(setting.host) + "\n";
    // Without --port the line is left out altogether, so no default is fixed in the file here.
    if (setting.port != nullptr) {
        *text += "port = " + std::string(setting.port) + "\n";
    }
    *text += "database = " + std::string(setting.database) + "\n";
    *text += "user = " + user + "\npassword = " + secret + "\n";
    *text += "key1 = " + std::to_string(key1) + "\nkey2 = " + std::to_string(key2) + "\n";
    // This wipes the local copy of the enciphered password; the one in `text` has to last until
    // the caller has written the file.
    sodium_memzero(&secret[0], secret.size());
}

// Writes `text` as the new settings file `path` by a durable write: owner-only, whole
// or not at all, never over an existing file. 1 written; 0 after AdminFail.
int WriteSettingsFile(const std::string& path, const std::string& text)
{
    HDURABLE file = BeginDurableFile(path.c_str(), DURABLE_NEW);
    // A failed write is aborted and turned into a null handle, so that it shares the error report
    // below with a failed begin and can never reach the commit.
    if (file != nullptr && !WriteDurableFile(file, text.data(), text.size())) {
        // The abort may set an error code of its own, so the code of the failed write is kept
        // across it and is the one reported.
        const DWORD code = GetLastError();
        AbortDurableFile(file);
        file = nullptr;
        SetLastError(code);
    }
    if (file == nullptr || !CommitDurableFile(file)) {
        char reason[256];
        GetSystemErrorText(GetLastError(), reason, sizeof reason);
        AdminFail("cannot write %s: %s", path.c_str(),
                  GetLastError() == ERROR_FILE_EXISTS ? "it exists already" : reason);
        return 0;
    }
    return 1;
}

// A value written into the settings file must stay on its line and keep its meaning.
int CheckSettingValue(const char* name, const char* value, int* exitCode)
{
    // An option that was not given (null) and one given as an empty string are refused alike.
    if (value == nullptr || value[0] == '\0') {
        *exitCode = AdminUsageError(kSetupText.usage, "--server needs %s", name);
        return 0;
    }
    for (const char* c = value; *c != '\0'; c++) {
        // A newline (0x0A) would start another setting line, which is why control characters are
        // refused. The cast keeps bytes from 0x80 up, as in UTF-8 names, from counting as negative
        // and being refused with them.
        if ((unsigned char)*c < 0x20 || *c == '#' || *c == ' ' || *c == '=') {
            *exitCode = AdminUsageError(kSetupText.usage,
                                        "%s cannot hold spaces, '#', '=' or control "
                                        "characters",
                                        name);
            return 0;
        }
    }
    return 1;
}

// Prints the grants for the workstations' role, or runs them. 1, or 0 after AdminFail.
int GiveGrants(const std::string& trial, const ServerSetting& setting)
{
    // Printing needs no connection: the statements come from the role name alone, each ended with
    // a semicolon so that the output can be run as SQL.
    if (!setting.applyGrants) {
        for (const std::string& grant : AdminServerGrants(setting.grantRole)) {
            std::printf("%s;\n", grant.c_str());
        }
        return 1;
    }
    // The grants run only if the connection opened, and the disconnect follows in either case.
    int ok = DoOpenDatabase(trial.c_str()) && AdminApplyServerGrants(setting.grantRole);
    DoDisconnectDB();
    if (!ok) {
        AdminFail("cannot give %s its rights", setting.grantRole);
        return 0;
    }
    std::printf("gave %s the rights TOLVANE uses\n", setting.grantRole);
    return 1;
}

// Connects through the settings file in `trial`, makes the tables when asked and the
// database holds none, and checks that every table is there. 1 ready; 0 after AdminFail.
int CheckServer(const std::string& trial, int createTables)
{
    // The connection is opened from the settings file in `trial`, so this tries the file's
    // content, enciphered role and password included, and not just the values from the command
    // line.
    if (!DoOpenDatabase(trial.c_str())) {
        AdminFail("cannot connect to the server with these settings");
        return 0;
    }
    int readable = AdminCountOurTables();
    DoDisconnectDB();
    const int required = kOurTableCount;
    // Tables are made only when none was counted. A database with some of them, say 3, skips this
    // step and fails the comparison below, so an incomplete set is left untouched.
    if (readable == 0 && createTables) {
        // create-db is run in-process on the trial folder. It takes writable argument strings,
        // hence the copy, and a list ended by a null that the count of 1 leaves out.
        std::string dir = trial;
        char* args[] = {&dir[0], nullptr};
        if (DoCreateDbCommand(1, args) != kExitOk) {
            return 0;
        }
        if (!DoOpenDatabase(trial.c_str())) {
            AdminFail("cannot connect to the server after making the tables");
            return 0;
        }
        // The count is taken again over a new connection, so success rests on the tables found and
        // not on create-db's exit code alone.
        readable = AdminCountOurTables();
        DoDisconnectDB();
    }
    if (readable != required) {
        AdminFail("the database on the server does not hold TOLVANE's tables (%d of %d "
                  "found)%s",
                  readable, required,
                  createTables ? "; an incomplete set is not completed"
                               : "; --create-tables makes them in an empty database");
        return 0;
    }
    return 1;
}

// Runs the server setup in a fixed order: password, staging folder, trial settings file,
// connection and tables, grants, and last the real settings file. The directory counts as set up
// only once that last file is there, so a failure at an earlier step leaves the way free for
// another run.
int SetUpServer(const std::string& dir, const ServerSetting& setting, int createTables,
                int fromStdin)
{
    char password[kPasswordInputBytes];
    if (!AdminReadSecret("Password of the server role: ", fromStdin, password)) {
        return kExitFailure;
    }
    // The settings are tried from a staging folder of their own, so the directory only
    // ever holds a settings file that has been shown to work; a run that is killed
    // leaves at most that folder, which the next write into the directory removes.
    char trial[4096];
    if (!MakeDurableStagingFolder(dir.c_str(), trial, sizeof trial)) {
        // This return comes before the wipe that follows BuildServerSettings, so the password has
        // to be wiped here as well.
        sodium_memzero(password, sizeof password);
        char reason[256];
        GetSystemErrorText(GetLastError(), reason, sizeof reason);
        return AdminFail("cannot make a folder in %s: %s", dir.c_str(), reason);
    }
    std::string text;
    BuildServerSettings(setting, password, &text);
    // From here on only the enciphered form in `text` is needed, so the plain password is gone
    // before the slower work with the server starts.
    sodium_memzero(password, sizeof password);
    const std::string trialFile = std::string(trial) + "/tolvane-db.conf";
    // Each step runs only if those before it succeeded. The final write uses the same `text` that
    // was tried, so both files carry the same keys, and it fails if a settings file has appeared
    // in the directory since CheckNotSetUp looked.
    int ok = WriteSettingsFile(trialFile, text) && CheckServer(trial, createTables);
    ok = ok && (setting.grantRole == nullptr || GiveGrants(trial, setting));
    ok = ok && WriteSettingsFile(dir + "/tolvane-db.conf", text);
    sodium_memzero(&text[0], text.size());
    // Success and failure both pass through this clean-up. The file goes first because rmdir
    // refuses a folder that is not empty; if the trial file was never written, the unlink simply
    // fails.
    unlink(trialFile.c_str());
    rmdir(trial);
    if (!ok) {
        return kExitFailure;
    }
    std::printf("%s now uses the database %s on %s\n", dir.c_str(), setting.database, setting.host);
    return kExitOk;
}

// Does its work by running create-db with a built argument list, for example "--user", NAME,
// "--stdin", DIR with a count of 4. The password prompt and the making of the database and first
// user are left to that command.
int SetUpWorkstation(const std::string& dir, const char* user, int fromStdin)
{
    std::vector<std::string> args = {"--user", user};
    if (fromStdin) {
        args.push_back("--stdin");
    }
    args.push_back(dir);
    std::vector<char*> argv;
    // The pointers are taken only after the last push_back on `args`: a growing vector moves its
    // strings and would leave earlier pointers dangling. `args` must also outlive the call.
    for (std::string& arg : args) {
        argv.push_back(&arg[0]);
    }
    argv.push_back(nullptr);
    return DoCreateDbCommand((int)args.size(), argv.data());
}

} // namespace

// Checks all arguments before touching the disk, then finds the directory, makes it, makes sure it
// is not set up yet and hands over to one of the two modes. Directories made on the way are taken
// back if that last part fails.
int DoSetupCommand(int argc, char** argv)
{
    const char* dirArg = nullptr;
    const char* user = nullptr;
    int fromStdin = 0;
    int server = 0;
    int createTables = 0;
    ServerSetting setting = {nullptr, nullptr, nullptr, nullptr, nullptr, 0};
    const AdminOption options[] = {{"--dir", &dirArg, nullptr},
                                   {"--user", &user, nullptr},
                                   {"--stdin", nullptr, &fromStdin},
                                   {"--server", nullptr, &server},
                                   {"--host", &setting.host, nullptr},
                                   {"--port", &setting.port, nullptr},
                                   {"--database", &setting.database, nullptr},
                                   {"--db-user", &setting.role, nullptr},
                                   {"--create-tables", nullptr, &createTables},
                                   {"--grant", &setting.grantRole, nullptr},
                                   {"--apply-grants", nullptr, &setting.applyGrants}};
    const char* unused = nullptr;
    int count = 0;
    // The two zeros allow no arguments besides the options. A result of 0 or more is the exit code
    // to end with; a negative one means carry on.
    int end = AdminReadArguments(&kSetupText, argc, argv, options,
                                 (int)(sizeof options / sizeof options[0]), &unused, 0, 0, &count);
    if (end >= 0) {
        return end;
    }
    if (server) {
        if (user != nullptr) {
            return AdminUsageError(kSetupText.usage,
                                   "--server takes no --user; add users with add-user");
        }
        int port = 0;
        // The number is parsed only for the range check of 1 to 65535; the settings file gets the
        // text as it was typed.
        if (setting.port != nullptr &&
            (!AdminParseInt(setting.port, &port) || port < 1 || port > 65535)) {
            return AdminUsageError(kSetupText.usage, "--port needs a port number");
        }
        if (setting.applyGrants && setting.grantRole == nullptr) {
            return AdminUsageError(kSetupText.usage, "--apply-grants needs --grant ROLE");
        }
        // The role name becomes part of SQL statements, so it is held to a narrow set of
        // characters before any are built.
        if (setting.grantRole != nullptr && !AdminIsRoleName(setting.grantRole)) {
            return AdminUsageError(kSetupText.usage,
                                   "--grant needs a role name of lower-case letters, digits "
                                   "and '_'");
        }
        // The first bad value ends the chain, and `end` then holds the exit code that its check
        // set.
        if (!CheckSettingValue("--host", setting.host, &end) ||
            !CheckSettingValue("--database", setting.database, &end) ||
            !CheckSettingValue("--db-user", setting.role, &end)) {
            return end;
        }
    } else {
        if (user == nullptr) {
            return AdminUsageError(kSetupText.usage, "setup needs --user (or --server)");
        }
        // A server option without --server is refused rather than ignored, so a forgotten --server
        // does not end in a local database. --dir and --stdin serve both modes and are not tested.
        if (setting.host || setting.port || setting.database || setting.role || createTables ||
            setting.grantRole || setting.applyGrants) {
            return AdminUsageError(kSetupText.usage, "server options need --server");
        }
        if (!AdminCheckUserName(kSetupText.usage, user, &end)) {
            return end;
        }
    }
    std::string dir;
    if (!AdminDataDirectory(dirArg, &dir)) {
        return kExitFailure;
    }
    std::vector<std::string> made;
    if (!MakeDataDirectory(dir, &made)) {
        return kExitFailure;
    }
    int rc = CheckNotSetUp(dir) ? (server ? SetUpServer(dir, setting, createTables, fromStdin)
                                          : SetUpWorkstation(dir, user, fromStdin))
                                : kExitFailure;
    if (rc != kExitOk) {
        // Only directories from `made` are tried, and one that still holds something stays, so
        // files left by a failed step are not lost.
        RemoveMadeDirectories(made);
        return rc;
    }
    // SetUpServer has already printed its own closing line.
    if (!server) {
        std::printf("TOLVANE is set up in %s; start it from the menu or with \"tolvane\"\n",
                    dir.c_str());
    }
    return kExitOk;
}
