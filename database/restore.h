// Restoring a backup in the database's place: the backup is checked before anything
// changes, the database it replaces is kept beside it, and the backup goes in whole or
// not at all.
#pragma once

struct DbSettings;

// 1 when no connection but this process's own is open on the server database of the
// open connection; 0 when another is, or after the database's message.
int DoServerDatabaseIdle();

// 1 when the server database of the open connection holds none of the system's tables;
// 0 when it holds some (nothing shown), -1 after the database's message.
int DoServerDatabaseEmpty();

// Checks `backup` as a backup of a database of `kind` (kDBKindSQLite: the file opens,
// passes the integrity check and holds the system's six tables, through a connection of
// its own that is closed again, so none may be open; kDBKindPostgreSQL: pg_restore lists
// the archive and it holds every table's data). 1, or 0 after the reason.
int DoCheckBackupFile(int kind, const char* backup);

// Puts a copy of the SQLite backup `backup` in the place of `target` by a durable write
// (beside it, synced, renamed over it, the folder synced), then gives it `mode`. 1, or 0
// after the system's text with `target` as it was.
int DoPlaceSQLiteBackup(const char* backup, const char* target, unsigned mode);

// Restores the archive `backup` into the server database of `settings` in one
// transaction: into an empty database, or with `replace` dropping the system's tables
// and making them again. No connection may be open on it. 1, or 0 after pg_restore's
// first error line with the database as it was. `settings` is wiped before returning.
int DoRestoreServerArchive(DbSettings* settings, const char* backup, int replace);
