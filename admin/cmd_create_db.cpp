// create-db: makes the delivered database: the schema, the sample norms of both norm
// tables, the counter row and optionally a first user, all in one transaction. The
// embedded SQLite file is created readable by its owner only and never overwritten.
#include "admin/admin.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sodium.h>

#include "admin/norm_file.h"
#include "admin/password_input.h"
#include "admin/sql_script.h"
#include "database/connection.h"
#include "database/settings.h"
#include "database/users.h"

namespace
{

const AdminCommandText kCreateDbText = {
    "tolvane-admin create-db [--user NAME [--stdin]] [DIR]",
    "Makes the database in DIR (default: the current directory): the tables, the sample\n"
    "norm tables (synthetic, not for clinical use) and the person counter at 0. Without a\n"
    "settings file (tolvane-db.conf) in DIR this is the file DIR/TOLVANE.mdb, created\n"
    "readable by its owner only; an existing file is never overwritten. With a settings\n"
    "file for a PostgreSQL server the tables are made in the configured database, which\n"
    "must not hold them yet. --user adds a first user; the password is asked for as\n"
    "add-user asks for it.\n"};

// The steps inside the one transaction. 1 all done; 0 after a message.
int FillDatabase(const std::vector<NormFileRow>& zadov, const std::vector<NormFileRow>& normer,
                 const char* user, const char* password)
{
    return AdminRunSqlText(kEmbeddedSchema) &&
           DoStoreNormRows("NORMER_ZADOV", &kNorskNormRules, zadov) &&
           DoStoreNormRows("NORMER", &kDanskNormRules, normer) &&
           (user == nullptr || DoAddUser(user, password));
}

// Creates the empty database file at `path` with mode 0600, failing when any file is
// there already. 1 created; 0 after AdminFail.
int CreateOwnerOnlyFile(const char* path)
{
    int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        if (errno == EEXIST) {
            AdminFail("%s exists already; it is not overwritten", path);
        } else {
            AdminFail("cannot create %s: %s", path, std::strerror(errno));
        }
        return 0;
    }
    // The umask may only have taken bits away; the mode is exactly owner read and write.
    int ok = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
    int saved = errno;
    close(fd);
    if (!ok) {
        unlink(path);
        AdminFail("cannot set the mode of %s: %s", path, std::strerror(saved));
    }
    return ok;
}

// Removes a database file this run created and could not finish, with its journal.
void RemoveUnfinishedFile(const char* path)
{
    unlink(path);
    std::string journal = std::string(path) + "-journal";
    unlink(journal.c_str());
}

} // namespace

int DoCreateDbCommand(int argc, char** argv)
{
    const char* user = nullptr;
    int fromStdin = 0;
    const AdminOption options[] = {{"--user", &user, nullptr}, {"--stdin", nullptr, &fromStdin}};
    const char* dirArg = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kCreateDbText, argc, argv, options, 2, &dirArg, 0, 1, &count);
    if (end >= 0) {
        return end;
    }
    if (user == nullptr && fromStdin) {
        return AdminUsageError(kCreateDbText.usage, "--stdin reads the password for --user");
    }
    if (user != nullptr && !AdminCheckUserName(kCreateDbText.usage, user, &end)) {
        return end;
    }
    // The embedded tables were checked when they were made; a build that broke them must
    // not deliver a database.
    std::vector<NormFileRow> zadov;
    std::vector<NormFileRow> normer;
    std::string error;
    if (!DoReadNormFile(kEmbeddedNorms, "norms-sample.tsv", &kNorskNormRules, &zadov, &error) ||
        !DoReadNormFile(kEmbeddedNormer, "normer-sample.tsv", &kDanskNormRules, &normer, &error)) {
        return AdminFail("the embedded sample norms are broken: %s", error.c_str());
    }
    char dir[PATH_MAX];
    if (realpath(dirArg != nullptr ? dirArg : ".", dir) == nullptr) {
        return AdminFail("no directory %s: %s", dirArg != nullptr ? dirArg : ".",
                         std::strerror(errno));
    }
    DbSettings settings;
    if (!DoReadDBSettings(dir, &settings)) {
        return AdminFail("cannot read the settings of %s", dir);
    }
    int kind = settings.kind;
    std::string file = settings.file;
    DoWipeDBSettings(&settings);

    char password[kPasswordInputBytes] = {0};
    if (user != nullptr && !AdminReadNewPassword(user, fromStdin, password)) {
        return kExitFailure;
    }
    int opened;
    if (kind == kDBKindSQLite) {
        char connect[kConnectStringBytes];
        opened = CreateOwnerOnlyFile(file.c_str());
        if (opened && (!DoSQLiteConnectString(file.c_str(), 0, connect, sizeof connect) ||
                       !DoConnectDB(connect))) {
            RemoveUnfinishedFile(file.c_str());
            AdminFail("cannot open the new database %s", file.c_str());
            opened = 0;
        }
    } else {
        opened = DoOpenDatabase(dir);
        if (!opened) {
            AdminFail("cannot connect to the database configured in %s", dir);
        }
    }
    if (!opened) {
        sodium_memzero(password, sizeof password);
        return kExitFailure;
    }
    int filled = DoBeginTransaction() && FillDatabase(zadov, normer, user, password);
    sodium_memzero(password, sizeof password);
    int committed = filled && DoEndTransaction(1);
    if (!filled) {
        DoEndTransaction(0);
    }
    AdminCloseDatabase();
    if (!committed) {
        if (kind == kDBKindSQLite) {
            RemoveUnfinishedFile(file.c_str());
            return AdminFail("cannot make the database %s; no file was left", file.c_str());
        }
        return AdminFail("cannot make the tables in the configured database (do they exist "
                         "already?); nothing was changed");
    }
    std::printf("made the database %s\n",
                kind == kDBKindSQLite ? file.c_str() : "configured in tolvane-db.conf");
    return kExitOk;
}
