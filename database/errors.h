// Showing a failed database call: the driver's first diagnostic record in a message
// box. The program and the module each link their own copy and choose their variant.
#pragma once

#include <cstddef>

#include "database/odbc.h"

#include "platform/types.h"

constexpr int kDBErrorMainProgram = 0; // shows the driver's text unchanged, even empty
constexpr int kDBErrorModule = 1;      // shows "Error i databasanrop." for an empty text

constexpr int kDBMessageChars = 511;

void DoSetDBErrorVariant(int variant);
// The owner of the database message boxes: the main window in the program; in the
// module the session dialog while one is open, else none (null).
void DoSetDBErrorOwner(HWND owner);
HWND DoGetDBErrorOwner();

// Reads the first diagnostic record of the environment, the connection and `stmt`
// (may be SQL_NULL_HSTMT) and shows its text, caption "TOLVANE", OK button. Returns 0.
int DoShowDBError(SQLHSTMT stmt);

// While `buffer` is set, DoShowDBError keeps the first driver text in it (cut to `size`
// bytes, never inside a character) instead of showing it, so an operation whose failure
// is told in a message of its own shows one message. Null ends the capture.
void DoCaptureDBErrors(char* buffer, size_t size);

// Shows `text` with caption "TOLVANE" and an OK button, owned like DoShowDBError's box.
void DoShowDBText(const char* text);
