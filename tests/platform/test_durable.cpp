// The durable write and the bounded reader: the target stays as it was until the
// commit, only regular files are replaced or read, and the leftovers of dead runs go.
#include "platform/durable.h"
#include "platform/services.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Runs the durable write and the bounded reader against real files, FIFOs, folders and links, with
// a fresh temporary folder for each test. A write test begins a handle, fills the temporary file
// that lies beside the target, then commits or aborts, and compares the target's bytes and the
// folder's names with what should be left. Expected refusals are told apart by GetLastError, read
// after the failing call. The leftovers test forks children and kills them in the middle of a
// write, so that no cleanup of theirs can run.
std::string ReadAll(const std::string& path)
{
    std::string text;
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        return "<absent>";
    }
    char buf[4096];
    size_t got;
    while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) {
        text.append(buf, got);
    }
    std::fclose(f);
    return text;
}

void WriteText(const std::string& path, const std::string& text)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    // ASSERT_NE needs a function returning void, and a failure leaves only this helper: the
    // calling test runs on.
    ASSERT_NE(nullptr, f);
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
}

// The names in `dir`, hidden ones included, sorted.
QStringList Entries(const QString& dir)
{
    // System brings in FIFOs and dangling links, and Hidden the names with a leading dot; without
    // them a stray entry could go unnoticed.
    QStringList names = QDir(dir).entryList(
        QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::NoSort);
    names.sort();
    return names;
}

mode_t ModeOf(const std::string& path)
{
    struct stat st;
    // The mask drops the file type and keeps the permission bits. A failed stat gives 0, so a
    // missing file cannot pass for one of mode 0600.
    return stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

TEST(DurableFile, TargetKeepsItsOldBytesUntilTheCommitThenHoldsTheWholeNewFile)
{
    QTemporaryDir dir;
    const std::string target = dir.path().toStdString() + "/export.txt";
    WriteText(target, "the earlier export");
    // With no mask in force, the 0600 checked below must come from the mode the file was given,
    // not from a strict umask of whoever runs the tests.
    const mode_t oldMask = umask(0);
    HDURABLE file = BeginDurableFile(target.c_str(), DURABLE_REPLACE);
    umask(oldMask);
    ASSERT_NE(nullptr, file);
    // Larger than usual stdio buffers, so part of the data is likely to be on disk before the
    // commit while the target must still read as the earlier export.
    std::string big(200000, 'x');
    ASSERT_EQ(TRUE, WriteDurableFile(file, big.data(), big.size()));
    EXPECT_EQ("the earlier export", ReadAll(target));
    EXPECT_EQ(0600u, ModeOf(GetDurableFilePath(file)));
    ASSERT_EQ(TRUE, CommitDurableFile(file));
    EXPECT_EQ(big, ReadAll(target));
    EXPECT_EQ(0600u, ModeOf(target));
    EXPECT_EQ(QStringList({"export.txt"}), Entries(dir.path()));

    // A writer by name (a PDF engine, a database) writes the temporary file itself; a
    // mode it gives the file is put back to the user's alone.
    file = BeginDurableFile(target.c_str(), DURABLE_REPLACE);
    ASSERT_NE(nullptr, file);
    // This goes round the handle's own stream: the commit has to publish whatever the temporary
    // name holds.
    WriteText(GetDurableFilePath(file), "by name");
    chmod(GetDurableFilePath(file), 0644);
    ASSERT_EQ(TRUE, CommitDurableFile(file));
    EXPECT_EQ("by name", ReadAll(target));
    EXPECT_EQ(0600u, ModeOf(target));

    file = BeginDurableFile(target.c_str(), DURABLE_REPLACE);
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(TRUE, WriteDurableFile(file, "abandoned", 9));
    AbortDurableFile(file);
    EXPECT_EQ("by name", ReadAll(target));
    EXPECT_EQ(QStringList({"export.txt"}), Entries(dir.path()));
}

// The descriptors this process has open.
int OpenDescriptors()
{
    return (int)QDir("/proc/self/fd").entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size();
}

// A background sync changes nothing of what the commit and the abort promise: the commit
// gives the whole file (bytes still in the stream's buffer too), the abort leaves the
// target and removes the temporary file, and neither leaves a descriptor open.
TEST(DurableFile, ABackgroundSyncEndsWithTheCommitOrTheAbort)
{
    QTemporaryDir dir;
    const std::string target = dir.path().toStdString() + "/TOLVANE_backup.mdb";
    const int descriptors = OpenDescriptors();
    HDURABLE file = BeginDurableFile(target.c_str(), DURABLE_REPLACE);
    ASSERT_NE(nullptr, file);
    const std::string big(200001, 'y');
    ASSERT_EQ(TRUE, WriteDurableFile(file, big.data(), big.size()));
    StartDurableSync(file);
    StartDurableSync(file);
    ASSERT_EQ(TRUE, CommitDurableFile(file));
    EXPECT_EQ(big, ReadAll(target));
    EXPECT_EQ(0600u, ModeOf(target));
    EXPECT_EQ(descriptors, OpenDescriptors());

    file = BeginDurableFile(target.c_str(), DURABLE_REPLACE);
    ASSERT_NE(nullptr, file);
    WriteText(GetDurableFilePath(file), "by name, abandoned");
    StartDurableSync(file);
    AbortDurableFile(file);
    StartDurableSync(nullptr);
    EXPECT_EQ(big, ReadAll(target));
    EXPECT_EQ(QStringList({"TOLVANE_backup.mdb"}), Entries(dir.path()));
    EXPECT_EQ(descriptors, OpenDescriptors());
}

TEST(DurableFile, ANewFileNeverReplacesOneThatIsThereOrAppearsMeanwhile)
{
    QTemporaryDir dir;
    const std::string target = dir.path().toStdString() + "/TOLVANE.mdb";
    HDURABLE file = BeginDurableFile(target.c_str(), DURABLE_NEW);
    ASSERT_NE(nullptr, file);
    WriteDurableFile(file, "new", 3);
    // The name was free when the write began, so only the commit can notice this file.
    WriteText(target, "made by another run");
    EXPECT_EQ(FALSE, CommitDurableFile(file));
    EXPECT_EQ(ERROR_FILE_EXISTS, GetLastError());
    EXPECT_EQ("made by another run", ReadAll(target));
    // No abort follows the refused commit, yet the temporary file must be gone.
    EXPECT_EQ(QStringList({"TOLVANE.mdb"}), Entries(dir.path()));
    EXPECT_EQ(nullptr, BeginDurableFile(target.c_str(), DURABLE_NEW));
    EXPECT_EQ(ERROR_FILE_EXISTS, GetLastError());
}

TEST(DurableFile, OnlyARegularFileOrAFreeNameIsATarget)
{
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    WriteText(d + "/real.txt", "kept");
    ASSERT_EQ(0, mkfifo((d + "/fifo").c_str(), 0600));
    ASSERT_EQ(0, mkdir((d + "/folder").c_str(), 0700));
    // A relative link resolves against its own folder, so this one leads to the real file beside
    // it.
    ASSERT_EQ(0, symlink("real.txt", (d + "/link").c_str()));
    ASSERT_EQ(0, symlink("nowhere.txt", (d + "/dangling").c_str()));
    const QStringList before = Entries(dir.path());
    const struct {
        std::string target;
        DWORD code;
    } cases[] = {
        {d + "/fifo", ERROR_TARGET_NOT_FILE},       {"/dev/null", ERROR_TARGET_NOT_FILE},
        {d + "/folder", ERROR_TARGET_IS_DIRECTORY}, {d + "/link", ERROR_TARGET_IS_LINK},
        {d + "/dangling", ERROR_TARGET_IS_LINK},    {d + "/no/such/folder.txt", (DWORD)ENOENT},
    };
    // The check accepts just the last row, while the start refuses all six.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        // A free name in a missing folder passes the check; the start then fails.
        EXPECT_EQ(c.code == (DWORD)ENOENT, CheckDurableTarget(c.target.c_str(), DURABLE_REPLACE));
        EXPECT_EQ(nullptr, BeginDurableFile(c.target.c_str(), DURABLE_REPLACE));
        EXPECT_EQ(c.code, GetLastError());
        char text[256];
        // The text lookup must know both the platform layer's own codes and a plain errno value
        // such as ENOENT.
        EXPECT_GT(GetSystemErrorText(GetLastError(), text, sizeof text), 0u);
    }
    // A refused start leaves no temporary file behind and removes none of the odd entries.
    EXPECT_EQ(before, Entries(dir.path()));
    EXPECT_EQ("kept", ReadAll(d + "/real.txt"));

    // A link put in place between the start and the commit is not replaced either.
    HDURABLE file = BeginDurableFile((d + "/late").c_str(), DURABLE_REPLACE);
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(0, symlink("real.txt", (d + "/late").c_str()));
    EXPECT_EQ(FALSE, CommitDurableFile(file));
    EXPECT_EQ(ERROR_TARGET_IS_LINK, GetLastError());
    EXPECT_EQ("kept", ReadAll(d + "/real.txt"));
}

// A child that starts a durable write (and a staging folder) and waits to be killed.
static pid_t StartWriteThatWaits(const std::string& target, const std::string& dir)
{
    // The child reports through this pipe that its write has begun, so the parent never kills it
    // too early.
    int ready[2];
    if (pipe(ready) != 0) {
        return -1;
    }
    const pid_t child = fork();
    if (child == 0) {
        HDURABLE file = BeginDurableFile(target.c_str(), DURABLE_REPLACE);
        WriteDurableFile(file, "half", 4);
        // SIGKILL discards what is still in the stream's buffer; the flush puts the four bytes in
        // the file first.
        std::fflush(GetDurableFileStream(file));
        char folder[4096];
        MakeDurableStagingFolder(dir.c_str(), folder, sizeof folder);
        // A file inside makes the staging folder non-empty, so removing the leftovers takes more
        // than a plain rmdir.
        WriteText(std::string(folder) + "/tolvane-db.conf", "password = secret\n");
        const char byte = file != nullptr ? 1 : 0;
        (void)!write(ready[1], &byte, 1);
        pause();
        _exit(0);
    }
    // With the parent's copy of the write end closed, a child that dies early gives end of file,
    // and the read below returns 0 instead of blocking.
    close(ready[1]);
    char byte = 0;
    const int started = read(ready[0], &byte, 1) == 1 && byte == 1;
    close(ready[0]);
    return started ? child : -1;
}

TEST(DurableFile, TheNextWriteRemovesTheLeftoversOfEndedRunsOnly)
{
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    const std::string target = d + "/backup.mdb";
    WriteText(target, "old backup");
    // All three are killed only once each has started, so that none removes another's.
    pid_t children[3];
    for (pid_t& child : children) {
        child = StartWriteThatWaits(target, d);
        ASSERT_GT(child, 0);
    }
    for (pid_t child : children) {
        kill(child, SIGKILL);
        // Waiting makes sure the child has really ended; until it is reaped, its process id stays
        // taken.
        waitpid(child, nullptr, 0);
    }
    EXPECT_EQ("old backup", ReadAll(target));
    EXPECT_EQ(7, Entries(dir.path()).size()); // three files, three folders, the target
    for (const QString& name : Entries(dir.path())) {
        EXPECT_TRUE(name == "backup.mdb" || name.startsWith(kDurablePrefix)) << name.toStdString();
    }
    // A write of this process that is still going on is no leftover.
    HDURABLE running = BeginDurableFile((d + "/other.txt").c_str(), DURABLE_REPLACE);
    ASSERT_NE(nullptr, running);
    // A name of ours that belongs to nobody's pattern stays too.
    WriteText(d + "/" + kDurablePrefix + "notes", "mine");

    HDURABLE file = BeginDurableFile(target.c_str(), DURABLE_REPLACE);
    ASSERT_NE(nullptr, file);
    ASSERT_EQ(TRUE, WriteDurableFile(file, "new backup", 10));
    ASSERT_EQ(TRUE, CommitDurableFile(file));
    // Of the leftovers nothing may remain: the three names are the notes file, the running write's
    // temporary file, cut to the part after the last slash, and the target.
    QStringList expected = {QString(kDurablePrefix) + "notes",
                            QString(GetDurableFilePath(running)).section('/', -1), "backup.mdb"};
    expected.sort();
    EXPECT_EQ(expected, Entries(dir.path()));
    // Aborted only after the listing, which needs its temporary file still in place.
    AbortDurableFile(running);
    EXPECT_EQ("new backup", ReadAll(target));
}

TEST(BoundedReader, ReadsSmallRegularFilesAndRefusesEverythingElseAtOnce)
{
    QTemporaryDir dir;
    const std::string d = dir.path().toStdString();
    WriteText(d + "/small", "key = value\n");
    WriteText(d + "/large", std::string(5000, 'a'));
    ASSERT_EQ(0, mkfifo((d + "/fifo").c_str(), 0600));
    char* data = nullptr;
    size_t size = 0;
    ASSERT_EQ(TRUE, ReadBoundedFile((d + "/small").c_str(), 4096, &data, &size));
    EXPECT_EQ("key = value\n", std::string(data, size));
    // The terminator lies just past the 12 bytes counted in size, so the text can also be used as
    // a C string.
    EXPECT_EQ('\0', data[size]);
    FreeBoundedFile(data, size);

    // The large file has 5000 bytes against a limit of 4096. /dev/zero never ends, and a plain
    // open of a FIFO without a writer would block.
    const struct {
        std::string path;
        DWORD code;
    } cases[] = {
        {d + "/large", ERROR_SOURCE_TOO_LARGE}, {"/dev/zero", ERROR_SOURCE_NOT_FILE},
        {d + "/fifo", ERROR_SOURCE_NOT_FILE},   {d, ERROR_SOURCE_NOT_FILE},
        {d + "/absent", (DWORD)ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(FALSE, ReadBoundedFile(c.path.c_str(), 4096, &data, &size));
        EXPECT_EQ(c.code, GetLastError());
        // A refusal must set the pointer to null itself, since the successful read above had
        // filled it.
        EXPECT_EQ(nullptr, data);
        EXPECT_LT(clock.elapsed(), 1000);
    }
}
