// System services: single-instance lock across processes, profile files, the settings
// store, file copy with system error texts, waits and the build date.
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/services.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Points an environment variable at a fresh temporary directory for one test and puts
// the old value back afterwards.
class ScopedEnvDir
{
  public:
    // Keeps the pointer to the name, not a copy, so the name must outlive the object. String
    // literals do.
    explicit ScopedEnvDir(const char* name) : name_(name)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may not
        // survive a change to the environment.
        const char* old = std::getenv(name);
        hadOld_ = old != nullptr;
        old_ = hadOld_ ? old : "";
        setenv(name, dir_.path().toUtf8().constData(), 1);
    }
    ~ScopedEnvDir()
    {
        // A variable that was unset is removed again, not set to an empty string, since programs
        // can tell the two apart. This runs before the member dir_ deletes the folder, so the
        // variable never points at a folder already gone.
        if (hadOld_) {
            setenv(name_, old_.c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    QString path() const
    {
        return dir_.path();
    }

  private:
    const char* name_;
    QTemporaryDir dir_;
    bool hadOld_;
    std::string old_;
};

// Runs `body` in a child process and returns its exit status (or 128 + signal).
template <typename F>
int InChild(F body)
{
    const pid_t pid = fork();
    if (pid == 0) {
        // _exit skips exit handlers and the flushing of buffers copied from the parent, and keeps
        // the child from going on with the rest of the tests. Only the low 8 bits of the result
        // reach the parent.
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child killed by signal 9 gives 137, which keeps it apart from the small exit codes the
    // tests use.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::string LockName(const char* what)
{
    // The process id keeps test runs at the same time from sharing a lock. The tests build the
    // name before forking, so parent and child use the same one.
    return std::string("tolvane-test-") + what + "-" + std::to_string(getpid());
}

std::string ReadAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        // The marker makes a missing file differ from an empty one, which reads as "".
        return "<missing>";
    }
    return f.readAll().toStdString();
}

// Returns void because ASSERT_TRUE needs that in a helper function. A failure leaves only this
// function, not the test that called it.
void WriteText(const QString& path, const std::string& text)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.data(), (qint64)text.size());
}

std::string ErrorText(int code)
{
    char buf[256];
    GetSystemErrorText((DWORD)code, buf, sizeof buf);
    return buf;
}

} // namespace

// ---- Single-instance lock ----------------------------------------------------

TEST(SingleInstanceLock, SecondHolderFailsInAnotherProcessAndInThisOne)
{
    for (bool runtimeDir : {true, false}) {
        SCOPED_TRACE(runtimeDir ? "in XDG_RUNTIME_DIR" : "in the per-user fallback");
        ScopedEnvDir runtime("XDG_RUNTIME_DIR");
        // The scoped object is still needed in this round: it saved the old value and restores it
        // after the variable has been unset.
        if (!runtimeDir) {
            unsetenv("XDG_RUNTIME_DIR");
        }
        // The first round's lock is not released before the second begins, so each round uses a
        // name of its own.
        const std::string name = LockName(runtimeDir ? "held" : "fallback");
        ASSERT_EQ(TRUE, CreateSingleInstanceLock(name.c_str()));
        // The lock does not count its holders: even the process that has it is refused a second
        // time.
        EXPECT_EQ(FALSE, CreateSingleInstanceLock(name.c_str()));
        // The child exits 1 when it got the lock, 0 when it was refused.
        EXPECT_EQ(0, InChild([&] { return CreateSingleInstanceLock(name.c_str()) ? 1 : 0; }));
        // A refused second holder did not take the lock away from the first.
        EXPECT_EQ(0, InChild([&] { return CreateSingleInstanceLock(name.c_str()) ? 1 : 0; }));
        if (runtimeDir) {
            EXPECT_TRUE(
                QFile::exists(runtime.path() + "/" + QString::fromStdString(name) + ".lock"));
        } else {
            // The fallback file lies in /tmp with the user id in its name, so it has to be removed
            // by hand. In the other round the temporary folder takes its file along.
            unlink(("/tmp/" + name + "-" + std::to_string(getuid()) + ".lock").c_str());
        }
    }
}

TEST(SingleInstanceLock, GoesWithTheProcessAlsoOnACrash)
{
    ScopedEnvDir runtime("XDG_RUNTIME_DIR");
    const std::string name = LockName("crash");
    // The child takes the lock and dies by a signal without any clean-up.
    EXPECT_EQ(128 + SIGKILL, InChild([&] {
                  // If the child did not get the lock, it returns 0 and the comparison with 128 +
                  // SIGKILL fails.
                  if (CreateSingleInstanceLock(name.c_str())) {
                      kill(getpid(), SIGKILL);
                  }
                  return 0;
              }));
    // The parent must get the lock at once, even if the dead child left its lock file behind.
    EXPECT_EQ(TRUE, CreateSingleInstanceLock(name.c_str()));
}

TEST(SingleInstanceLock, NamesThatAreNotPlainFileNamesAreRefused)
{
    ScopedEnvDir runtime("XDG_RUNTIME_DIR");
    // The name becomes part of a file path, so an empty one, the two dot names and names with a
    // slash are all refused.
    for (const char* name : {"", ".", "..", "../escape", "a/b"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(FALSE, CreateSingleInstanceLock(name));
    }
    // A refusal must come before any file is created.
    EXPECT_TRUE(QDir(runtime.path()).isEmpty());
}

// ---- Profile files -----------------------------------------------------------

class ProfileFile : public testing::Test
{
  protected:
    // A member of the fixture, so each test starts with its own empty configuration directory.
    ScopedEnvDir config_{"XDG_CONFIG_HOME"};
    // Gives the full path of a plain profile name, which the profile functions place in the
    // Windows directory.
    QString Path(const char* name)
    {
        char dir[1024];
        GetWindowsDirectory(dir, sizeof dir);
        return QString::fromUtf8(dir) + "/" + name;
    }
    // The size is passed on as the room in a local buffer of 128 bytes, so it must not be larger
    // than that.
    std::string Get(const char* section, const char* key, const char* fallback,
                    const char* file = "test.ini", DWORD size = 128)
    {
        char buf[128];
        GetPrivateProfileString(section, key, fallback, buf, size, file);
        return buf;
    }
};

TEST_F(ProfileFile, WindowsDirectoryIsInTheUsersConfigurationDirectory)
{
    char dir[1024];
    const UINT n = GetWindowsDirectory(dir, sizeof dir);
    EXPECT_EQ(std::strlen(dir), n);
    EXPECT_TRUE(QString::fromUtf8(dir).startsWith(config_.path() + "/"));
    EXPECT_TRUE(QDir(QString::fromUtf8(dir)).exists());
    char tiny[4];
    // When the buffer is too small, the result is the size needed including the NUL, one more than
    // the length returned on success.
    EXPECT_EQ(n + 1, GetWindowsDirectory(tiny, sizeof tiny));
}

TEST_F(ProfileFile, MissingFileSectionOrKeyGivesTheDefault)
{
    // Nothing has been written yet, so this covers the case where the file itself is missing.
    EXPECT_EQ("?", Get("PD", "Name", "?"));
    WriteText(Path("test.ini"), "[Other]\nName=x\n[PD]\nID=1\n");
    const struct {
        const char* section;
        const char* key;
        const char* fallback;
        std::string expected;
    } cases[] = {
        {"PD", "Name", "?", "?"},       // key only in another section
        {"Nope", "ID", "", ""},         // section missing
        {"PD", "ID", "?", "1"},         // present
        {"pd", "id", "?", "1"},         // names match without regard to case
        {"PD", "Missing", nullptr, ""}, // null default reads as empty
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(c.expected, Get(c.section, c.key, c.fallback));
    }
}

TEST_F(ProfileFile, RoundTripKeepsTheRestOfTheFile)
{
    WriteText(Path("test.ini"), "; kept comment\n[PD]\nName=old\n\n[Other]\nA = 1 \n");
    // The order matters. The last write uses "name" in lower case and must replace the value of
    // the existing "Name" line, keeping that line's spelling. The key "Other" shares its name with
    // a section and must not be mixed up with it.
    const struct {
        const char* key;
        const char* value;
    } writes[] = {{"Name", "Bjørn Ærø Åse"}, {"Sex", "K"}, {"Other", ""}, {"name", "Åse"}};
    for (const auto& w : writes) {
        ASSERT_EQ(TRUE, WritePrivateProfileString("PD", w.key, w.value, "test.ini"));
    }
    EXPECT_EQ("Åse", Get("PD", "Name", "?"));
    EXPECT_EQ("K", Get("PD", "Sex", "?"));
    EXPECT_EQ("", Get("PD", "Other", "?"));
    // The spaces around the key and the value are dropped on reading, though the file keeps them.
    EXPECT_EQ("1", Get("Other", "A", "?"));
    // New keys go after the last key of their section, before the blank line. The comment, the
    // blank line and the spacing in the other section stay byte for byte.
    EXPECT_EQ("; kept comment\n[PD]\nName=Åse\nSex=K\nOther=\n\n[Other]\nA = 1 \n",
              ReadAll(Path("test.ini")));

    // A null value removes the key, so the default comes back. An empty string, as written for
    // "Other" above, keeps the key with an empty value.
    ASSERT_EQ(TRUE, WritePrivateProfileString("PD", "Sex", nullptr, "test.ini"));
    EXPECT_EQ("?", Get("PD", "Sex", "?"));
    // A section that does not exist yet is created by the write.
    ASSERT_EQ(TRUE, WritePrivateProfileString("New", "K", "v", "test.ini"));
    EXPECT_EQ("v", Get("New", "K", "?"));

    // The file may hold personal data: the user alone reads it.
    struct stat st;
    ASSERT_EQ(0, stat(Path("test.ini").toUtf8().constData(), &st));
    // The mask drops the file type bits and leaves the nine permission bits.
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // A path is taken as it is, not placed in the Windows directory.
    const std::string own = config_.path().toStdString() + "/own.ini";
    ASSERT_EQ(TRUE, WritePrivateProfileString("S", "K", "here", own.c_str()));
    EXPECT_EQ("here", Get("S", "K", "?", own.c_str()));
}

TEST_F(ProfileFile, TextThatWouldAddLinesIsRefusedAndChangesNothing)
{
    ASSERT_EQ(TRUE, WritePrivateProfileString("PD", "Name", "a", "test.ini"));
    const std::string before = ReadAll(Path("test.ini"));
    // A line break in the value would start a new section or key. An equals sign or line break in
    // the key, or a closing bracket in the section, would change how the file is read back. An
    // empty key could not be found again.
    const struct {
        const char* section;
        const char* key;
        const char* value;
    } cases[] = {{"PD", "Name", "x\n[Admin]\nRole=all"},
                 {"PD", "Name", "x\r\nAge=5"},
                 {"PD", "Age=5\nName", "x"},
                 {"PD]\n[X", "Name", "x"},
                 {"PD", "", "x"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(FALSE, WritePrivateProfileString(c.section, c.key, c.value, "test.ini"));
    }
    // The whole file is compared, so even a harmless rewrite in another form would show.
    EXPECT_EQ(before, ReadAll(Path("test.ini")));
}

TEST_F(ProfileFile, ShortBufferCutsAtACharacterBoundary)
{
    ASSERT_EQ(TRUE, WritePrivateProfileString("PD", "Name", "æøå", "test.ini"));
    char buf[8];
    // Each letter takes two bytes and the size includes the NUL. Size 4 leaves 3 bytes, which
    // would split the second letter, so only "æ" is copied. Size 7 is the first that holds all 6
    // bytes.
    const struct {
        DWORD size;
        std::string expected;
    } cases[] = {{1, ""}, {3, "æ"}, {4, "æ"}, {6, "æø"}, {7, "æøå"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        // The filler makes a missing terminator visible, most of all for size 1, where only the
        // NUL fits.
        std::memset(buf, 'X', sizeof buf);
        EXPECT_EQ(c.expected.size(),
                  GetPrivateProfileString("PD", "Name", "?", buf, c.size, "test.ini"));
        EXPECT_EQ(c.expected, std::string(buf));
    }
}

// ---- Settings store ----------------------------------------------------------

TEST(SettingsStore, StringValueRoundTripInTheUsersConfigurationDirectory)
{
    ScopedEnvDir config("XDG_CONFIG_HOME");
    const char* path = "SOFTWARE\\Brennik Zadov\\TOLVANE";
    HKEY key = nullptr;
    // Opening a missing key must fail and leave the handle null. Only RegCreateKeyEx may create
    // it.
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key));
    EXPECT_EQ(nullptr, key);

    DWORD how = 0;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, "string", REG_OPTION_NON_VOLATILE,
                             KEY_WRITE, nullptr, &key, &how));
    EXPECT_EQ(REG_CREATED_NEW_KEY, how);
    const char* selection = "01010000000000000000";
    ASSERT_EQ(ERROR_SUCCESS,
              RegSetValueEx(key, "SelectedReports", 0, REG_SZ, (const BYTE*)selection, 20));
    // The length is in bytes without the NUL: the eight characters take 11 bytes, as three of them
    // need two each.
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueEx(key, "Name", 0, REG_SZ, (const BYTE*)"Ærø, Åse", 11));
    RegCloseKey(key);
    // The two parts of the key path after SOFTWARE become the folder and the file name.
    EXPECT_TRUE(QFile::exists(config.path() + "/Brennik Zadov/TOLVANE.conf"));

    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, "string", 0, KEY_WRITE,
                                            nullptr, &key, &how));
    // The key has been closed and is found again, so the call must report an existing key and not
    // a new one.
    EXPECT_EQ(REG_OPENED_EXISTING_KEY, how);
    RegCloseKey(key);

    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyEx(HKEY_CURRENT_USER, path, 0, KEY_READ, &key));
    BYTE buf[32];
    // The room is what the caller offers and the size is what the call writes back. With room for
    // 19 bytes the value does not fit: the size reports the 20 needed and the buffer stays as it
    // was. For a missing value the size also stays unchanged.
    const struct {
        const char* name;
        DWORD room;
        LONG rc;
        DWORD size;
        std::string data; // what the buffer holds afterwards (NUL-ended)
    } cases[] = {
        {"SelectedReports", 21, ERROR_SUCCESS, 20, selection},
        {"SelectedReports", 20, ERROR_SUCCESS, 20, selection}, // fits, no room for a NUL
        {"SelectedReports", 19, ERROR_MORE_DATA, 20, "untouched"},
        {"Name", 21, ERROR_SUCCESS, 11, "Ærø, Åse"},
        {"Missing", 21, ERROR_FILE_NOT_FOUND, 21, "untouched"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " room " + std::to_string(c.room));
        // The zeros end the string when exactly 20 bytes are stored without a NUL, and also after
        // the nine bytes of the marker.
        std::memset(buf, 0, sizeof buf);
        std::memcpy(buf, "untouched", 9);
        DWORD type = 0;
        DWORD size = c.room;
        EXPECT_EQ(c.rc, RegQueryValueEx(key, c.name, nullptr, &type, buf, &size));
        EXPECT_EQ(c.size, size);
        EXPECT_EQ(c.data, std::string((const char*)buf));
    }
    RegCloseKey(key);
}

TEST(SettingsStore, KeyPathsOutsideTheApplicationFormAreRefused)
{
    ScopedEnvDir config("XDG_CONFIG_HOME");
    // Accepted paths have the form SOFTWARE, maker, application. The rows break it with a part too
    // few, another root, a parent folder in either place, a slash inside a part and an empty path.
    for (const char* path : {"SOFTWARE\\Maker", "HARDWARE\\Maker\\App", "SOFTWARE\\..\\App",
                             "SOFTWARE\\Maker\\..", "SOFTWARE\\a/b\\App", ""}) {
        SCOPED_TRACE(path);
        HKEY key = nullptr;
        EXPECT_EQ(ERROR_INVALID_PARAMETER, RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0,
                                                          KEY_WRITE, nullptr, &key, nullptr));
        EXPECT_EQ(nullptr, key);
    }
    EXPECT_TRUE(QDir(config.path()).isEmpty());
}

// ---- File copy ---------------------------------------------------------------

TEST(CopyFile, ReplacesTheTargetWholeAndReadableByTheUserOnly)
{
    QTemporaryDir dir;
    const QString from = dir.path() + "/db.mdb";
    const QString to = dir.path() + "/backup.mdb";
    std::string big(300000, '\0');
    for (size_t i = 0; i < big.size(); ++i) {
        // The cast keeps the low 8 bits, so byte 37 is 259 - 256 = 3. The pattern runs through all
        // 256 byte values, including NUL, so a copy that treats the data as text would fail.
        big[i] = (char)(i * 7);
    }
    WriteText(from, big);
    WriteText(to, "an older and different backup");
    ASSERT_EQ(TRUE, CopyFile(from.toUtf8().constData(), to.toUtf8().constData(), FALSE));
    // Compared inside EXPECT_TRUE so that a failure does not print 300000 bytes.
    EXPECT_TRUE(ReadAll(to) == big);
    struct stat st;
    ASSERT_EQ(0, stat(to.toUtf8().constData(), &st));
    EXPECT_EQ(0600u, st.st_mode & 0777);
    // Only the source and the target may remain; a temporary file left by the copy would be
    // counted here.
    EXPECT_EQ(2u, QDir(dir.path()).entryList(QDir::Files).size());
}

TEST(CopyFile, FailureGivesTheSystemTextAndLeavesTargetAndFolderAsTheyWere)
{
    QTemporaryDir dir;
    const QString db = dir.path() + "/db.mdb";
    const QString old = dir.path() + "/old.mdb";
    WriteText(db, "database");
    WriteText(old, "old backup");
    QDir().mkdir(dir.path() + "/folder");
    // Each row names the errno value that GetLastError must return. Only the last row sets
    // failIfExists, so only there is an existing target a reason to fail. Copying a file onto
    // itself is refused before its contents can be lost.
    const struct {
        const char* what;
        QString from;
        QString to;
        BOOL failIfExists;
        int code;
    } cases[] = {
        {"missing source", dir.path() + "/none.mdb", dir.path() + "/x.mdb", FALSE, ENOENT},
        {"missing folder", db, dir.path() + "/no/such/x.mdb", FALSE, ENOENT},
        {"target is a folder", db, dir.path() + "/folder", FALSE, EISDIR},
        {"parent is a file", db, old + "/x.mdb", FALSE, ENOTDIR},
        {"onto itself", db, db, FALSE, EBUSY},
        {"existing target kept", db, old, TRUE, EEXIST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FALSE,
                  CopyFile(c.from.toUtf8().constData(), c.to.toUtf8().constData(), c.failIfExists));
        // Read directly after the copy, before another call can change the stored error.
        EXPECT_EQ((DWORD)c.code, GetLastError());
        EXPECT_EQ(std::string(std::strerror(c.code)), ErrorText((int)GetLastError()));
    }
    EXPECT_EQ("database", ReadAll(db));
    EXPECT_EQ("old backup", ReadAll(old));
    // Hidden entries are listed too, so a leftover temporary file with a leading dot would be
    // noticed.
    EXPECT_EQ(QStringList({"db.mdb", "folder", "old.mdb"}),
              QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
}

// ---- Waits, counter, parameters, build date -----------------------------------

TEST(Sleep, BlocksForTheTimeWithoutHandlingEvents)
{
    LONGLONG frequency = 0;
    LONGLONG start = 0;
    LONGLONG end = 0;
    QueryPerformanceFrequency(&frequency);
    ASSERT_GT(frequency, 0);
    bool ran = false;
    // A timer of 0 ms fires as soon as events are handled, so it shows whether Sleep runs the
    // event loop.
    QTimer::singleShot(0, [&] { ran = true; });
    QueryPerformanceCounter(&start);
    Sleep(60);
    QueryPerformanceCounter(&end);
    // Multiplying before dividing keeps the precision: 60000000 ticks at 1000000000 per second
    // give 60 ms, whereas dividing first would give 0.
    EXPECT_GE((end - start) * 1000 / frequency, 60);
    EXPECT_FALSE(ran);
    // Shows that the timer was really pending, so the check before it did not pass for lack of an
    // event.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

// A widget that shows a retained image and remembers what it last showed.
class ShownSurface : public QWidget
{
  public:
    QImage surface{40, 30, QImage::Format_RGB32};
    QImage lastShown;
    ShownSurface()
    {
        surface.fill(Qt::white);
        resize(40, 30);
    }

  protected:
    void paintEvent(QPaintEvent*) override
    {
        // The painter is a temporary that ends with this statement, so the drawing is finished
        // before the copy is taken.
        QPainter(this).drawImage(0, 0, surface);
        // A deep copy, so later drawing into the surface cannot change what counts as shown.
        lastShown = surface.copy();
    }
};

TEST(Sleep, ShowsPendingDrawingBeforeItBlocks)
{
    ShownSurface widget;
    widget.show();
    // Gets the first, white paint out of the way. Red in lastShown can then only come from a
    // repaint during Sleep.
    QCoreApplication::processEvents();
    HDC dc = PlatformCreateSurfaceDC(&widget.surface, &widget);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    // The right and bottom edges are not part of a RECT, so it covers x 5 to 19 and y 5 to 9.
    // Pixel (5, 5) turns red and (20, 10) stays white.
    const RECT band = {5, 5, 20, 10};
    FillRect(dc, &band, red);
    Sleep(1);
    ASSERT_FALSE(widget.lastShown.isNull());
    EXPECT_EQ(qRgb(255, 0, 0), widget.lastShown.pixel(5, 5));
    EXPECT_EQ(qRgb(255, 255, 255), widget.lastShown.pixel(20, 10));
    // Released while the widget and its surface, both local to this test, still exist.
    PlatformReleaseSurfaceDC(dc);
    DeleteObject(red);
}

TEST(SystemParameters, BeepAndScreenSaverFlagsAndWorkArea)
{
    BOOL on = FALSE;
    ASSERT_EQ(TRUE, SystemParametersInfo(SPI_SETBEEP, FALSE, nullptr, 0));
    ASSERT_EQ(TRUE, SystemParametersInfo(SPI_GETBEEP, 0, &on, 0));
    EXPECT_EQ(FALSE, on);
    SystemParametersInfo(SPI_SETBEEP, TRUE, nullptr, 0);
    SystemParametersInfo(SPI_GETBEEP, 0, &on, 0);
    EXPECT_EQ(TRUE, on);
    // With no place to store the answer, the query must fail and not write through the null
    // pointer.
    EXPECT_EQ(FALSE, SystemParametersInfo(SPI_GETBEEP, 0, nullptr, 0));

    SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, 1, nullptr, SPIF_UPDATEINIFILE);
    EXPECT_EQ(TRUE, GetScreenSaverRunningFlag());
    SystemParametersInfo(SPI_SETSCREENSAVERRUNNING, 0, nullptr, SPIF_UPDATEINIFILE);
    EXPECT_EQ(FALSE, GetScreenSaverRunningFlag());

    RECT area = {0, 0, 0, 0};
    ASSERT_EQ(TRUE, SystemParametersInfo(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_GT(area.right - area.left, 0);
    EXPECT_GT(area.bottom - area.top, 0);
    // The right edge is a coordinate, not a width; the work area must end within the screen.
    EXPECT_LE(area.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_LE(area.bottom, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_GE(GetScreenBitsPerPixel(), 16);
}

TEST(BuildDate, MonthDayYear)
{
    // Compilers pad a one-digit day with a space, which becomes a zero: "Aug  3 2012" gives "Aug
    // 03 2012". An unknown month, day 32, a two-digit year and trailing text are refused.
    const struct {
        const char* compiler;
        const char* expected; // null: refused
    } cases[] = {{"Aug  3 2012", "Aug 03 2012"}, {"Aug 30 2012", "Aug 30 2012"},
                 {"Dec 31 1999", "Dec 31 1999"}, {"Foo 12 2012", nullptr},
                 {"Aug 32 2012", nullptr},       {"Aug 3 12", nullptr},
                 {"Aug 3 2012 x", nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.compiler);
        char out[16] = "";
        EXPECT_EQ(c.expected != nullptr ? 1 : 0, FormatBuildDate(c.compiler, out, sizeof out));
        // The buffer is checked only on success, so the test sets no rule for its contents after a
        // refusal.
        if (c.expected != nullptr) {
            EXPECT_STREQ(c.expected, out);
        }
    }
}
