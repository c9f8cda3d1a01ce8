// Top-level windows as a window manager sees them: the hints that follow the styles, the
// fixed size of a window without a sizing border, the full-screen state, close requests
// refused while a modal dialog runs (unless the owner is still the active window: then
// they are the dialog's), and a disabled owner that hands the activation back to its
// dialog.
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/seam.h"
#include "platform/window.h"
#include "platform/window_frame.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

int gCloses = 0;

LRESULT FrameProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CLOSE) {
        ++gCloses;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void RegisterOnce()
{
    static bool done = false;
    if (!done) {
        WNDCLASS wc = {0, FrameProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "Frame"};
        ASSERT_NE(RegisterClass(&wc), 0);
        done = true;
    }
}

void Pump()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

constexpr DWORD kMainStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_VISIBLE;

HWND MakeTopLevel(DWORD style, int width = 400, int height = 300)
{
    RegisterOnce();
    return CreateWindowEx(0, "Frame", "Frame", style, 10, 10, width, height, nullptr, nullptr,
                          nullptr, nullptr);
}

// What the window manager is told: buttons and decorations, and whether the size is fixed.
struct HintCase {
    const char* name;
    DWORD style;
    bool title, maximize, minimize, close, frameless, fixed;
};
const HintCase kHints[] = {
    {"main window", kMainStyle, true, false, true, true, false, true},
    {"overlapped window", WS_OVERLAPPEDWINDOW | WS_VISIBLE, true, true, true, true, false, false},
    {"no caption", WS_POPUP | WS_VISIBLE, false, false, false, false, true, true},
};

TEST(WindowFrame, HintsFollowTheStyles)
{
    for (const HintCase& c : kHints) {
        SCOPED_TRACE(c.name);
        HWND w = MakeTopLevel(c.style);
        Qt::WindowFlags f = LiveWindow(w)->widget->windowFlags();
        EXPECT_EQ((f & Qt::WindowTitleHint) != 0, c.title);
        EXPECT_EQ((f & Qt::WindowMaximizeButtonHint) != 0, c.maximize);
        EXPECT_EQ((f & Qt::WindowMinimizeButtonHint) != 0, c.minimize);
        EXPECT_EQ((f & Qt::WindowCloseButtonHint) != 0, c.close);
        EXPECT_EQ((f & Qt::FramelessWindowHint) != 0, c.frameless);
        const bool fixed =
            LiveWindow(w)->widget->minimumSize() == LiveWindow(w)->widget->maximumSize();
        EXPECT_EQ(fixed, c.fixed);
        // The program moves and sizes the window as before, fixed or not.
        MoveWindow(w, 20, 30, 500, 350, TRUE);
        RECT r;
        GetWindowRect(w, &r);
        EXPECT_EQ(r.right - r.left, 500);
        EXPECT_EQ(r.bottom - r.top, 350);
        if (c.fixed) {
            EXPECT_EQ(LiveWindow(w)->widget->minimumSize(), QSize(500, 350));
            EXPECT_EQ(LiveWindow(w)->widget->maximumSize(), QSize(500, 350));
        }
        DestroyWindow(w);
    }
}

TEST(WindowFrame, FullScreenAndBackToTheSizeLastGiven)
{
    HWND w = MakeTopLevel(kMainStyle, 800, 600);
    ASSERT_TRUE(SetWindowFullScreen(w, TRUE));
    Pump();
    EXPECT_TRUE(LiveWindow(w)->widget->windowState() & Qt::WindowFullScreen);
    // The window manager places and sizes it now; what the program gives meanwhile waits.
    EXPECT_LT(LiveWindow(w)->widget->minimumWidth(), 800);
    MoveWindow(w, 100, 100, 640, 480, TRUE);
    ASSERT_TRUE(SetWindowFullScreen(w, FALSE));
    Pump();
    EXPECT_FALSE(LiveWindow(w)->widget->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(LiveWindow(w)->widget->size(), QSize(640, 480));
    EXPECT_EQ(LiveWindow(w)->widget->minimumSize(), QSize(640, 480));
    EXPECT_EQ(LiveWindow(w)->widget->maximumSize(), QSize(640, 480));
    DestroyWindow(w);

    HWND child = CreateWindowEx(0, "Frame", "", WS_CHILD, 0, 0, 10, 10, MakeTopLevel(kMainStyle),
                                nullptr, nullptr, nullptr);
    EXPECT_FALSE(SetWindowFullScreen(child, TRUE));
    EXPECT_FALSE(SetWindowFullScreen(nullptr, TRUE));
    DestroyWindow(GetParent(child));
}

const DLGITEMTEMPLATE kItems[] = {
    {"button", "&OK", IDOK, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 10, 10, 40, 14},
    {"button", "Avbryt", IDCANCEL, WS_TABSTOP, 0, 60, 10, 40, 14},
};
const DLGTEMPLATE kDialog = {
    WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 120, 40, "Dialog", nullptr, 0, kItems, 2};

// Runs `during` inside a modal dialog owned by `owner`; the dialog ends with Escape
// typed into whatever has the keyboard then. Returns the dialog's result.
std::function<void(HWND)> gDuring;
int gCancels = 0; // IDCANCEL commands that reached the dialog
INT_PTR DuringProc(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        PostMessage(dialog, WM_APP, 0, 0);
        return TRUE;
    }
    if (message == WM_APP) {
        gDuring(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        ++gCancels;
        EndDialog(dialog, IDCANCEL);
        return TRUE;
    }
    return FALSE;
}

TEST(WindowFrame, AnOwnerDisabledByItsDialogRefusesCloseRequests)
{
    HWND main = MakeTopLevel(kMainStyle, 800, 600);
    Pump();
    gCloses = 0;
    bool alive = false;
    gDuring = [&](HWND dialog) {
        // The window manager's close button on the owner, then on the dialog itself.
        LiveWindow(main)->widget->close();
        Pump();
        alive = IsWindow(main) && IsWindowVisible(main);
        LiveWindow(dialog)->widget->close();
    };
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kDialog, main, DuringProc, 0), IDCANCEL);
    EXPECT_TRUE(alive);
    EXPECT_EQ(gCloses, 0);
    // Enabled again, the owner takes the request as before.
    LiveWindow(main)->widget->close();
    Pump();
    EXPECT_EQ(gCloses, 1);
    EXPECT_FALSE(IsWindow(main));
}

// Alt+F4 typed just as the dialog opens: the window manager takes the key and asks the
// window it still has as the active one, the owner, to close. The request is the dialog's,
// as the key would have been; the owner stays.
TEST(WindowFrame, ACloseRequestToAnOwnerStillActiveGoesToItsDialog)
{
    HWND main = MakeTopLevel(kMainStyle, 800, 600);
    Pump();
    gCloses = 0;
    gCancels = 0;
    HWND activeAtRequest = nullptr;
    int cancelsAfterRequest = -1;
    gDuring = [&](HWND dialog) {
        // The window manager has not yet moved the activation on to the dialog: hidden,
        // the dialog cannot take it back from the owner.
        ShowWindow(dialog, SW_HIDE);
        QApplication::setActiveWindow(LiveWindow(main)->widget);
        activeAtRequest = GetActiveWindow();
        LiveWindow(main)->widget->close();
        Pump();
        cancelsAfterRequest = gCancels;
        if (gCancels == 0) {
            LiveWindow(dialog)->widget->close();
        }
    };
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, &kDialog, main, DuringProc, 0), IDCANCEL);
    ASSERT_EQ(activeAtRequest, main);
    EXPECT_EQ(cancelsAfterRequest, 1) << "the close request was lost";
    EXPECT_EQ(gCloses, 0);
    EXPECT_TRUE(IsWindow(main) && IsWindowVisible(main));
    DestroyWindow(main);
}

TEST(WindowFrame, ActivatingADisabledOwnerGivesTheKeyboardBackToItsDialog)
{
    HWND main = MakeTopLevel(kMainStyle, 800, 600);
    Pump();
    HWND activeAfter = nullptr;
    gDuring = [&](HWND dialog) {
        Pump();
        ASSERT_EQ(GetActiveWindow(), dialog);
        // What a click on the owner does where no window manager runs.
        LiveWindow(main)->widget->activateWindow();
        QApplication::setActiveWindow(LiveWindow(main)->widget);
        Pump();
        activeAfter = GetActiveWindow();
        LiveWindow(dialog)->widget->close();
    };
    HWND dialogSeen = nullptr;
    auto during = gDuring;
    gDuring = [&](HWND dialog) {
        dialogSeen = dialog;
        during(dialog);
    };
    DialogBoxIndirectParam(nullptr, &kDialog, main, DuringProc, 0);
    EXPECT_NE(dialogSeen, nullptr);
    EXPECT_EQ(activeAfter, dialogSeen);
    DestroyWindow(main);
}

} // namespace
