// encipher: the settings-file form of a user name or password of the server setting.
#include "admin/admin.h"

#include <cstdio>
#include <string>

#include <sodium.h>

#include "admin/encipher.h"
#include "admin/password_input.h"

namespace
{

// Reads two keys and a secret value and prints the enciphered value as one line on standard
// output. No database is opened. All arguments are checked before the value is asked for, so a
// wrong key ends the command before anything secret is typed.
const AdminCommandText kEncipherText = {
    "tolvane-admin encipher --key1 N --key2 N [--stdin]",
    "Prints the enciphered form of a value of the database settings file (the server\n"
    "user name or password) under the setting's two keys, whole numbers. The value is\n"
    "asked for twice on the terminal without echo, or read as one line of standard input\n"
    "with --stdin; it is never taken from the command line. The form hides the value from\n"
    "a glance at the file; anyone with the file and the keys can read it.\n"};

} // namespace

int DoEncipherCommand(int argc, char** argv)
{
    const char* key1Text = nullptr;
    const char* key2Text = nullptr;
    int fromStdin = 0;
    const AdminOption options[] = {{"--key1", &key1Text, nullptr},
                                   {"--key2", &key2Text, nullptr},
                                   {"--stdin", nullptr, &fromStdin}};
    const char* unused = nullptr;
    int count = 0;
    // One positional argument is let through, although none is wanted, so that the check below can
    // answer it. With a maximum of 0 the reader would refuse it with a message that repeats the
    // value.
    int end = AdminReadArguments(&kEncipherText, argc, argv, options, 3, &unused, 0, 1, &count);
    if (end >= 0) {
        return end;
    }
    if (count > 0) {
        return AdminUsageError(kEncipherText.usage,
                               "the value is never taken from the command line; type it when "
                               "asked or give it with --stdin");
    }
    int key1 = 0;
    int key2 = 0;
    // Both keys are required, and the null tests come first so that a missing one is never parsed.
    // Negative keys are accepted: "--key1 -5" gives -5.
    if (key1Text == nullptr || key2Text == nullptr || !AdminParseInt(key1Text, &key1) ||
        !AdminParseInt(key2Text, &key2)) {
        return AdminUsageError(kEncipherText.usage, "--key1 and --key2 need whole numbers");
    }
    char plain[kPasswordInputBytes];
    if (!AdminReadSecret("Value to encipher: ", fromStdin, plain)) {
        return kExitFailure;
    }
    std::string enciphered;
    DoEnCryptStr(plain, key1, key2, &enciphered);
    // The clear text is wiped as soon as the enciphered form exists, before any output.
    sodium_memzero(plain, sizeof plain);
    std::printf("%s\n", enciphered.c_str());
    return kExitOk;
}
