// Shared by the backup and the restore inside the database layer: the file steps, the
// PostgreSQL client programs and the check that a copy holds the system's tables.
#pragma once

#include <cstddef>
#include <string>

struct DbSettings;

// The six tables a copy must hold to count as a copy of this system's database.
extern const char* const kBackupTables[6];

// Shows `text` in the backup's error box (no owner, caption "Error"). Returns 0.
int ShowBackupError(const char* text);
// Shows the system's text for the error `code` in the same box. Returns 0.
int ShowSystemError(int code);

// An anonymous file in memory, readable by the user only, gone with its last descriptor:
// nothing of it ever lies on a disk. With `inherit` a started program inherits it (and
// reaches it as /dev/fd/N). The descriptor, or -1 with errno set.
int MakeMemoryFile(const char* name, int inherit);
// Up to `limit` bytes of the memory file `fd` from its start.
std::string ReadMemoryFile(int fd, size_t limit);

// Deciphers the credentials of `settings` into `user` and `password` (kSettingBytes
// each) and wipes them from `settings`. 1, or 0 after the message; the caller wipes both.
int DecipherCredentials(DbSettings* settings, char* user, char* password);
// Writes a password file for libpq into a memory file that started programs inherit
// (PGPASSFILE=/dev/fd/N). Its descriptor, which the caller closes, or -1 with errno set.
int WritePassFile(const char* user, const char* password);
// Runs a PostgreSQL client program with `env` added to its environment. 1 when it ran
// and succeeded; else 0 after its first error line (credentials masked) in the box.
int RunClient(const char* program, const char* const* args, int argCount, const char* const* env,
              int envCount, const char* user, const char* password);
// 1 when the archive's table of contents `list` holds every table's data.
int ArchiveHoldsTables(const std::string& list);
