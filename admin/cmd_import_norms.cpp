// import-norms: replaces the rows of NORMER_ZADOV with a checked tab-separated file.
#include "admin/admin.h"

#include <cstdio>

#include "admin/norm_file.h"
#include "database/accesslog.h"
#include "database/connection.h"

namespace
{

// Checks a norm file completely in memory and then swaps the table's rows for it inside one
// transaction. The database is opened only after the file has been read and parsed, so a faulty
// file never reaches it. The access-log row belongs to the same transaction as the rows, which
// ties the change and its record together.
const AdminCommandText kImportNormsText = {
    "tolvane-admin import-norms [--db PATH] FILE",
    "Replaces all rows of the norm table NORMER_ZADOV in the database of the data\n"
    "directory, or of PATH (a directory or a database file), with the rows of FILE.\n"
    "FILE is tab-separated text: lines starting with # are comments, the first other line\n"
    "names the columns (Normgrupp, GRUPP, RAW, PST_RAW, N1SOM, N2OBS, N3INT, N4DEP, N5ANG,\n"
    "N6AGG, N7FOB, N8PAR, N9PSY, GSI, PSDI, PST_T, in any order), and each further line is\n"
    "one row of norm group \"Norsk norm\" and GRUPP Man or Kvinder: either a key row (RAW\n"
    "a key 0.00, 0.02, 0.06 ... 3.98, 4.00, PST_RAW empty, the eleven T-scores N1SOM to\n"
    "PSDI, PST_T empty) or a PST row (PST_RAW a count 0 to 90, RAW empty, PST_T, the\n"
    "other T-scores empty). Every key and every count must be there exactly once per\n"
    "group; a women's row under RAW 2.39 stands for key 2.38 (the program moves it at\n"
    "start-up). The whole file is checked first: a fault names its line and column and\n"
    "changes nothing; the rows are replaced in one transaction.\n"};

} // namespace

int DoImportNormsCommand(int argc, char** argv)
{
    const char* db = nullptr;
    const AdminOption options[] = {{"--db", &db, nullptr}};
    const char* path = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kImportNormsText, argc, argv, options, 1, &path, 1, 1, &count);
    // A value of 0 or more is the finished exit code; a negative one means the arguments were read
    // and the command goes on.
    if (end >= 0) {
        return end;
    }
    std::string text;
    if (!AdminReadFile(path, kNormFileMaxBytes, &text)) {
        return kExitFailure;
    }
    std::vector<NormFileRow> rows;
    std::string error;
    if (!DoReadNormFile(text.c_str(), path, &kNorskNormRules, &rows, &error)) {
        return AdminFail("%s; nothing was changed", error.c_str());
    }
    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    std::string detail = "tolvane-admin: " + std::to_string(rows.size()) + " rows";
    int committed = 0;
    if (DoBeginTransaction()) {
        // The log row is tried only once the rows are stored. If either step fails, stored is 0
        // and the transaction is ended as failed.
        int stored = DoStoreNormRows("NORMER_ZADOV", &kNorskNormRules, rows) &&
                     DoWriteAccessLog(kLogImportNorms, kLogNoPerson, detail.c_str());
        // Both parts are needed: ending a failed transaction may itself succeed, and that must not
        // count as a commit.
        committed = DoEndTransaction(stored) && stored;
    }
    AdminCloseDatabase();
    if (!committed) {
        return AdminFail("cannot store the norm rows; nothing was changed");
    }
    // Reached only after the commit, so the printed count is that of rows really in the table.
    std::printf("%zu norm rows stored in NORMER_ZADOV\n", rows.size());
    return kExitOk;
}
