// Users of table SEC: checking a typed password, changing it, and adding a user.
// Stored passwords are Argon2id strings ("$argon2id$…"); a value delivered in plain
// form is compared exactly. Typed passwords count only by their first nine characters,
// as the login dialog takes them. No typed or stored password is kept after a call.
#pragma once

#include "database/accesslog.h"

constexpr int kLoginChars = 9;          // characters of a typed user name or password used
constexpr int kPasswordHashChars = 128; // width of SEC.PASSWORD

// 1 the password matches; 8 wrong password (also an empty or NULL stored value); 9 no
// row for `user`; 0 database error (message shown). `user` is bound, never spliced. A
// plain stored value that matches is replaced by its Argon2id form in the same call;
// when that fails the result is 0 (message shown) and the plain value stays.
int CheckUserPassword(const char* user, const char* password);

// Stores the Argon2id form of `newPassword` for `user` and its access-log row
// (`logAction`, `logDetail`), in a transaction of its own. 1 stored (also when no row
// matched: the caller has just verified the user); 0 database or hashing error (message
// shown; the stored value unchanged, no row).
int ChangeUserPassword(const char* user, const char* newPassword,
                       const char* logAction = kLogPasswordChange, const char* logDetail = nullptr);

// Adds a user row with the Argon2id form of `password`. 1 added; 0 error (message
// shown; an existing user name fails on the unique key).
[[nodiscard]] int DoAddUser(const char* user, const char* password);
