// set-password: stores the Argon2id form of a new password for an existing user.
#include "admin/admin.h"

#include <sodium.h>

#include "admin/password_input.h"
#include "database/accesslog.h"
#include "database/connection.h"
#include "database/users.h"

namespace
{

const AdminCommandText kSetPasswordText = {
    "tolvane-admin set-password [--stdin] [--db PATH] NAME",
    "Sets the password of the user NAME in the database of the data directory, or of\n"
    "PATH (a directory or a database file). The new password (3 to 9 characters) is asked\n"
    "for twice on the terminal without echo, or read as one line of standard input with\n"
    "--stdin; it is never taken from the command line and is stored only as an Argon2id\n"
    "hash.\n"};

} // namespace

int DoSetPasswordCommand(int argc, char** argv)
{
    int fromStdin = 0;
    const char* db = nullptr;
    const AdminOption options[] = {{"--stdin", nullptr, &fromStdin}, {"--db", &db, nullptr}};
    const char* user = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kSetPasswordText, argc, argv, options, 2, &user, 1, 1, &count);
    if (end >= 0 || !AdminCheckUserName(kSetPasswordText.usage, user, &end)) {
        return end;
    }
    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    // ChangeUserPassword counts an update that matched no row as success, so the user's
    // row is looked for first: 9 is the answer for a name without one.
    int known = CheckUserPassword(user, "");
    if (known == 0 || known == 9) {
        AdminCloseDatabase();
        return known == 0 ? AdminFail("cannot read the users")
                          : AdminFail("there is no user %s", user);
    }
    char password[kPasswordInputBytes];
    if (!AdminReadNewPassword(user, fromStdin, password)) {
        AdminCloseDatabase();
        return kExitFailure;
    }
    int changed = ChangeUserPassword(user, password, kLogSetPassword, "tolvane-admin");
    sodium_memzero(password, sizeof password);
    AdminCloseDatabase();
    if (!changed) {
        return AdminFail("cannot set the password of %s", user);
    }
    return kExitOk;
}
