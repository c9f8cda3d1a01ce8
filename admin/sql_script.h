// Running an SQL script held in memory, statement by statement.
#pragma once

// Runs the ";"-terminated statements of `text` in order as changes on the open
// connection, inside the transaction the caller holds. "--" starts a comment up to the
// end of the line (outside quotes). 1 all ran; 0 after the message of the first failure.
int AdminRunSqlText(const char* text);
