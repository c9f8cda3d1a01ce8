// The lock that tells a restore that a process has the database file open.
#include "database/in_use.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "database/settings.h"

// The descriptor whose lock marks the file in use; -1 while this process holds none.
static int gDatabaseLock = -1;

void DoMarkDatabaseOpen(const DbSettings* settings)
{
    if (settings->kind != kDBKindSQLite || gDatabaseLock >= 0) {
        return;
    }
    gDatabaseLock = open(settings->file, O_RDONLY | O_CLOEXEC);
    if (gDatabaseLock >= 0 && flock(gDatabaseLock, LOCK_SH | LOCK_NB) != 0) {
        DoReleaseDatabaseLock();
    }
}

int DoLockDatabaseForRestore(const char* file)
{
    DoReleaseDatabaseLock();
    gDatabaseLock = open(file, O_RDONLY | O_CLOEXEC);
    if (gDatabaseLock < 0) {
        return errno == ENOENT;
    }
    return flock(gDatabaseLock, LOCK_EX | LOCK_NB) == 0;
}

void DoReleaseDatabaseLock()
{
    if (gDatabaseLock >= 0) {
        close(gDatabaseLock);
        gDatabaseLock = -1;
    }
}
