// The program's entry: the single-instance lock, the screen check, the window class, the
// main window and the message loop with the accelerator table.
#include "main/program.h"

#include "platform/accel.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/resource.h"
#include "platform/seam.h"
#include "platform/services.h"
#include "platform/window.h"
#include "resources/accel_main.h"
#include "resources/dialogs_main.h"
#include "resources/resources.h"

ProgramState gProgram;

static const char* const kInstanceLock = kCaption; // the lock is named after the program
static const char kMainClass[] = "APPLIKATION";

static const char* ProgramString(UINT id)
{
    return ResString(ResMainProgram, (int)id);
}

static int ProgramBitmap(UINT id, const BYTE** png, size_t* size)
{
    return ResBitmap(ResMainProgram, (int)id, png, size) ? 1 : 0;
}

// The program's dialogs are found by id only.
static const DLGTEMPLATE* ProgramDialog(UINT id, const char*)
{
    return id != 0 ? FindMainDialog(id) : nullptr;
}

HINSTANCE DoRegisterProgramResources()
{
    static HINSTANCE instance = nullptr;
    if (instance == nullptr) {
        const ResourceSource source = {ProgramString, ProgramBitmap, ProgramDialog,
                                       FindMainAccelerators};
        instance = RegisterResourceSource(&source);
    }
    return instance;
}

// Registers "APPLIKATION" once per process; the brush is the one of the state record.
static int RegisterMainClass(HINSTANCE instance)
{
    static int registered = 0;
    if (registered) {
        return 1;
    }
    WNDCLASS wc = {};
    wc.style = 0;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIcon(instance, kBitmapProgramIcon);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = gProgram.backgroundBrush;
    wc.lpszClassName = kMainClass;
    registered = RegisterClass(&wc) != 0;
    return registered;
}

int DoCheckScreen()
{
    if (GetSystemMetrics(SM_CXSCREEN) >= kClientWidth &&
        GetSystemMetrics(SM_CYSCREEN) >= kClientHeight) {
        return 1;
    }
    char text[512];
    DoLoadString(kStringScreenTooSmall, text, (int)sizeof text);
    MessageBox(nullptr, text, kCaption, MB_OK);
    return 0;
}

int DoCreateMainWindow(HINSTANCE instance)
{
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    gProgram.instance = instance;
    gProgram.backgroundBrush = CreateSolidBrush(kColourBeige);
    if (!RegisterMainClass(instance)) {
        DeleteObject(gProgram.backgroundBrush);
        gProgram.backgroundBrush = nullptr;
        return 0;
    }
    // The class keeps the brush it was registered with; a later run in the same process
    // hands it the new one.
    HWND hwnd = CreateWindow(kMainClass, kCaption,
                             WS_OVERLAPPED | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                             (width - kClientWidth) / 2, (height - kClientHeight) / 2, kClientWidth,
                             kClientHeight, nullptr, nullptr, instance, nullptr);
    return hwnd != nullptr;
}

int DoRunMainLoop()
{
    HACCEL accelerators = LoadAccelerators(gProgram.instance, kAccelMain);
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0)) {
        if (gProgram.mainWindow != nullptr &&
            TranslateAccelerator(gProgram.mainWindow, accelerators, &msg)) {
            continue;
        }
        TranslateMessage(&msg);
        DispatchMessage(&msg);
    }
    return (int)msg.wParam;
}

int WinMain(HINSTANCE instance, HINSTANCE previous, const char*, int)
{
    if (previous != nullptr) {
        return 0;
    }
    // A second copy asks the first to come to the front, then ends without a word.
    if (!CreateSingleInstanceLock(kInstanceLock)) {
        AskToActivate(kInstanceLock);
        return 0;
    }
    ListenForActivation(kInstanceLock);
    if (!DoCheckScreen()) {
        return 0;
    }
    // A failed start-up has destroyed the window, and its shutdown has posted the quit
    // message that ends the loop at once.
    DoCreateMainWindow(instance);
    DoRunMainLoop();
    return 0;
}
