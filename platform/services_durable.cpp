// The durable write and the bounded reader, on the system calls themselves: a temporary
// file beside the target, locked while its process lives, synced and renamed into place.
#include "platform/durable.h"
#include "platform/services.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <string>
#include <system_error>
#include <thread>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

const char kDurablePrefix[] = ".tolvane-part-";

// One fsync that runs on a thread of its own while the caller goes on.
struct BackgroundSync {
    std::thread worker; // joinable while a sync runs or has not been waited for
    int fd = -1;        // the file being synced, on a descriptor of its own
    int code = 0;       // the sync's errno, 0 when it succeeded; read after the join
};

struct DurableFile {
    std::string target;
    std::string temp;
    std::string dir;
    int mode;
    int fd;              // the temporary file, locked for the life of the write
    FILE* stream;        // on a duplicate of fd, made when first asked for
    BackgroundSync sync; // started by StartDurableSync, ended by the commit or abort
};

namespace
{

constexpr size_t kReadChunk = 1 << 16;

void* Fail(int code)
{
    SetLastError((DWORD)code);
    return nullptr;
}

BOOL FailCode(int code)
{
    SetLastError((DWORD)code);
    return FALSE;
}

// The folder part of `path` ("." for a bare name).
std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Syncs the folder at `dir`, so that a rename in it survives a power cut. 1, or 0 with
// errno set.
int SyncFolder(const std::string& dir)
{
    const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    const int ok = fsync(fd) == 0;
    const int code = errno;
    close(fd);
    errno = code;
    return ok;
}

// Whether the process `pid` still runs (one of another user counts as running).
int IsRunning(long pid)
{
    return pid > 0 && (kill((pid_t)pid, 0) == 0 || errno == EPERM);
}

// The process id in a leftover's name, or -1 when the name is not one of ours.
long LeftoverPid(const char* name)
{
    const size_t prefix = sizeof kDurablePrefix - 1;
    if (std::strncmp(name, kDurablePrefix, prefix) != 0) {
        return -1;
    }
    char* end = nullptr;
    const long pid = std::strtol(name + prefix, &end, 10);
    return end != name + prefix && *end == '-' && pid > 0 ? pid : -1;
}

// Removes the regular file `name` in `dirFd` unless a live write holds its lock.
int RemoveLeftoverFile(int dirFd, const char* name)
{
    const int fd = openat(dirFd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    struct stat st;
    int removed = 0;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() &&
        flock(fd, LOCK_EX | LOCK_NB) == 0) {
        removed = unlinkat(dirFd, name, 0) == 0;
    }
    close(fd);
    return removed;
}

// Removes a staging folder: its regular files, then the folder.
int RemoveLeftoverFolder(int dirFd, const char* name)
{
    const int fd = openat(dirFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    DIR* folder = fdopendir(fd);
    if (folder == nullptr) {
        close(fd);
        return 0;
    }
    while (const dirent* entry = readdir(folder)) {
        struct stat st;
        if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)) {
            unlinkat(fd, entry->d_name, 0);
        }
    }
    closedir(folder);
    return unlinkat(dirFd, name, AT_REMOVEDIR) == 0;
}

// Starts an fsync of the file at `path` (through a descriptor of its own, as the commit's
// sync) that runs while this process goes on. 1 when it runs; 0, with nothing left open,
// when the file cannot be opened again or no thread can be started.
int StartBackgroundSync(const std::string& path, BackgroundSync* sync)
{
    sync->fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (sync->fd < 0) {
        return 0;
    }
    try {
        sync->worker = std::thread([sync] { sync->code = fsync(sync->fd) == 0 ? 0 : errno; });
    } catch (const std::system_error&) {
        close(sync->fd);
        sync->fd = -1;
        return 0;
    }
    return 1;
}

// Waits for the background sync and releases it. 0 when none ran or it succeeded; else
// the error of the sync.
int FinishBackgroundSync(BackgroundSync* sync)
{
    if (!sync->worker.joinable()) {
        return 0;
    }
    sync->worker.join();
    close(sync->fd);
    const int code = sync->code;
    sync->fd = -1;
    sync->code = 0;
    return code;
}

// Releases the record, once a background sync has ended; the temporary file is removed
// unless `keep`.
void Release(HDURABLE file, int keep)
{
    FinishBackgroundSync(&file->sync);
    if (file->stream != nullptr) {
        std::fclose(file->stream);
    }
    if (!keep) {
        unlink(file->temp.c_str());
    }
    close(file->fd);
    delete file;
}

// Makes the temporary file's bytes durable and its mode exactly 0600, through a fresh
// descriptor: a writer by name may have made the file anew. 1, or 0 with errno set.
int SyncTemporary(const std::string& temp)
{
    const int fd = open(temp.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    struct stat st;
    int ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid();
    if (!ok && errno == 0) {
        errno = EPERM;
    }
    ok = ok && fchmod(fd, S_IRUSR | S_IWUSR) == 0 && fsync(fd) == 0;
    const int code = errno;
    close(fd);
    errno = code;
    return ok;
}

} // namespace

BOOL CheckDurableTarget(const char* target, int mode)
{
    if (target == nullptr || target[0] == '\0') {
        return FailCode(EINVAL);
    }
    struct stat st;
    if (lstat(target, &st) != 0) {
        return errno == ENOENT ? TRUE : FailCode(errno);
    }
    if (S_ISLNK(st.st_mode)) {
        return FailCode((int)ERROR_TARGET_IS_LINK);
    }
    if (S_ISDIR(st.st_mode)) {
        return FailCode((int)ERROR_TARGET_IS_DIRECTORY);
    }
    if (!S_ISREG(st.st_mode)) {
        return FailCode((int)ERROR_TARGET_NOT_FILE);
    }
    return mode == DURABLE_REPLACE ? TRUE : FailCode((int)ERROR_FILE_EXISTS);
}

HDURABLE BeginDurableFile(const char* target, int mode)
{
    if (!CheckDurableTarget(target, mode)) {
        return nullptr;
    }
    const std::string dir = FolderOf(target);
    RemoveDurableLeftovers(dir.c_str());
    std::string temp = dir + "/" + kDurablePrefix + std::to_string((long)getpid()) + "-XXXXXX";
    const int fd = mkostemp(&temp[0], O_CLOEXEC);
    if (fd < 0) {
        return (HDURABLE)Fail(errno);
    }
    // The lock tells a later run that this file's write is alive; the system drops it
    // with the process.
    if (fchmod(fd, S_IRUSR | S_IWUSR) != 0 || flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        unlink(temp.c_str());
        close(fd);
        return (HDURABLE)Fail(code);
    }
    return new DurableFile{target, temp, dir, mode, fd, nullptr, BackgroundSync()};
}

const char* GetDurableFilePath(HDURABLE file)
{
    return file != nullptr ? file->temp.c_str() : nullptr;
}

FILE* GetDurableFileStream(HDURABLE file)
{
    if (file == nullptr) {
        return nullptr;
    }
    if (file->stream == nullptr) {
        const int copy = fcntl(file->fd, F_DUPFD_CLOEXEC, 0);
        file->stream = copy >= 0 ? fdopen(copy, "w") : nullptr;
        if (file->stream == nullptr) {
            SetLastError((DWORD)errno);
            if (copy >= 0) {
                close(copy);
            }
            return nullptr;
        }
        setvbuf(file->stream, nullptr, _IOFBF, kReadChunk);
    }
    return file->stream;
}

BOOL WriteDurableFile(HDURABLE file, const void* data, size_t size)
{
    FILE* stream = GetDurableFileStream(file);
    if (stream == nullptr) {
        return FALSE;
    }
    if (std::fwrite(data, 1, size, stream) != size || std::ferror(stream)) {
        return FailCode(errno != 0 ? errno : EIO);
    }
    return TRUE;
}

void StartDurableSync(HDURABLE file)
{
    if (file != nullptr && !file->sync.worker.joinable()) {
        // Bytes still in the stream's buffer are handed to the system first; a failure
        // there stays on the stream for the commit to report.
        if (file->stream != nullptr) {
            std::fflush(file->stream);
        }
        StartBackgroundSync(file->temp, &file->sync);
    }
}

BOOL CommitDurableFile(HDURABLE file)
{
    if (file == nullptr) {
        return FailCode(EINVAL);
    }
    int ok = 1;
    errno = 0;
    if (file->stream != nullptr) {
        ok = std::fflush(file->stream) == 0 && !std::ferror(file->stream);
        const int code = errno != 0 ? errno : EIO;
        ok = (std::fclose(file->stream) == 0) && ok;
        file->stream = nullptr;
        if (!ok) {
            Release(file, 0);
            return FailCode(errno != 0 ? errno : code);
        }
    }
    // A failed background sync may have been the only report of lost writes: the
    // sync below, on a descriptor of its own, would not see it again.
    const int background = FinishBackgroundSync(&file->sync);
    if (background != 0) {
        Release(file, 0);
        return FailCode(background);
    }
    if (!SyncTemporary(file->temp)) {
        const int code = errno != 0 ? errno : EIO;
        Release(file, 0);
        return FailCode(code);
    }
    // The target is checked again: a link or a pipe put there meanwhile is not replaced.
    if (!CheckDurableTarget(file->target.c_str(), file->mode)) {
        const DWORD code = GetLastError();
        Release(file, 0);
        return FailCode((int)code);
    }
    // link() refuses a target that appeared since; rename() replaces in one step.
    if (file->mode == DURABLE_REPLACE) {
        ok = rename(file->temp.c_str(), file->target.c_str()) == 0;
    } else {
        ok = link(file->temp.c_str(), file->target.c_str()) == 0;
    }
    int code = ok ? 0 : errno;
    const int moved = ok && file->mode == DURABLE_REPLACE;
    const std::string dir = file->dir;
    Release(file, moved);
    if (ok && !SyncFolder(dir)) {
        // The file is in place but may not survive a power cut; say so.
        ok = 0;
        code = errno;
    }
    return ok ? TRUE : FailCode(code);
}

void AbortDurableFile(HDURABLE file)
{
    if (file != nullptr) {
        Release(file, 0);
    }
}

int RemoveDurableLeftovers(const char* dir)
{
    const int dirFd = open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        return 0;
    }
    DIR* folder = fdopendir(dirFd);
    if (folder == nullptr) {
        close(dirFd);
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = readdir(folder)) {
        const long pid = LeftoverPid(entry->d_name);
        if (pid < 0 || IsRunning(pid)) {
            continue;
        }
        struct stat st;
        if (fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_uid != getuid()) {
            continue;
        }
        if (S_ISREG(st.st_mode)) {
            removed += RemoveLeftoverFile(dirFd, entry->d_name);
        } else if (S_ISDIR(st.st_mode)) {
            removed += RemoveLeftoverFolder(dirFd, entry->d_name);
        }
    }
    closedir(folder);
    return removed;
}

BOOL MakeDurableStagingFolder(const char* dir, char* path, size_t size)
{
    if (size > 0) {
        path[0] = '\0';
    }
    RemoveDurableLeftovers(dir);
    std::string name =
        std::string(dir) + "/" + kDurablePrefix + std::to_string((long)getpid()) + "-XXXXXX";
    if (name.size() + 1 > size) {
        return FailCode(ENAMETOOLONG);
    }
    if (mkdtemp(&name[0]) == nullptr) {
        return FailCode(errno);
    }
    if (chmod(name.c_str(), S_IRWXU) != 0) {
        const int code = errno;
        rmdir(name.c_str());
        return FailCode(code);
    }
    std::memcpy(path, name.c_str(), name.size() + 1);
    return TRUE;
}

BOOL ReadBoundedFile(const char* path, size_t limit, char** data, size_t* size)
{
    *data = nullptr;
    *size = 0;
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused below.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        return FailCode(errno);
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return FailCode((int)ERROR_SOURCE_NOT_FILE);
    }
    if ((unsigned long long)st.st_size > limit) {
        close(fd);
        return FailCode((int)ERROR_SOURCE_TOO_LARGE);
    }
    // One byte more than the limit is read, so a file that grew is seen.
    char* buffer = (char*)std::malloc(limit + 2);
    if (buffer == nullptr) {
        close(fd);
        return FailCode(ENOMEM);
    }
    size_t used = 0;
    while (used <= limit) {
        const ssize_t got = read(fd, buffer + used, limit + 1 - used);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            const int code = errno;
            close(fd);
            FreeBoundedFile(buffer, used);
            return FailCode(code);
        }
        if (got == 0) {
            break;
        }
        used += (size_t)got;
    }
    close(fd);
    if (used > limit) {
        FreeBoundedFile(buffer, used);
        return FailCode((int)ERROR_SOURCE_TOO_LARGE);
    }
    buffer[used] = '\0';
    *data = buffer;
    *size = used;
    return TRUE;
}

void FreeBoundedFile(char* data, size_t size)
{
    if (data != nullptr) {
        explicit_bzero(data, size);
        std::free(data);
    }
}
