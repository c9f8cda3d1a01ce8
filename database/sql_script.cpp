// Splitting an SQL script into its statements and running them.
#include "database/sql_script.h"

#include <cstdio>

#include "database/connection.h"
#include "database/errors.h"
#include "database/statement.h"

// Cuts a script into trimmed statements and runs them one after another, stopping at the first
// failure. A script file is read whole before its transaction opens, so a read error never touches
// the database. DoRunSqlText opens no transaction, which lets a caller combine it with other
// changes.
static int IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

// Trims the collected text, stores it unless blank, and empties the buffer for the next statement.
// For " a b " start is 1 and end is 3, so three characters are kept.
static void AddStatement(std::string* statement, std::vector<std::string>* statements)
{
    size_t end = statement->find_last_not_of(" \t\r\n");
    if (end != std::string::npos) {
        size_t start = statement->find_first_not_of(" \t\r\n");
        statements->push_back(statement->substr(start, end + 1 - start));
    }
    statement->clear();
}

void DoSplitSqlText(const char* text, std::vector<std::string>* statements)
{
    statements->clear();
    std::string statement;
    int inQuote = 0;
    for (const char* p = text; *p != '\0'; p++) {
        if (!inQuote && p[0] == '-' && p[1] == '-') {
            // Stops one short of the newline, which the next pass then copies, so the words on
            // either side of a comment stay apart.
            while (p[1] != '\0' && p[1] != '\n') {
                p++;
            }
            continue;
        }
        if (*p == '\'') {
            // A doubled quote inside a quoted text toggles twice and stays inside.
            inQuote = !inQuote;
        }
        if (*p == ';' && !inQuote) {
            AddStatement(&statement, statements);
            continue;
        }
        statement.push_back(*p);
    }
    if (!IsBlank(statement)) {
        AddStatement(&statement, statements);
    }
}

int DoRunSqlText(const char* text)
{
    std::vector<std::string> statements;
    DoSplitSqlText(text, &statements);
    for (const std::string& statement : statements) {
        if (!DoRunChange(statement.c_str(), nullptr, 0)) {
            return 0;
        }
    }
    return 1;
}

int DoRunSqlScript(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        char text[600];
        std::snprintf(text, sizeof text, "Cannot read %s.", path);
        DoShowDBText(text);
        return 0;
    }
    std::string script;
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
        script.append(buffer, n);
    }
    int failed = std::ferror(file);
    std::fclose(file);
    if (failed) {
        char text[600];
        std::snprintf(text, sizeof text, "Cannot read %s.", path);
        DoShowDBText(text);
        return 0;
    }
    if (!DoBeginTransaction()) {
        return 0;
    }
    int ok = DoRunSqlText(script.c_str());
    // DoEndTransaction must come first: with the operands swapped, a failed script would skip it
    // and leave the transaction open.
    return DoEndTransaction(ok) && ok;
}
