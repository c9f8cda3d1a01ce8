// The database backup: a consistent copy of the open database under a chosen name,
// readable by the user only and never left half-written under that name.
#pragma once

struct DbSettings;

// Copies the database of `settings` (the one the connection is open on) to `target`,
// replacing a file there. SQLite: a copy made through the open connection, so it holds
// exactly the committed rows, whatever another workstation is storing. PostgreSQL: a
// pg_dump archive in its custom format (pg_restore reads it), the password handed over
// in a memory file pg_dump inherits (never a file on disk), pg_dump killed if this
// process ends first. Either way the copy is a durable write (platform/durable.h): made
// beside the target, read back (it opens and holds the tables) and only then put in its
// place; only a regular file or a free name is a target. 1 done; 0 after the reason in a box
// captioned "Error" (a database failure: the driver's message), with the target as it was.
// `settings` is wiped before returning, its credentials included.
[[nodiscard]] int DoBackupDatabase(DbSettings* settings, const char* target);
