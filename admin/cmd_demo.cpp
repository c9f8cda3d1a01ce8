// demo: stores the example results of the demo's data file into a database that holds
// no persons yet, through the same store as a session's results.
#include "admin/admin.h"

#include <cstdio>
#include <string>
#include <vector>

#include "admin/demo_file.h"
#include "database/odbc.h"
#include "database/records.h"
#include "database/statement.h"

namespace
{

const AdminCommandText kDemoText = {
    "tolvane-admin demo [--db PATH] FILE",
    "Stores the example results of FILE (data/demo-results.tsv: made-up persons, one\n"
    "result each) in the database of the current directory, or of PATH (a directory or a\n"
    "database file), for a demo database to look at. Each is stored as a session stores a\n"
    "completed result, with its own access-log row, under a new person ID and the date\n"
    "the file gives. A database that holds any person already is refused and left as it\n"
    "is: the examples are for a new demo database only. The whole file is checked first;\n"
    "a fault names its line and stores nothing. Prints one line per example stored:\n"
    "person ID, ID number, date and name, tab-separated. Should a store fail part way,\n"
    "the examples printed before the failure line are stored and the rest are not.\n"};

// Reads and checks the whole file. 1, or 0 after AdminFail naming the line.
int ReadExamples(const char* path, std::vector<DemoExample>* examples)
{
    std::string text;
    if (!AdminReadFile(path, kDemoFileMaxBytes, &text)) {
        return 0;
    }
    std::string error;
    if (!DoReadDemoFile(text.data(), text.size(), examples, &error)) {
        AdminFail("%s, %s; nothing was stored", path, error.c_str());
        return 0;
    }
    return 1;
}

// The number of persons in the open database, or -1 after the database's message.
int CountPersons()
{
    SQLINTEGER persons = -1;
    const DbColumn column = {SQL_C_SLONG, &persons, 0, nullptr};
    SQLHSTMT stmt = DoOpenQuery("SELECT COUNT(*) FROM PERSONALDATA", &column, 1);
    if (stmt == SQL_NULL_HSTMT) {
        return -1;
    }
    const SQLRETURN rc = DoFetchRow(stmt);
    if (!DoFinishQuery(stmt) || (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)) {
        return -1;
    }
    return (int)persons;
}

// Stores the examples in their order, each on its own as a session's result. 1 all
// stored; 0 after AdminFail naming the example that failed.
int StoreExamples(const char* path, std::vector<DemoExample>* examples)
{
    for (DemoExample& e : *examples) {
        RecoveredResult& k = e.kept;
        // The file holds no two equal examples and the database no persons, so an
        // example found stored before (2) cannot happen and counts as a failure.
        if (DoStoreKeptResult(&k.person, &k.result, k.date, e.how) != 1) {
            AdminFail("cannot store the example of line %d of %s; the examples before it "
                      "are stored",
                      e.line, path);
            return 0;
        }
        std::printf("%d\t%s\t%04d-%02d-%02d\t%s\n", (int)k.person.ID, k.person.SZID, k.date.year,
                    k.date.month, k.date.day, k.person.NAME);
        std::fflush(stdout);
    }
    return 1;
}

} // namespace

int DoDemoCommand(int argc, char** argv)
{
    const char* db = nullptr;
    const AdminOption options[] = {{"--db", &db, nullptr}};
    const char* path = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kDemoText, argc, argv, options, 1, &path, 1, 1, &count);
    if (end >= 0) {
        return end;
    }
    std::vector<DemoExample> examples;
    if (!ReadExamples(path, &examples) || !AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    const int persons = CountPersons();
    int stored = 0;
    if (persons < 0) {
        AdminFail("cannot count the persons of the database; nothing was stored");
    } else if (persons > 0) {
        AdminFail("the database holds persons already (%d); the examples go into a new demo "
                  "database only, and nothing was stored",
                  persons);
    } else {
        stored = StoreExamples(path, &examples);
    }
    AdminCloseDatabase();
    return stored ? kExitOk : kExitFailure;
}
