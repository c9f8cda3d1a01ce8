// DoShowDBError and the owner and variant of the database message boxes.
#include "database/errors.h"

#include <cstring>

#include "database/db_internal.h"
#include "database/text.h"
#include "platform/seam.h"
#include "resources/metrics.h"

struct DbErrorState {
    int variant;
    HWND owner;
    char* capture; // while set, driver texts are kept here instead of shown
    size_t captureSize;
};

static DbErrorState gDbError = {kDBErrorMainProgram, nullptr, nullptr, 0};

static const char kModuleEmptyText[] = "Error i databasanrop.";

void DoSetDBErrorVariant(int variant)
{
    gDbError.variant = variant;
}

void DoSetDBErrorOwner(HWND owner)
{
    gDbError.owner = owner;
}

HWND DoGetDBErrorOwner()
{
    return gDbError.owner;
}

void DoShowDBText(const char* text)
{
    MessageBox(gDbError.owner, text, kCaption, MB_OK);
}

void DoCaptureDBErrors(char* buffer, size_t size)
{
    gDbError.capture = size > 0 ? buffer : nullptr;
    gDbError.captureSize = size;
}

void DbShowDriverText(const char* text)
{
    if (gDbError.capture != nullptr) {
        if (gDbError.capture[0] == '\0') {
            DoCopyText(gDbError.capture, gDbError.captureSize, text, kDBMessageChars);
        }
        return;
    }
    if (gDbError.variant == kDBErrorModule && text[0] == '\0') {
        DoShowDBText(kModuleEmptyText);
        return;
    }
    DoShowDBText(text);
}

int DoShowDBError(SQLHSTMT stmt)
{
    SQLCHAR state[6] = {0};
    SQLINTEGER native = 0;
    SQLCHAR message[kDBMessageChars + 1] = {0};
    SQLSMALLINT length = 0;
    // The first record of the statement, else of the connection, else of the
    // environment. No record (as after a fetch that found no row) leaves the text empty.
    SQLRETURN rc = SQLError(gDbConnection.env, gDbConnection.dbc, stmt, state, &native, message,
                            (SQLSMALLINT)sizeof message, &length);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO) {
        message[0] = '\0';
    }
    // A text the driver cut at the buffer's end may end inside a character.
    char text[kDBMessageChars + 1];
    DoCopyText(text, sizeof text, (const char*)message, kDBMessageChars);
    DbShowDriverText(text);
    return 0;
}
