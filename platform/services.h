// System services: screen, counter, beep, single-instance lock, per-user settings,
// profile (INI) files, directories, file copy, system error texts, waits, build date.
// Texts are UTF-8; paths are file-system paths of this machine.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

#include <cstddef>

typedef int64_t LONGLONG;

// ---- Screen -----------------------------------------------------------------

constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;

// Width or height of the primary screen in pixels; 0 for an unknown index.
PLATFORM_API int GetSystemMetrics(int index);
// Colour depth of the primary screen in bits per pixel.
PLATFORM_API int GetScreenBitsPerPixel(void);

// ---- System parameters ------------------------------------------------------

constexpr UINT SPI_GETBEEP = 0x0001;
constexpr UINT SPI_SETBEEP = 0x0002;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_SETSCREENSAVERRUNNING = 0x0061;
constexpr UINT SPIF_UPDATEINIFILE = 0x0001;
constexpr UINT SPIF_SENDCHANGE = 0x0002;

// Reads or sets one system parameter:
// SPI_GETBEEP: *(BOOL*)param = whether the warning beep sounds.
// SPI_SETBEEP: the warning beep on (value TRUE) or off; kept for this process only.
// SPI_GETWORKAREA: *(RECT*)param = the part of the primary screen not taken by panels.
// SPI_SETSCREENSAVERRUNNING: accepted and remembered; it changes nothing on this system.
// Returns FALSE for an unknown action or a missing param where one is needed.
PLATFORM_API BOOL SystemParametersInfo(UINT action, UINT value, void* param, UINT update);
// Whether the screen-saver-running flag was last set on (for tests and diagnostics).
PLATFORM_API BOOL GetScreenSaverRunningFlag(void);

constexpr UINT MB_BEEP_SIMPLE = 0xFFFFFFFF;

// Sounds the warning beep, unless it is switched off (SPI_SETBEEP). The sound type
// (an MB_ICON* value or MB_BEEP_SIMPLE) is accepted; every type sounds the same.
PLATFORM_API BOOL MessageBeep(UINT type);

// ---- High-resolution counter and waits ---------------------------------------

// A monotonic tick count and its ticks per second. Both always succeed.
PLATFORM_API BOOL QueryPerformanceCounter(LONGLONG* count);
PLATFORM_API BOOL QueryPerformanceFrequency(LONGLONG* frequency);
// Blocks the thread for `ms` milliseconds without processing messages; whatever was
// drawn on windows is shown first, so the wait never hides drawing.
PLATFORM_API void Sleep(DWORD ms);

// ---- Single-instance lock ----------------------------------------------------

// Takes the named per-user lock for the rest of the process. Returns TRUE when this
// call took it, FALSE when it is held already (by another process or an earlier call)
// or the lock file cannot be made; a failed call changes nothing. The lock is released
// by the system when the process ends in any way, a crash included; started programs
// do not inherit it. The name is a plain file name (no "/").
PLATFORM_API BOOL CreateSingleInstanceLock(const char* name);
// The holder of the lock `name` listens on a socket in the user's runtime directory;
// when a later copy asks (AskToActivate), it brings its running modal dialog, else its
// visible top-level window, to the front, and changes nothing else. FALSE when there is
// no runtime directory of the user's only, or the socket cannot be made. (No Win32 call
// of these names.)
PLATFORM_API BOOL ListenForActivation(const char* name);
// Asks the copy that holds the lock `name` to come to the front. TRUE when it was asked.
PLATFORM_API BOOL AskToActivate(const char* name);

// ---- Per-user settings store -------------------------------------------------
// Keys are paths of the form "SOFTWARE\<organisation>\<application>[\<sub key>...]"
// under HKEY_CURRENT_USER. A key is kept as the settings file
// <user configuration directory>/<organisation>/<application>.conf; values are strings.

struct SettingsKey;
typedef SettingsKey* HKEY;
PLATFORM_API extern HKEY const HKEY_CURRENT_USER;

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;

constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key. ERROR_FILE_NOT_FOUND when it was never created. The key is
// released with RegCloseKey.
PLATFORM_API LONG RegOpenKeyEx(HKEY root, const char* path, DWORD options, DWORD access, HKEY* key);
// Opens a key, creating it when missing; *disposition (may be null) tells which.
// The class text is accepted and not kept.
PLATFORM_API LONG RegCreateKeyEx(HKEY root, const char* path, DWORD reserved, const char* className,
                                 DWORD options, DWORD access, void* security, HKEY* key,
                                 DWORD* disposition);
// Reads a string value into data (size bytes). On entry *size is the room; on return
// the length of the value in bytes (a NUL follows when there is room for it). A value
// that does not fit gives ERROR_MORE_DATA, *size the room needed, and data untouched.
// A missing value gives ERROR_FILE_NOT_FOUND. type (may be null) receives REG_SZ.
PLATFORM_API LONG RegQueryValueEx(HKEY key, const char* name, DWORD* reserved, DWORD* type,
                                  BYTE* data, DWORD* size);
// Writes a string value of exactly `size` bytes (a trailing NUL is not stored). Unlike
// Win32, every value is a string: `type` must be REG_SZ.
PLATFORM_API LONG RegSetValueEx(HKEY key, const char* name, DWORD reserved, DWORD type,
                                const BYTE* data, DWORD size);
PLATFORM_API LONG RegCloseKey(HKEY key);

// ---- Profile (INI) files -----------------------------------------------------
// A file name without "/" is placed in the Windows directory below. Sections and keys
// are matched without regard to case; values are trimmed of surrounding blanks.

// Copies the value (or `fallback` when the key is missing; null counts as "") into
// out, cut to size − 1 bytes at a character boundary. Returns the bytes copied.
PLATFORM_API DWORD GetPrivateProfileString(const char* section, const char* key,
                                           const char* fallback, char* out, DWORD size,
                                           const char* file);
// Sets the key, adding section and file as needed; a null value removes the key. The
// file is replaced whole, so a failed write leaves the previous file.
PLATFORM_API BOOL WritePrivateProfileString(const char* section, const char* key, const char* value,
                                            const char* file);

// ---- Directories -------------------------------------------------------------

// The directory of profile files: this application's directory in the user's
// configuration directory, created when missing. Returns its length, or the room needed
// (with nothing copied) when size is too small.
PLATFORM_API UINT GetWindowsDirectory(char* out, UINT size);
// The current directory; returns its length, or the room needed when size is too small.
PLATFORM_API DWORD GetCurrentDirectory(DWORD size, char* out);
PLATFORM_API BOOL SetCurrentDirectory(const char* path);

// ---- Files and system errors -------------------------------------------------

// Copies `from` to `to` by a durable write (platform/durable.h): the target is either
// the old file or the whole copy, never a part, and only a regular file is replaced. The
// new file is readable by the user only. With failIfExists an existing target fails.
// Copying a file onto itself fails. On failure GetLastError tells why.
BOOL CopyFile(const char* from, const char* to, BOOL failIfExists);
// Writes the `size` bytes at `data` to a new file in `dir`, named `prefix` followed by
// six random characters, by a durable write (it appears under that name only whole);
// its path goes into `path` (`pathSize` bytes). On failure nothing is left behind, `path` is
// empty and GetLastError tells why. (No Win32 call of this name.)
PLATFORM_API BOOL WriteNewPrivateFile(const char* dir, const char* prefix, const char* data,
                                      size_t size, char* path, size_t pathSize);
// The system error code of the last failing call of this header on this thread.
PLATFORM_API DWORD GetLastError(void);
// Sets the code that GetLastError returns on this thread.
PLATFORM_API void SetLastError(DWORD code);
// The system's text for an error code, cut to fit; returns its length.
PLATFORM_API DWORD GetSystemErrorText(DWORD code, char* out, DWORD size);

// ---- Build date --------------------------------------------------------------

// Turns a compiler date text ("Aug  3 2012") into "Mmm dd yyyy" ("Aug 03 2012").
// Returns 0 when the text is not such a date or out is smaller than 12 bytes.
PLATFORM_API int FormatBuildDate(const char* compilerDate, char* out, size_t size);
