// Users of table SEC: password check, change and new users. Typed and stored
// passwords are wiped from every buffer before a call returns.
#include "database/users.h"

#include <sodium.h>

#include <cstring>

#include "database/connection.h"
#include "database/accesslog.h"
#include "database/db_internal.h"
#include "database/errors.h"
#include "database/statement.h"
#include "database/text.h"

static const char kHashPrefix[] = "$argon2id$";

// Room for nine characters of UTF-8 and the NUL.
constexpr int kTypedBytes = 4 * kLoginChars + 1;

// Derives the stored form of the first nine characters of `password` into `hash`
// (crypto_pwhash_STRBYTES). 1, or 0 after a message (the hash needs memory it did not
// get).
static int HashPassword(const char* password, char* hash)
{
    char typed[kTypedBytes];
    DoCopyText(typed, sizeof typed, password, kLoginChars);
    int ok = sodium_init() >= 0 &&
             crypto_pwhash_str(hash, typed, strlen(typed), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                               crypto_pwhash_MEMLIMIT_INTERACTIVE) == 0;
    sodium_memzero(typed, sizeof typed);
    if (!ok) {
        DoShowDBText("The password could not be protected (out of memory).");
    }
    return ok;
}

int CheckUserPassword(const char* user, const char* password)
{
    char stored[kPasswordHashChars + 1];
    SQLLEN storedInd = 0;
    const DbParam param = {SQL_C_CHAR, SQL_VARCHAR, 50, (SQLPOINTER)user};
    const DbColumn column = {SQL_C_CHAR, stored, (SQLLEN)sizeof stored, &storedInd};
    SQLHSTMT stmt =
        DoOpenBoundQuery("SELECT PASSWORD FROM SEC WHERE USERID = ?", &param, 1, &column, 1);
    if (stmt == SQL_NULL_HSTMT) {
        return 0;
    }
    SQLRETURN rc = DoFetchRow(stmt);
    int result;
    int plainMatched = 0;
    if (rc == SQL_NO_DATA) {
        result = 9;
    } else if (!DbSucceeded(rc, 0)) {
        DoShowDBError(stmt);
        result = 0;
    } else if (storedInd == SQL_NULL_DATA || stored[0] == '\0') {
        result = 8;
    } else {
        char typed[kTypedBytes];
        DoCopyText(typed, sizeof typed, password, kLoginChars);
        if (strncmp(stored, kHashPrefix, sizeof kHashPrefix - 1) == 0) {
            result =
                sodium_init() >= 0 && crypto_pwhash_str_verify(stored, typed, strlen(typed)) == 0
                    ? 1
                    : 8;
        } else {
            result = strcmp(stored, typed) == 0 ? 1 : 8;
            plainMatched = result == 1;
        }
        sodium_memzero(typed, sizeof typed);
    }
    sodium_memzero(stored, sizeof stored);
    if (!DoFinishQuery(stmt)) {
        return 0;
    }
    // A delivered plain value that logs in is replaced by its one-way form at once, so
    // it is nowhere kept in clear after its first use.
    if (plainMatched && !ChangeUserPassword(user, password)) {
        return 0;
    }
    return result;
}

int ChangeUserPassword(const char* user, const char* newPassword, const char* logAction,
                       const char* logDetail)
{
    char hash[crypto_pwhash_STRBYTES];
    if (!HashPassword(newPassword, hash)) {
        return 0;
    }
    const DbParam params[] = {
        {SQL_C_CHAR, SQL_VARCHAR, kPasswordHashChars, hash},
        {SQL_C_CHAR, SQL_VARCHAR, 50, (SQLPOINTER)user},
    };
    // In a transaction of its own, so that a commit that fails leaves the old password;
    // the change and its log row are one.
    int ok = 0;
    if (DoBeginTransaction()) {
        int changed = DoRunChange("UPDATE SEC SET PASSWORD = ? WHERE USERID = ?", params, 2) &&
                      DoWriteAccessLog(logAction, kLogNoPerson, logDetail);
        ok = DoEndTransaction(changed) && changed;
    }
    sodium_memzero(hash, sizeof hash);
    return ok;
}

int DoAddUser(const char* user, const char* password)
{
    char hash[crypto_pwhash_STRBYTES];
    if (!HashPassword(password, hash)) {
        return 0;
    }
    const DbParam params[] = {
        {SQL_C_CHAR, SQL_VARCHAR, 50, (SQLPOINTER)user},
        {SQL_C_CHAR, SQL_VARCHAR, kPasswordHashChars, hash},
    };
    int ok = DoRunChange("INSERT INTO SEC (USERID, PASSWORD) VALUES (?, ?)", params, 2);
    sodium_memzero(hash, sizeof hash);
    return ok;
}
