// recover: stores a result that the session could not store, from the recovery file
// the session wrote instead (see session/recovery.h for its form).
#include "admin/admin.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "admin/recovery_file.h"
#include "database/records.h"

namespace
{

const AdminCommandText kRecoverText = {
    "tolvane-admin recover [--db PATH] FILE",
    "Stores the person and the answers kept in the recovery file FILE, which a session\n"
    "writes into ~/.local/share/TOLVANE/recovery when the database did not take a new\n"
    "result, in the database of the data directory or of PATH (a directory or a\n"
    "database file). The whole file is checked first; a fault names its line, stores\n"
    "nothing and leaves the file where it is. While it is stored the file is called\n"
    "FILE.storing, so that a second run refuses it; person and result are stored together\n"
    "or not at all, with a new person ID and the date of the session, and only once (a\n"
    "run on FILE.storing after an interruption finds a result stored before). Afterwards\n"
    "the file is renamed to FILE.stored. Prints the person ID.\n"};

const char kClaimedSuffix[] = ".storing";
const char kStoredSuffix[] = ".stored";

int EndsWith(const std::string& text, const char* suffix)
{
    size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// Reads and checks the whole file. 1, or 0 after AdminFail naming the line.
int ReadRecoveredResult(const char* path, RecoveredResult* recovered)
{
    std::string text;
    if (!AdminReadFile(path, kRecoveryFileMaxBytes, &text)) {
        return 0;
    }
    std::string error;
    if (!DoReadRecoveryFile(text.data(), text.size(), recovered, &error)) {
        AdminFail("%s, %s; nothing was stored", path, error.c_str());
        return 0;
    }
    return 1;
}

// Claims the file by renaming it to its claimed name (`*claimed`), so that a second
// run at the same time finds it gone and refuses. A file already under its claimed
// name is the claim of an interrupted run and is taken over. 1, or 0 after AdminFail.
int ClaimFile(const std::string& path, std::string* claimed)
{
    if (EndsWith(path, kClaimedSuffix)) {
        *claimed = path;
        return 1;
    }
    *claimed = path + kClaimedSuffix;
    if (std::rename(path.c_str(), claimed->c_str()) != 0) {
        AdminFail("cannot claim %s: %s (is another recover storing it?)", path.c_str(),
                  std::strerror(errno));
        return 0;
    }
    // The file holds patient data: readable by the user only from here on, also as
    // FILE.stored, whatever mode it came with.
    if (chmod(claimed->c_str(), S_IRUSR | S_IWUSR) != 0) {
        const int code = errno;
        std::rename(claimed->c_str(), path.c_str());
        AdminFail("cannot make %s private: %s", path.c_str(), std::strerror(code));
        return 0;
    }
    return 1;
}

// The name the file has once stored: FILE.stored for FILE and for FILE.storing.
std::string StoredName(const std::string& claimed)
{
    return claimed.substr(0, claimed.size() - (sizeof kClaimedSuffix - 1)) + kStoredSuffix;
}

// Stores the result once. 1 stored now, 2 stored before, 0 after AdminFail.
int StoreOnce(const char* db, const char* path, RecoveredResult* recovered)
{
    if (!AdminOpenDatabase(db)) {
        return 0;
    }
    int stored = DoStoreKeptResult(&recovered->person, &recovered->result, recovered->date);
    AdminCloseDatabase();
    if (stored == 0) {
        AdminFail("cannot store the result of %s; nothing was stored", path);
    }
    return stored;
}

} // namespace

int DoRecoverCommand(int argc, char** argv)
{
    const char* db = nullptr;
    const AdminOption options[] = {{"--db", &db, nullptr}};
    const char* path = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kRecoverText, argc, argv, options, 1, &path, 1, 1, &count);
    if (end >= 0) {
        return end;
    }
    RecoveredResult recovered;
    std::string claimed;
    if (!ReadRecoveredResult(path, &recovered) || !ClaimFile(path, &claimed)) {
        return kExitFailure;
    }
    int stored = StoreOnce(db, path, &recovered);
    if (stored == 0) {
        // Nothing was stored: the file goes back to where it was.
        if (claimed != path) {
            std::rename(claimed.c_str(), path);
        }
        return kExitFailure;
    }
    const int id = (int)recovered.person.ID;
    std::printf("%d\n", id);
    std::string done = StoredName(claimed);
    if (std::rename(claimed.c_str(), done.c_str()) != 0 && errno != ENOENT) {
        return AdminFail("stored as person %d, but %s could not be renamed to %s: do not "
                         "recover it again",
                         id, claimed.c_str(), done.c_str());
    }
    if (stored == 2) {
        std::fprintf(stderr, "tolvane-admin: %s was stored before, as person %d\n", path, id);
    }
    return kExitOk;
}
