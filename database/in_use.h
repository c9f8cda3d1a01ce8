// Whether a database file is open: every process that opens the database of a directory
// holds a shared lock on its SQLite file while connected, and a restore, which replaces
// the file, takes the exclusive one first. A lock of flock(2), apart from SQLite's own.
#pragma once

struct DbSettings;

// Takes the shared lock on the SQLite file of `settings` (nothing for a server
// database, or when this process holds a lock already or the file cannot be opened).
// A lock a restore holds at that moment does not stop the caller.
void DoMarkDatabaseOpen(const DbSettings* settings);

// Takes the exclusive lock on the SQLite database file `file`, held until
// DoReleaseDatabaseLock. 1 taken (or no file there yet); 0 when another process has the
// file open (nothing shown).
int DoLockDatabaseForRestore(const char* file);

// Lets go of the lock this process holds; safe when it holds none.
void DoReleaseDatabaseLock();
