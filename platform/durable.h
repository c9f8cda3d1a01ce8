// Files that carry patient data or a secret: written whole or not at all, readable by
// the user only, and read back only when they are regular files of a bounded size.
//
// A durable write makes a new file beside its target (mode 0600 whatever the umask),
// the caller writes it (through the stream, or by its path), and the commit flushes,
// syncs, renames it over the target and syncs the folder. Until the commit the target
// is untouched; an abort, a failure or the death of the process leaves the target as
// it was, and at most the temporary file, which the next durable write into the same
// folder removes once the process that made it has ended.
// (No Win32 calls of these names.)
#pragma once

#include "platform/export.h"
#include "platform/types.h"

#include <cstddef>
#include <cstdio>

struct DurableFile;
typedef DurableFile* HDURABLE;

// The target may be replaced (an existing regular file is replaced at the commit), or
// must not exist (the commit fails with ERROR_FILE_EXISTS if it does by then).
constexpr int DURABLE_REPLACE = 1;
constexpr int DURABLE_NEW = 0;

// Error codes of this header beside the system's (GetSystemErrorText has their texts).
constexpr DWORD ERROR_FILE_EXISTS = 17;              // EEXIST
constexpr DWORD ERROR_TARGET_IS_DIRECTORY = 21;      // EISDIR
constexpr DWORD ERROR_TARGET_IS_LINK = 0x20000001;   // a symbolic link, dangling or not
constexpr DWORD ERROR_TARGET_NOT_FILE = 0x20000002;  // a FIFO, device or socket
constexpr DWORD ERROR_SOURCE_NOT_FILE = 0x20000003;  // a reader's file is no regular file
constexpr DWORD ERROR_SOURCE_TOO_LARGE = 0x20000004; // a reader's file is over its limit

// The start of every temporary file name of a durable write, followed by the process
// id, "-" and six random characters.
PLATFORM_API extern const char kDurablePrefix[];

// Checks `target` as BeginDurableFile does, without making anything. TRUE when it is
// absent or a regular file (with DURABLE_NEW: absent); else FALSE, GetLastError why.
PLATFORM_API BOOL CheckDurableTarget(const char* target, int mode);

// Begins a durable write of `target`: checks it (CheckDurableTarget), removes the
// leftovers of ended runs in its folder (RemoveDurableLeftovers) and makes the empty
// temporary file. Null on failure, GetLastError why; nothing was made then.
PLATFORM_API HDURABLE BeginDurableFile(const char* target, int mode);
// The temporary file's path, for writers that open a file by name. It stays valid
// until the commit or abort; such a writer must have closed the file before either.
PLATFORM_API const char* GetDurableFilePath(HDURABLE file);
// A buffered stream on the temporary file, owned by the durable write (never fclose
// it); the commit flushes it.
PLATFORM_API FILE* GetDurableFileStream(HDURABLE file);
// Appends `size` bytes through the stream. FALSE when the stream has failed.
PLATFORM_API BOOL WriteDurableFile(HDURABLE file, const void* data, size_t size);
// Starts syncing the temporary file to disk in the background once the caller has
// written it whole: the system writes it out while the caller goes on (reading it back,
// say). The commit then waits for that sync, fails when it failed, and syncs once more
// before it renames. The sync runs on a thread of its own; where none can be started,
// nothing starts and the commit syncs as before. Call it at most once, after the last
// write.
PLATFORM_API void StartDurableSync(HDURABLE file);
// Flushes and syncs the temporary file, renames it over the target (DURABLE_NEW: links
// it there, refusing a target that appeared meanwhile), syncs the folder and releases
// `file`. TRUE when the target is now the whole new file; FALSE, GetLastError why, when
// the target is as it was and the temporary file is gone.
PLATFORM_API BOOL CommitDurableFile(HDURABLE file);
// Removes the temporary file and releases `file` (null does nothing). The target is
// untouched.
PLATFORM_API void AbortDurableFile(HDURABLE file);

// Removes from `dir` the temporary files (and folders) of durable writes whose process
// has ended; files of running processes and of other users stay. Returns how many went.
PLATFORM_API int RemoveDurableLeftovers(const char* dir);

// Makes a folder of the user's only (0700 whatever the umask) named `kDurablePrefix`
// <pid>-XXXXXX in `dir`, for staging files that must not be seen under their final
// name; its path goes to `path` (`size` bytes). RemoveDurableLeftovers removes it, and
// the regular files in it, once this process has ended. FALSE, GetLastError why.
PLATFORM_API BOOL MakeDurableStagingFolder(const char* dir, char* path, size_t size);

// Reads the whole file at `path` when it is a regular file of at most `limit` bytes:
// a FIFO, device or directory is refused without waiting on it (ERROR_SOURCE_NOT_FILE),
// a larger file without reading it (ERROR_SOURCE_TOO_LARGE). On success *data is a
// buffer of *size bytes plus a NUL, released with FreeBoundedFile; on failure *data is
// null and GetLastError tells why (ERROR_FILE_NOT_FOUND when it is absent).
PLATFORM_API BOOL ReadBoundedFile(const char* path, size_t limit, char** data, size_t* size);
// Wipes and releases a buffer of ReadBoundedFile (null does nothing).
PLATFORM_API void FreeBoundedFile(char* data, size_t size);
