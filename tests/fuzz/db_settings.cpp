// The database settings file in the start directory, read as the program reads it at
// start-up, and the connect string built from what it accepts. However the values are
// written, the connect string must hold exactly the program's own keys: no value may
// end a pair or start a new one.
#include "admin/messages.h"
#include "database/settings.h"
#include "tests/fuzz/fuzz_files.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Splits "KEY=value;KEY={va;lue};…" into its keys as a driver manager reads it; a
// string it cannot split is a fault.
std::vector<std::string> KeysOf(const char* connect)
{
    std::vector<std::string> keys;
    const char* p = connect;
    while (*p != '\0') {
        const char* equals = std::strchr(p, '=');
        if (equals == nullptr) {
            FuzzFault("a connect string pair without =");
        }
        keys.emplace_back(p, equals - p);
        p = equals + 1;
        if (*p == '{') {
            const char* close = std::strchr(p, '}');
            if (close == nullptr) {
                FuzzFault("a connect string brace left open");
            }
            p = close + 1;
        } else {
            p += std::strcspn(p, ";");
        }
        if (*p != ';') {
            FuzzFault("a connect string pair that does not end with ;");
        }
        p++;
    }
    return keys;
}

void CheckKeys(const std::vector<std::string>& keys, const std::vector<std::string>& wanted)
{
    if (keys != wanted) {
        FuzzFault("the connect string holds other keys than the program's");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& dir = FuzzFolder();
    FuzzWriteFile(dir + "/" + kDBSettingsFile, data, size);
    DbSettings settings;
    if (DoReadDBSettings(dir.c_str(), &settings)) {
        const int kind = settings.kind;
        const int port = settings.port;
        char connect[kConnectStringBytes];
        if (DoBuildConnectString(&settings, connect, sizeof connect)) {
            if (kind == kDBKindSQLite) {
                CheckKeys(KeysOf(connect), {"DRIVER", "Database", "NoCreat", "Timeout", "StepAPI"});
            } else {
                std::vector<std::string> wanted = {
                    "DRIVER", "Servername",      "Port",  "Database",    "UID", "PWD", "CommLog",
                    "Debug",  "UseDeclareFetch", "Fetch", "ConnSettings"};
                if (port == 0) {
                    wanted.erase(wanted.begin() + 2);
                }
                CheckKeys(KeysOf(connect), wanted);
            }
        }
        if (kind == kDBKindPostgreSQL &&
            (settings.user[0] != '\0' || settings.password[0] != '\0')) {
            FuzzFault("credentials left in the settings after the connect string");
        }
    }
    DoWipeDBSettings(&settings);
    AdminTakeMessageText();
    return 0;
}
