// import-reliability: replaces the stored reliabilities of the profile's columns with a
// checked tab-separated file.
#include "admin/admin.h"

#include <cstdio>
#include <string>

#include "admin/reliability_file.h"
#include "database/accesslog.h"
#include "database/connection.h"
#include "database/reliability.h"

namespace
{

// Loads a reliability file into memory, checks it, and replaces the stored values in one
// transaction together with an access-log row. Whether the table must first be created is found
// out between opening the database and beginning the transaction, and is handed to the storing
// step. Nothing touches the database until the whole file has passed.
const AdminCommandText kImportReliabilityText = {
    "tolvane-admin import-reliability [--db PATH] FILE",
    "Replaces the reliabilities of the profile's columns in the database of the data\n"
    "directory, or of PATH (a directory or a database file), with those of FILE. The\n"
    "change over time marks a change of a column as reliable only where its\n"
    "reliability r is stored. FILE is tab-separated text, one line per column: its code\n"
    "(SOM, O-C, INT, DEP, ANG, FIE, FOB, PAR, PSY, GSI, PST or PSDI), a tab, and r, a\n"
    "decimal number from 0 up to, not including, 1 with a decimal point (0.85); lines\n"
    "starting with # are comments. A column not in FILE has no reliability afterwards.\n"
    "The whole file is checked first: a fault names its line and changes nothing; the\n"
    "rows are replaced in one transaction (a database made before the table existed\n"
    "gets it then).\n"};

} // namespace

int DoImportReliabilityCommand(int argc, char** argv)
{
    const char* db = nullptr;
    const AdminOption options[] = {{"--db", &db, nullptr}};
    const char* path = nullptr;
    int count = 0;
    int end =
        AdminReadArguments(&kImportReliabilityText, argc, argv, options, 1, &path, 1, 1, &count);
    if (end >= 0) {
        return end;
    }
    std::string text;
    if (!AdminReadFile(path, kReliabilityFileMaxBytes, &text)) {
        return kExitFailure;
    }
    Reliabilities reliabilities;
    std::string error;
    if (!DoReadReliabilityFile(text.c_str(), path, &reliabilities, &error)) {
        return AdminFail("%s; nothing was changed", error.c_str());
    }
    int columns = 0;
    // Counts the columns that FILE gave a value, for the log row and the closing message. Profile
    // columns are numbered from 1 and mapped to their measure, which is the index of known. A file
    // naming just DEP and GSI gives 2.
    for (int k = 1; k <= kProfileColumns; ++k) {
        columns += reliabilities.known[kMeasureOfProfileColumn[k]];
    }
    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    // Asked before the transaction: a failed statement would end a server's transaction.
    const int createTable = !DoReliabilityTableExists();
    const std::string detail = "tolvane-admin: " + std::to_string(columns) + " columns";
    int committed = 0;
    if (DoBeginTransaction()) {
        // The && skips the log row when storing fails, and a failed log row makes stored 0 as
        // well, so reliabilities are not replaced without a record of it.
        const int stored = DoStoreReliabilities(&reliabilities, createTable) &&
                           DoWriteAccessLog(kLogImportReliability, kLogNoPerson, detail.c_str());
        // DoEndTransaction runs whatever stored is, so a begun transaction is always ended; the
        // second operand keeps a successful ending of failed work from passing as a commit.
        committed = DoEndTransaction(stored) && stored;
    }
    AdminCloseDatabase();
    if (!committed) {
        return AdminFail("cannot store the reliabilities; nothing was changed");
    }
    std::printf("%d reliabilities stored in RELIABILITY\n", columns);
    return kExitOk;
}
