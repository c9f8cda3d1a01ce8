// The first start in a data directory that holds neither a database nor a settings
// file: a dialog of ours offers to set it up there (the database and its first user,
// made by "tolvane-admin setup"), and the login follows.
#include "main/program.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "database/settings.h"
#include "database/text.h"
#include "database/users.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/process.h"
#include "platform/seam.h"
#include "platform/services.h"
#include "platform/window.h"
#include "resources/dialogs_main.h"

constexpr int kFirstStartWidth = 480;
constexpr int kFirstStartHeight = 270;
constexpr int kFieldBytes = 4 * kLoginChars + 8; // room for more than may be typed
constexpr int kTextBytesOfDialog = 4096;

struct FirstStartPlace {
    int id;
    int text; // string id of the control's text; 0 none
    int x, y, cx, cy;
};

// Layout of the dialog in pixels, and the texts of its controls.
static const FirstStartPlace kFirstStartPlaces[] = {
    {kFirstStartText, 0, 20, 12, 440, 80},
    {kFirstStartUserLabel, kStringFirstStartUser, 20, 104, 140, 20},
    {kFirstStartUser, 0, 170, 100, 200, 25},
    {kFirstStartPasswordLabel, kStringFirstStartPassword, 20, 139, 140, 20},
    {kFirstStartPassword, 0, 170, 135, 200, 25},
    {kFirstStartRepeatLabel, kStringFirstStartRepeat, 20, 174, 140, 20},
    {kFirstStartRepeat, 0, 170, 170, 200, 25},
    {kFirstStartOk, kStringFirstStartCreate, 170, 210, 100, 35},
    {kFirstStartCancel, kStringCancel, 290, 210, 100, 35},
};

// 1 when `text` is a login name or password as setup takes it: 3 to 9 characters, no
// control characters.
static int IsLoginText(const char* text)
{
    const size_t chars = DoUtf8Length(text);
    for (const char* c = text; *c != '\0'; ++c) {
        if ((unsigned char)*c < 0x20 || *c == 0x7f) {
            return 0;
        }
    }
    return chars >= 3 && chars <= (size_t)kLoginChars;
}

// The data directory the dialog sets up comes through its parameter; kept in DWLP_USER.
static const char* FirstStartDir(HWND dialog)
{
    return (const char*)GetWindowLongPtr(dialog, DWLP_USER);
}

static void OnFirstStartInit(HWND dialog, const char* dir)
{
    SetWindowLongPtr(dialog, DWLP_USER, (LONG_PTR)dir);
    SendMessage(dialog, WM_SETFONT, (WPARAM)gProgram.uiFont, FALSE);
    char text[kTextBytesOfDialog];
    DoLoadString(kStringFirstStartTitle, text, (int)sizeof text);
    SetWindowText(dialog, text);
    for (const FirstStartPlace& p : kFirstStartPlaces) {
        HWND control = GetDlgItem(dialog, p.id);
        SendMessage(control, WM_SETFONT, (WPARAM)gProgram.uiFont, FALSE);
        MoveWindow(control, p.x, p.y, p.cx, p.cy, TRUE);
        if (p.text != 0) {
            DoLoadString(p.text, text, (int)sizeof text);
            SetWindowText(control, text);
        }
    }
    char format[kTextBytesOfDialog];
    DoLoadString(kStringFirstStartText, format, (int)sizeof format);
    snprintf(text, sizeof text, format, dir);
    SetDlgItemText(dialog, kFirstStartText, text);
    RECT desktop = {0, 0, 0, 0};
    GetWindowRect(GetDesktopWindow(), &desktop);
    SetWindowPos(dialog, nullptr, (desktop.right - desktop.left - kFirstStartWidth) / 2,
                 (desktop.bottom - desktop.top - kFirstStartHeight) / 2, kFirstStartWidth,
                 kFirstStartHeight, 0);
    SetFocus(GetDlgItem(dialog, kFirstStartUser));
}

// Runs "tolvane-admin setup" for the open dialog's directory with the password on its
// standard input. 1 done; 0 after a message with the tool's reason.
static int RunSetup(HWND dialog, const char* user, const char* password)
{
    // The tool's error output stays in memory: it may name the user.
    const int errors = memfd_create("tolvane-setup-errors", MFD_CLOEXEC);
    const char* args[] = {"setup", "--dir", FirstStartDir(dialog), "--user", user, "--stdin"};
    std::string input = std::string(password) + "\n";
    DWORD exitCode = 1;
    const BOOL ran = RunProgramWithInput("tolvane-admin", args, 6, input.data(), input.size(),
                                         errors, &exitCode);
    explicit_bzero(&input[0], input.size());
    char reason[kTextBytesOfDialog] = "";
    if (!ran) {
        GetSystemErrorText(GetLastError(), reason, sizeof reason);
    } else if (errors >= 0) {
        const ssize_t got = pread(errors, reason, sizeof reason - 1, 0);
        reason[got > 0 ? got : 0] = '\0';
        reason[strcspn(reason, "\r\n")] = '\0';
    }
    if (errors >= 0) {
        close(errors);
    }
    if (ran && exitCode == 0) {
        return 1;
    }
    char format[kTextBytesOfDialog];
    char text[2 * kTextBytesOfDialog];
    DoLoadString(kStringFirstStartFailed, format, (int)sizeof format);
    snprintf(text, sizeof text, format, reason);
    DoShowText(dialog, text, MB_OK | MB_ICONWARNING);
    return 0;
}

// The checks of the typed values, then the set-up. The dialog ends with 1 once the
// directory has its database; every failure leaves it open with its message shown.
static void OnFirstStartOk(HWND dialog)
{
    char user[kFieldBytes], password[kFieldBytes], repeat[kFieldBytes];
    GetDlgItemText(dialog, kFirstStartUser, user, (int)sizeof user);
    GetDlgItemText(dialog, kFirstStartPassword, password, (int)sizeof password);
    GetDlgItemText(dialog, kFirstStartRepeat, repeat, (int)sizeof repeat);
    int focus = 0;
    if (!IsLoginText(user)) {
        DoShowString(dialog, kStringFirstStartBadUser, MB_OK | MB_ICONWARNING);
        focus = kFirstStartUser;
    } else if (!IsLoginText(password)) {
        DoShowString(dialog, kStringFirstStartBadPassword, MB_OK | MB_ICONWARNING);
        focus = kFirstStartPassword;
    } else if (strcmp(password, repeat) != 0) {
        DoShowString(dialog, kStringFirstStartNotSame, MB_OK | MB_ICONWARNING);
        focus = kFirstStartRepeat;
    } else if (RunSetup(dialog, user, password)) {
        EndDialog(dialog, 1);
    } else {
        focus = kFirstStartUser;
    }
    explicit_bzero(password, sizeof password);
    explicit_bzero(repeat, sizeof repeat);
    if (focus != 0) {
        SetFocus(GetDlgItem(dialog, focus));
    }
}

static INT_PTR FirstStartDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG: OnFirstStartInit(dialog, (const char*)lParam); return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kFirstStartOk: OnFirstStartOk(dialog); return TRUE;
                case kFirstStartCancel: EndDialog(dialog, 0); return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}

int DoFirstStart(const char* startDir)
{
    const std::string dir = startDir;
    if (access((dir + "/" + kDefaultDatabaseFile).c_str(), F_OK) == 0 ||
        access((dir + "/" + kDBSettingsFile).c_str(), F_OK) == 0) {
        return 0;
    }
    const INT_PTR made = DialogBoxParam(gProgram.instance, kDialogFirstStart, nullptr,
                                        FirstStartDialogProc, (LPARAM)startDir);
    return made == 1 ? 1 : 0;
}
