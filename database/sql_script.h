// SQL scripts: the text split into its statements, and the statements run in order.
#pragma once

#include <string>
#include <vector>

// Splits `text` into its ";"-terminated statements, in order. "--" starts a comment up
// to the end of the line and ";" ends a statement only outside a quoted text ('…',
// with '' inside); a last statement without its ";" counts all the same. Statements
// that are only blanks and comments are left out. Pure: reads nothing else.
void DoSplitSqlText(const char* text, std::vector<std::string>* statements);

// Runs the statements of `text` in order as changes on the open connection, inside the
// transaction the caller holds. 1 all ran; 0 after the message of the first failure
// (the statements after it do not run).
[[nodiscard]] int DoRunSqlText(const char* text);

// Runs the SQL script at `path` in one transaction of its own. 1 all ran and were
// committed; 0 after the message of the first failure (everything rolled back).
[[nodiscard]] int DoRunSqlScript(const char* path);
