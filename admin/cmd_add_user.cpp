// add-user: a new row of SEC with the Argon2id form of a password read from the terminal
// or standard input.
#include "admin/admin.h"

#include <sodium.h>

#include "admin/password_input.h"
#include "database/accesslog.h"
#include "database/connection.h"
#include "database/users.h"

namespace
{

// Checks the name, opens the database and makes sure the name is free before it asks for the
// password. The user and the access-log row are then written in one transaction, so neither is
// kept without the other. Each way out after the opening closes the database first.
const AdminCommandText kAddUserText = {
    "tolvane-admin add-user [--stdin] [--db PATH] NAME",
    "Adds the user NAME (3 to 9 characters) to the database of the data directory, or\n"
    "of PATH (a directory or a database file). The password (3 to 9 characters) is asked\n"
    "for twice on the terminal without echo, or read as one line of standard input with\n"
    "--stdin; it is never taken from the command line and is stored only as an Argon2id\n"
    "hash.\n"};

} // namespace

int DoAddUserCommand(int argc, char** argv)
{
    int fromStdin = 0;
    const char* db = nullptr;
    const AdminOption options[] = {{"--stdin", nullptr, &fromStdin}, {"--db", &db, nullptr}};
    const char* user = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kAddUserText, argc, argv, options, 2, &user, 1, 1, &count);
    // `user` is set once the reader returns -1, since exactly one argument is required. A refused
    // name puts its exit code into `end`.
    if (end >= 0 || !AdminCheckUserName(kAddUserText.usage, user, &end)) {
        return end;
    }
    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    // Asked before the password is typed, so that nobody types one in vain.
    int known = CheckUserPassword(user, "");
    // Only 9 lets the command go on: 0 is reported as a failed read, anything else as a name
    // already taken.
    if (known != 9) {
        AdminCloseDatabase();
        return known == 0 ? AdminFail("cannot read the users")
                          : AdminFail("the user %s exists already", user);
    }
    char password[kPasswordInputBytes];
    if (!AdminReadNewPassword(user, fromStdin, password)) {
        AdminCloseDatabase();
        return kExitFailure;
    }
    int began = DoBeginTransaction();
    // The chain stops at the first failure, so no log row is written for a user that was not
    // added.
    int added = began && DoAddUser(user, password) &&
                DoWriteAccessLog(kLogAddUser, kLogNoPerson, "tolvane-admin");
    // A transaction that began is ended on failure too, and a failed end turns a successful add
    // into a failure.
    if (began) {
        added = DoEndTransaction(added) && added;
    }
    sodium_memzero(password, sizeof password);
    AdminCloseDatabase();
    if (!added) {
        return AdminFail("cannot add the user %s", user);
    }
    return kExitOk;
}
