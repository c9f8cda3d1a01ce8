// The main window: its procedure, the start-up sequence run while it is created, the
// shutdown run when it is destroyed, and the routing of paint, command and notify to the
// screen that is current.
#include "main/program.h"

#include <cstring>
#include <ctime>

#include "database/accesslog.h"
#include "database/connection.h"
#include "database/errors.h"
#include "database/norms.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/seam.h"
#include "platform/services.h"
#include "platform/window.h"
#include "session/exports.h"

static const char kUiFontFace[] = "MS Sans Serif";
static const char kListFontFace[] = "Arial";
constexpr int kFontHeight = 16;
constexpr int kMessageBytes = 4096;

static HFONT MakeFont(const char* face)
{
    return CreateFont(kFontHeight, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET,
                      OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                      DEFAULT_PITCH | FF_DONTCARE, face);
}

void DoLoadString(int id, char* out, int size)
{
    LoadString(gProgram.instance != nullptr ? gProgram.instance : DoRegisterProgramResources(),
               (UINT)id, out, size);
}

int DoShowText(HWND owner, const char* text, UINT type)
{
    return MessageBox(owner, text, kCaption, type);
}

int DoShowString(HWND owner, int id, UINT type)
{
    char text[kMessageBytes];
    DoLoadString(id, text, (int)sizeof text);
    return DoShowText(owner, text, type);
}

void ResetCurrentPerson()
{
    std::memset(&gProgram.currentPerson, 0, sizeof gProgram.currentPerson);
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    gProgram.currentPerson.testDate.day = local.tm_mday;
    gProgram.currentPerson.testDate.month = local.tm_mon + 1;
    gProgram.currentPerson.testDate.year = local.tm_year + 1900;
}

void DoCenterMainWindow()
{
    // Each half is truncated on its own, as the screens have always placed the window.
    MoveWindow(gProgram.mainWindow, gProgram.screenWidth / 2 - kClientWidth / 2,
               gProgram.screenHeight / 2 - kClientHeight / 2, kClientWidth, kClientHeight, TRUE);
}

HWND DoButton(int id)
{
    return gProgram.buttons[id - kButtonFirst];
}

void DoPlaceButton(int id, int textId, int x, int y, int cx, int cy)
{
    char text[256];
    DoLoadString(textId, text, (int)sizeof text);
    HWND button = DoButton(id);
    SetWindowText(button, text);
    SetWindowPos(button, HWND_BOTTOM, x, y, cx, cy, 0);
    ShowWindow(button, SW_SHOW);
}

void DoHideButtons()
{
    for (HWND button : gProgram.buttons) {
        ShowWindow(button, SW_HIDE);
    }
}

// The screens' buttons (hidden) and the list's font. Made once a verified user is in:
// the first-start and login dialogs before need neither.
static void MakeScreenControls(HWND hwnd)
{
    gProgram.listFont = MakeFont(kListFontFace);
    for (int i = 0; i < kButtonCount; ++i) {
        const int id = kButtonFirst + i;
        const DWORD kind = id == kButtonMain ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        gProgram.buttons[i] = CreateWindow(WC_BUTTON, "", WS_CHILD | kind, 0, 0, 0, 0, hwnd,
                                           (HMENU)(intptr_t)id, gProgram.instance, nullptr);
        SendMessage(gProgram.buttons[i], WM_SETFONT, (WPARAM)gProgram.uiFont, FALSE);
    }
}

// The start-up sequence. 1 when a verified user reaches the start screen; 0 after the
// failure's message, and the window is then destroyed by its creator.
static int OnCreate(HWND hwnd)
{
    gProgram.mainWindow = hwnd;
    gProgram.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    gProgram.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    gProgram.screenState = kScreenStart;
    gProgram.listSortColumn = kSortById;
    gProgram.listDescending = 1;
    gProgram.rememberedRow = 0;
    gProgram.uiFont = MakeFont(kUiFontFace);
    gProgram.listFont = nullptr;
    // The class may have been registered by an earlier run in this process.
    SetClassLongPtr(hwnd, GCLP_HBRBACKGROUND, (LONG_PTR)gProgram.backgroundBrush);
    ResetCurrentPerson();
    for (HWND& button : gProgram.buttons) {
        button = nullptr;
    }
    DoSetDBErrorVariant(kDBErrorMainProgram);
    DoSetDBErrorOwner(hwnd);
    if (GetCurrentDirectory(sizeof gProgram.startDir, gProgram.startDir) >=
        sizeof gProgram.startDir) {
        gProgram.startDir[0] = '\0';
    }
    DoFirstStart(gProgram.startDir);
    // The settings file's credentials are deciphered and wiped inside the opening.
    if (!DoOpenDatabase(gProgram.startDir)) {
        DoShowString(nullptr, kStringNoDatabase, MB_OK);
        return 0;
    }
    DoFixNorms();
    char noAccessLog[512];
    char oldAccessLog[512];
    DoLoadString(kStringNoAccessLog, noAccessLog, (int)sizeof noAccessLog);
    DoLoadString(kStringAccessLogNotUpgraded, oldAccessLog, (int)sizeof oldAccessLog);
    DoEnsureAccessLog(noAccessLog, oldAccessLog);
    if (DoPwd_Zorb(DoGetDBEnv(), DoGetDBConnection(), DoAccessLogContext()) != 1) {
        return 0;
    }
    MakeScreenControls(hwnd);
    ShowStartScreen(hwnd);
    return 1;
}

// The shutdown, in its order. A form still open is closed first, so that the warning
// beep is on again when the program ends.
static void OnDestroy(HWND hwnd)
{
    if (BackgroundFormExists()) {
        CloseBackgroundForm();
    }
    DoDisconnectDB();
    for (HWND& button : gProgram.buttons) {
        DestroyWindow(button);
        button = nullptr;
    }
    // The class outlives the window: it must not keep the brush that goes here.
    SetClassLongPtr(hwnd, GCLP_HBRBACKGROUND, 0);
    DeleteObject(gProgram.uiFont);
    DeleteObject(gProgram.listFont);
    DeleteObject(gProgram.backgroundBrush);
    gProgram.uiFont = nullptr;
    gProgram.listFont = nullptr;
    gProgram.backgroundBrush = nullptr;
    gProgram.mainWindow = nullptr;
    DoSetDBErrorOwner(nullptr);
    PostQuitMessage(0);
}

static void OnPaint(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    HGDIOBJ previous = SelectObject(dc, gProgram.uiFont);
    SetBkColor(dc, kColourBeige);
    switch (gProgram.screenState) {
        case kScreenStart: StartScreenPaint(dc); break;
        case kScreenForm: FormPaint(dc); break;
        case kScreenList: PreviousTestsPaint(dc); break;
    }
    SelectObject(dc, previous);
    EndPaint(hwnd, &ps);
}

static void OnCommand(int id)
{
    switch (gProgram.screenState) {
        case kScreenStart: StartScreenCommand(id); break;
        case kScreenForm: FormCommand(id); break;
        case kScreenList: PreviousTestsCommand(id); break;
    }
}

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_CREATE: return OnCreate(hwnd) ? 0 : -1;
        case WM_DESTROY: OnDestroy(hwnd); return 0;
        case WM_PAINT: OnPaint(hwnd); return 0;
        case WM_COMMAND: OnCommand(LOWORD(wParam)); return 0;
        case WM_NOTIFY:
            if (gProgram.screenState == kScreenList) {
                PreviousTestsNotify((const NMHDR*)lParam);
            }
            return 0;
        case WM_KEYDOWN:
            if (wParam == VK_RETURN) {
                SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(kButtonMain, BN_CLICKED),
                            (LPARAM)DoButton(kButtonMain));
                return 0;
            }
            break;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}
