// Shared by the backup and the restore inside the database layer: the file steps, the
// PostgreSQL client programs and the check that a copy holds the system's tables.
#pragma once

#include <string>

struct DbSettings;

// The six tables a copy must hold to count as a copy of this system's database.
extern const char* const kBackupTables[6];

// Shows `text` in the backup's error box (no owner, caption "Error"). Returns 0.
int ShowBackupError(const char* text);
// Shows the system's text for the error `code` in the same box. Returns 0.
int ShowSystemError(int code);

// Makes an empty file readable by the user only beside `target`; its path goes to
// `temp`. 1, or 0 with errno set.
int MakeTempBeside(const char* target, std::string* temp);
// Syncs the file `temp` and renames it over `target`. 1, or 0 with errno set.
int SyncAndRename(const std::string& temp, const char* target);

// Deciphers the credentials of `settings` into `user` and `password` (kSettingBytes
// each) and wipes them from `settings`. 1, or 0 after the message; the caller wipes both.
int DecipherCredentials(DbSettings* settings, char* user, char* password);
// Writes a password file of the user's only for libpq; its path goes to `path`. 1, or 0
// with errno set (nothing left behind).
int WritePassFile(const char* user, const char* password, std::string* path);
// Runs a PostgreSQL client program with `env` added to its environment. 1 when it ran
// and succeeded; else 0 after its first error line (credentials masked) in the box.
int RunClient(const char* program, const char* const* args, int argCount, const char* const* env,
              int envCount, const char* user, const char* password);
// 1 when the archive's table of contents, listed into `listPath`, holds every table's data.
int ArchiveHoldsTables(const char* listPath);
