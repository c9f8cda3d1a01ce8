// Screen, system parameters, beep state, counter, waits, directories and build date.
#include "platform/services.h"
#include "platform/gdi_internal.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QStandardPaths>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace
{

// System parameters kept for this process.
struct SystemParams {
    BOOL beep;
    BOOL screenSaverRunning;
};
// The beep starts switched on. Both values live in memory only and are lost when the process ends.
SystemParams gParams = {TRUE, FALSE};

QScreen* PrimaryScreen()
{
    // Without an application object there is no screen to ask for; callers turn the null into 0 or
    // FALSE.
    if (QGuiApplication::instance() == nullptr) {
        return nullptr;
    }
    return QGuiApplication::primaryScreen();
}

// Copies a text whole into out (size bytes, NUL included). Returns its length, or the
// room needed with nothing copied when it does not fit.
unsigned CopyWhole(const QByteArray& text, char* out, unsigned size)
{
    // The length leaves out the NUL, so a result below `size` means the text was copied. For
    // "/tmp", n is 4: size 4 returns 5 and copies nothing, size 5 copies and returns 4.
    const unsigned n = (unsigned)text.size();
    if (out == nullptr || size < n + 1) {
        return n + 1;
    }
    std::memcpy(out, text.constData(), n);
    out[n] = '\0';
    return n;
}

// Fixed English names, as the compiler writes them, so the result does not depend on the locale.
const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                 "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

int GetSystemMetrics(int index)
{
    QScreen* screen = PrimaryScreen();
    if (screen == nullptr) {
        return 0;
    }
    switch (index) {
        case SM_CXSCREEN: return screen->geometry().width();
        case SM_CYSCREEN: return screen->geometry().height();
        default: return 0;
    }
}

int GetScreenBitsPerPixel(void)
{
    QScreen* screen = PrimaryScreen();
    return screen != nullptr ? screen->depth() : 0;
}

BOOL SystemParametersInfo(UINT action, UINT value, void* param, UINT update)
{
    (void)update;
    switch (action) {
        case SPI_GETBEEP:
            if (param == nullptr) {
                return FALSE;
            }
            *(BOOL*)param = gParams.beep;
            return TRUE;
        // Any value but 0 is stored as TRUE, so SPI_GETBEEP gives back exactly TRUE or FALSE.
        case SPI_SETBEEP: gParams.beep = value != 0 ? TRUE : FALSE; return TRUE;
        case SPI_GETWORKAREA: {
            QScreen* screen = PrimaryScreen();
            if (param == nullptr || screen == nullptr) {
                return FALSE;
            }
            const QRect area = screen->availableGeometry();
            RECT* rect = (RECT*)param;
            rect->left = area.left();
            rect->top = area.top();
            // A RECT's right and bottom lie one past the last pixel, while QRect::right() is the
            // last pixel itself. With left 0 and width 1920 this gives 1920, where right() would
            // give 1919.
            rect->right = area.left() + area.width();
            rect->bottom = area.top() + area.height();
            return TRUE;
        }
        case SPI_SETSCREENSAVERRUNNING:
            gParams.screenSaverRunning = value != 0 ? TRUE : FALSE;
            return TRUE;
        default: return FALSE;
    }
}

BOOL GetScreenSaverRunningFlag(void)
{
    return gParams.screenSaverRunning;
}

// Counts nanoseconds on a clock that setting the system time does not move: 2 s and 5 ns give
// 2000000005. Only differences between two counts mean anything.
BOOL QueryPerformanceCounter(LONGLONG* count)
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (count != nullptr) {
        *count = (LONGLONG)now.tv_sec * 1000000000LL + now.tv_nsec;
    }
    return TRUE;
}

// Has to match the nanosecond unit of QueryPerformanceCounter, as callers divide one by the other.
BOOL QueryPerformanceFrequency(LONGLONG* frequency)
{
    if (frequency != nullptr) {
        *frequency = 1000000000LL;
    }
    return TRUE;
}

void Sleep(DWORD ms)
{
    PlatformFlushSurfaceDCs();
    // Split because nanosleep refuses a nanosecond part of a full second or more: 2500 ms become 2
    // s and 500000000 ns.
    timespec rest = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    // A signal can end the wait early; nanosleep then leaves the remaining time in `rest`, and the
    // loop sleeps just that. Any other error ends the wait.
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

UINT GetWindowsDirectory(char* out, UINT size)
{
    // Qt builds this path from the application's name, so that name must be set before the first
    // call.
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    QDir().mkpath(dir);
    return CopyWhole(QFile::encodeName(dir), out, size);
}

DWORD GetCurrentDirectory(DWORD size, char* out)
{
    char buf[4096];
    // Fails when the directory has been removed or its path does not fit the buffer; the 0 cannot
    // be mistaken for a length.
    if (getcwd(buf, sizeof buf) == nullptr) {
        return 0;
    }
    return CopyWhole(QByteArray(buf), out, size);
}

// Changes the directory for the whole process, and with it the meaning of every relative path.
BOOL SetCurrentDirectory(const char* path)
{
    return path != nullptr && chdir(path) == 0 ? TRUE : FALSE;
}

int FormatBuildDate(const char* compilerDate, char* out, size_t size)
{
    char month[4] = {0};
    int day = 0;
    int year = 0;
    // Catches text after the year: a plain date fills three fields, while "Aug  3 2012x" fills
    // four and is refused.
    char tail = 0;
    // 12 bytes hold the 11 characters of "Aug 03 2012" and the NUL.
    if (compilerDate == nullptr || out == nullptr || size < 12 ||
        std::sscanf(compilerDate, "%3s %d %d%c", month, &day, &year, &tail) != 3) {
        return 0;
    }
    for (const char* name : kMonths) {
        // The ranges keep the day to two digits and the year to four, so the result is exactly 11
        // characters. The day is not checked against the month: "Feb 31 2012" passes.
        if (std::strcmp(name, month) == 0 && day >= 1 && day <= 31 && year >= 1000 &&
            year <= 9999) {
            std::snprintf(out, size, "%s %02d %04d", name, day, year);
            return 1;
        }
    }
    return 0;
}
