// tolvane-admin: the installation and automation tool. The first argument names the
// command; each command reads the rest and returns the exit code: 0 success, 1 failure
// (one line on standard error), 2 usage error.
#include "admin/admin.h"

#include <clocale>
#include <cstdio>
#include <cstring>

namespace
{

// Finds the command named by the first argument and hands it the remaining ones. The lookup in
// main and the list printed by PrintCommands both walk kCommands, so one new row makes a command
// both runnable and listed. What the command returns becomes the exit code unchanged.
struct AdminCommand {
    const char* name;
    AdminCommandProc proc;
    const char* summary;
};

// Help lists the commands in this order, and the lookup takes the first equal name, so names must
// differ. The longest, import-reliability, just fills the 18 characters of the name column.
const AdminCommand kCommands[] = {
    {"create-db", DoCreateDbCommand, "make the delivered database with the sample norms"},
    {"import-norms", DoImportNormsCommand, "replace the norm table from a tab-separated file"},
    {"import-reliability", DoImportReliabilityCommand,
     "store the reliabilities of the profile's columns from a file"},
    {"score", DoScoreCommand, "score one answer string and print its measures"},
    {"encipher", DoEncipherCommand, "encipher a value for the database settings file"},
    {"add-user", DoAddUserCommand, "add a user who can log in"},
    {"set-password", DoSetPasswordCommand, "set the password of a user"},
    {"recover", DoRecoverCommand, "store a result kept in a recovery file by a session"},
    {"export", DoExportCommand, "write the data export of every completed result"},
    {"backup", DoBackupCommand, "save a consistent copy of the database"},
    {"restore", DoRestoreCommand, "put a backup back in the database's place"},
    {"setup", DoSetupCommand, "ready a workstation's data directory, alone or on a server"},
    {"print", DoPrintCommand, "print a person's result into a PDF file"},
    {"history", DoHistoryCommand, "print the results of one ID number over time"},
    {"log", DoLogCommand, "print the access log: who saw or changed which person's data"},
    {"demo", DoDemoCommand, "store the demo's example results in a database without persons"},
};

// Goes to standard output when help was asked for and to standard error after a usage error, which
// keeps the output of a failed call empty.
void PrintCommands(FILE* out)
{
    std::fprintf(out, "usage: tolvane-admin COMMAND [OPTIONS] [ARGUMENTS]\n\ncommands:\n");
    for (const AdminCommand& command : kCommands) {
        std::fprintf(out, "  %-18s %s\n", command.name, command.summary);
    }
    std::fprintf(out,
                 "\n\"tolvane-admin COMMAND --help\" describes one command; --version tells the "
                 "version.\n");
}

} // namespace

int main(int argc, char** argv)
{
    // Numbers are written and read with a decimal point whatever the user's locale.
    std::setlocale(LC_NUMERIC, "C");
    if (argc < 2) {
        PrintCommands(stderr);
        return kExitUsage;
    }
    if (std::strcmp(argv[1], "--version") == 0) {
        std::printf("tolvane-admin %s\n", TOLVANE_VERSION);
        return kExitOk;
    }
    // Tested before the table, so a command called "help" could not be reached.
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        PrintCommands(stdout);
        return kExitOk;
    }
    for (const AdminCommand& command : kCommands) {
        if (std::strcmp(argv[1], command.name) == 0) {
            // The command sees neither the program's name nor its own: for "tolvane-admin backup
            // x" it gets a count of 1 and "x" as argv[0].
            return command.proc(argc - 2, argv + 2);
        }
    }
    std::fprintf(stderr, "tolvane-admin: unknown command \"%s\"\n", argv[1]);
    PrintCommands(stderr);
    return kExitUsage;
}
