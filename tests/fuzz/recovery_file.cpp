// Recovery files as `tolvane-admin recover FILE` gets them. The command is run whole on
// the input written to a file, with --db naming a database that does not exist: every
// run must end in failure, and the file must stay where it is (only a stored result
// moves it).
#include "admin/admin.h"
#include "admin/messages.h"
#include "tests/fuzz/fuzz_files.h"

#include <sys/stat.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string file = FuzzFolder() + "/session.recovery";
    std::string missing = FuzzFolder() + "/no-database";
    FuzzWriteFile(file, data, size);
    std::string option = "--db";
    std::string path = file;
    char* argv[] = {&option[0], &missing[0], &path[0], nullptr};
    const int rc = DoRecoverCommand(3, argv);
    AdminTakeMessageText();
    if (rc != kExitFailure) {
        FuzzFault("recover without a database did not fail");
    }
    struct stat st;
    if (stat(file.c_str(), &st) != 0) {
        FuzzFault("recover moved a file it did not store");
    }
    return 0;
}
