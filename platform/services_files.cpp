// File copy, system error texts and the single-instance lock, on the system calls
// themselves: the lock must work without the toolkit (also in a forked child).
#include "platform/durable.h"
#include "platform/services.h"
#include "platform/text_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

thread_local DWORD gLastError = 0;

BOOL Fail(int code)
{
    gLastError = (DWORD)code;
    return FALSE;
}

// Writes all of buf, across short writes and interruptions. Returns 0 with errno set
// on failure.
int WriteAll(int fd, const char* buf, size_t n)
{
    while (n > 0) {
        const ssize_t done = write(fd, buf, n);
        if (done < 0) {
            if (errno == EINTR) {
                continue;
            }
            return 0;
        }
        buf += done;
        n -= (size_t)done;
    }
    return 1;
}

// Copies the rest of `from` into `to`. Returns 0 with errno set on failure.
int CopyContents(int from, int to)
{
    char buf[1 << 16];
    for (;;) {
        const ssize_t got = read(from, buf, sizeof buf);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return 0;
        }
        if (got == 0) {
            return 1;
        }
        if (!WriteAll(to, buf, (size_t)got)) {
            return 0;
        }
    }
}

// The directory of lock files: the user's runtime directory, else the shared
// temporary directory (lock names there carry the user id).
std::string LockPath(const char* name)
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st;
    if (runtime != nullptr && runtime[0] == '/' && stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) {
        return std::string(runtime) + "/" + name + ".lock";
    }
    return std::string("/tmp/") + name + "-" + std::to_string((unsigned)getuid()) + ".lock";
}

// The texts of the codes that durable.h adds to the system's.
struct CodeText {
    DWORD code;
    const char* text;
};

const CodeText kOwnErrorTexts[] = {
    {ERROR_TARGET_IS_LINK, "It is a symbolic link, not a file; choose the file itself."},
    {ERROR_TARGET_NOT_FILE, "It is a pipe, device or socket, not a file."},
    {ERROR_SOURCE_NOT_FILE, "It is not a regular file."},
    {ERROR_SOURCE_TOO_LARGE, "The file is larger than such a file can be."},
};

} // namespace

BOOL CopyFile(const char* from, const char* to, BOOL failIfExists)
{
    if (from == nullptr || to == nullptr || from[0] == '\0' || to[0] == '\0') {
        return Fail(EINVAL);
    }
    const int src = open(from, O_RDONLY | O_CLOEXEC);
    if (src < 0) {
        return Fail(errno);
    }
    struct stat srcStat;
    struct stat dstStat;
    if (fstat(src, &srcStat) != 0) {
        const int code = errno;
        close(src);
        return Fail(code);
    }
    // Replacing the source by its own copy would be a needless risk.
    if (stat(to, &dstStat) == 0 && dstStat.st_dev == srcStat.st_dev &&
        dstStat.st_ino == srcStat.st_ino) {
        close(src);
        return Fail(EBUSY);
    }
    HDURABLE copy = BeginDurableFile(to, failIfExists ? DURABLE_NEW : DURABLE_REPLACE);
    if (copy == nullptr) {
        close(src);
        return FALSE;
    }
    FILE* stream = GetDurableFileStream(copy);
    const int copied =
        stream != nullptr && std::fflush(stream) == 0 && CopyContents(src, fileno(stream));
    const int code = errno;
    close(src);
    if (!copied) {
        AbortDurableFile(copy);
        return Fail(code != 0 ? code : EIO);
    }
    return CommitDurableFile(copy);
}

BOOL WriteNewPrivateFile(const char* dir, const char* prefix, const char* data, size_t size,
                         char* path, size_t pathSize)
{
    if (pathSize > 0) {
        path[0] = '\0';
    }
    static const char kNameChars[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    // A fresh name is drawn again in the rare case that the last one is taken.
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned char random[6];
        if (getentropy(random, sizeof random) != 0) {
            return Fail(errno);
        }
        std::string name = std::string(dir) + "/" + prefix;
        for (unsigned char r : random) {
            name.push_back(kNameChars[r % (sizeof kNameChars - 1)]);
        }
        if (name.size() + 1 > pathSize) {
            return Fail(ENAMETOOLONG);
        }
        HDURABLE file = BeginDurableFile(name.c_str(), DURABLE_NEW);
        if (file == nullptr) {
            if (GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            return FALSE;
        }
        if (!WriteDurableFile(file, data, size)) {
            const DWORD code = GetLastError();
            AbortDurableFile(file);
            return Fail((int)code);
        }
        if (!CommitDurableFile(file)) {
            if (GetLastError() == ERROR_FILE_EXISTS) {
                continue;
            }
            return FALSE;
        }
        std::memcpy(path, name.c_str(), name.size() + 1);
        return TRUE;
    }
    return Fail(EEXIST);
}

DWORD GetLastError(void)
{
    return gLastError;
}

void SetLastError(DWORD code)
{
    gLastError = code;
}

DWORD GetSystemErrorText(DWORD code, char* out, DWORD size)
{
    if (out == nullptr || size == 0) {
        return 0;
    }
    for (const CodeText& entry : kOwnErrorTexts) {
        if (entry.code == code) {
            return (DWORD)CopyUtf8(out, size, entry.text, std::strlen(entry.text));
        }
    }
    char buf[256];
    // The GNU strerror_r returns the text, which may or may not be in buf.
    const char* text = strerror_r((int)code, buf, sizeof buf);
    return (DWORD)CopyUtf8(out, size, text, std::strlen(text));
}

BOOL CreateSingleInstanceLock(const char* name)
{
    if (name == nullptr || name[0] == '\0' || std::strchr(name, '/') != nullptr ||
        std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0 || std::strlen(name) > 200) {
        return Fail(EINVAL);
    }
    const std::string path = LockPath(name);
    // No O_TRUNC and nothing written: a second caller leaves the file as it found it.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        return Fail(errno);
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != getuid()) {
        close(fd);
        return Fail(EACCES);
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int code = errno;
        close(fd);
        return Fail(code);
    }
    // The descriptor stays open for the life of the process; the system drops the
    // lock with it.
    return TRUE;
}
