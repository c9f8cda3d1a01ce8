// Splitting an SQL script into its statements and running them.
#include "admin/sql_script.h"

#include <string>

#include "database/statement.h"

namespace
{

int IsBlank(const std::string& text)
{
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

} // namespace

int AdminRunSqlText(const char* text)
{
    std::string statement;
    int inQuote = 0;
    for (const char* p = text; *p != '\0'; p++) {
        if (!inQuote && p[0] == '-' && p[1] == '-') {
            while (p[1] != '\0' && p[1] != '\n') {
                p++;
            }
            continue;
        }
        if (*p == '\'') {
            inQuote = !inQuote;
        }
        if (*p == ';' && !inQuote) {
            if (!IsBlank(statement) && !DoRunChange(statement.c_str(), nullptr, 0)) {
                return 0;
            }
            statement.clear();
            continue;
        }
        statement.push_back(*p);
    }
    // A last statement without its ";" runs all the same.
    return IsBlank(statement) || DoRunChange(statement.c_str(), nullptr, 0);
}
