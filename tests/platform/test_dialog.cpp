// Dialogs: modal loops with the owner disabled, EndDialog's value, the dialog manager's
// keys (Escape, Enter, Tab with a visible focus, arrows in a radio group, Alt+letter), nested modal
// dialogs, the message-filter hook of the modal loop, and modeless dialogs in a program's own loop.
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/hooks.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/resource.h"
#include "platform/seam.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QImage>
#include <QLineEdit>
#include <QStyleOption>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{

const DWORD kTab = WS_TABSTOP | WS_VISIBLE;

// The order is the tab order, and a label serves the control right after it. The OK button has id
// 1022 and not IDOK, so a test can tell whether Enter found the default button or fell back on
// IDOK. Items 50 and 51 are there to be skipped, one being hidden and the other disabled.
const DLGITEMTEMPLATE kItems[] = {
    {"Edit", "first", 10, kTab | WS_BORDER, 0, 10, 10, 80, 12},
    {"Button", "&OK", 1022, kTab | BS_DEFPUSHBUTTON, 0, 10, 30, 40, 14},
    {"Button", "&Avbryt", 2, kTab | BS_PUSHBUTTON, 0, 60, 30, 40, 14},
    {"Button", "Hidden", 50, WS_TABSTOP | BS_PUSHBUTTON, 0, 110, 30, 40, 14},
    {"Button", "Off", 51, kTab | WS_DISABLED | BS_PUSHBUTTON, 0, 110, 50, 40, 14},
    {"Button", "&Endre", 1073, kTab | BS_PUSHBUTTON, 0, 160, 30, 40, 14},
    {"Static", "&Navn:", 60, WS_VISIBLE | SS_LEFT, 0, 10, 70, 30, 10},
    {"Edit", "second", 61, kTab | WS_BORDER, 0, 50, 70, 80, 12},
};
// The last number is the length of kItems and has to change with it.
const DLGTEMPLATE kDialog = {WS_POPUP | DS_MODALFRAME, 0, 0,      0, 220, 100, "Test",
                             "MS Sans Serif",          8, kItems, 8};

// No default push button: Enter sends IDOK.
const DLGITEMTEMPLATE kPlainItems[] = {
    {"Edit", "", 10, kTab | WS_BORDER, 0, 10, 10, 80, 12},
    {"Button", "Go", 1, kTab | BS_PUSHBUTTON, 0, 10, 30, 40, 14},
};
const DLGTEMPLATE kPlainDialog = {WS_POPUP, 0, 0, 0, 120, 60, "Plain", nullptr, 0, kPlainItems, 2};

// What the running dialog does: each step runs once the keys typed by the step before it
// have been handled; commands are collected and a command in `endOn` ends the dialog with
// its id.
struct DialogRun {
    std::vector<std::function<void(HWND)>> steps;
    size_t next = 0;
    std::vector<WPARAM> commands;
    std::vector<int> endOn;
    // Kept after the dialog has closed, so that a test can ask IsWindow whether it is really gone.
    HWND dialog = nullptr;
    LPARAM initParam = 0;
    WPARAM initFocus = 0;
};
// The run RunProc works for. RunDialog sets it and puts the former one back, which lets a step
// open another dialog with the same procedure. Code that calls the dialog functions directly must
// set it first, as RunProc uses it without a null check.
DialogRun* gRun = nullptr;
constexpr UINT kStep = WM_USER + 1;

INT_PTR RunProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG:
            gRun->dialog = hwnd;
            gRun->initParam = lParam;
            gRun->initFocus = (WPARAM)GetDlgCtrlID((HWND)wParam);
            // Posted and not called, so the first step runs from the message loop once
            // initialisation is over. Returning TRUE leaves it to the dialog manager to focus the
            // control named in wParam.
            PostMessage(hwnd, kStep, 0, 0);
            return TRUE;
        case kStep: {
            DialogRun* run = gRun;
            if (run->next < run->steps.size()) {
                // The index moves on before the step runs, so a step that runs a nested loop is
                // not started a second time. The next kStep is posted only afterwards and so
                // queues behind the keys this step typed; no more are posted once the window is
                // gone.
                run->steps[run->next++](hwnd);
                if (run->next < run->steps.size() && IsWindow(hwnd)) {
                    PostMessage(hwnd, kStep, 0, 0);
                }
            }
            return TRUE;
        }
        case WM_COMMAND:
            // BN_CLICKED is 0, so button clicks and the commands for Enter and Escape pass, while
            // notifications such as EN_CHANGE are kept out of the list.
            if (HIWORD(wParam) != 0) {
                return FALSE; // edit notifications
            }
            gRun->commands.push_back(wParam);
            for (int id : gRun->endOn) {
                if (LOWORD(wParam) == id) {
                    EndDialog(hwnd, id);
                }
            }
            return TRUE;
        default: return FALSE;
    }
}

INT_PTR RunDialog(DialogRun& run, const DLGTEMPLATE* t, HWND owner, LPARAM param = 0)
{
    DialogRun* saved = gRun;
    gRun = &run;
    // A watchdog ends a dialog that a broken key path would leave open; it goes with
    // this call.
    QObject guard;
    // The timer is bound to guard, which is destroyed when this function returns; the callback can
    // then no longer run and touch a finished run. -99 is a value no test expects, so a stuck
    // dialog shows up as a failed comparison after five seconds.
    QTimer::singleShot(5000, &guard, [&run]() {
        if (IsWindow(run.dialog)) {
            EndDialog(run.dialog, -99);
        }
    });
    INT_PTR r = DialogBoxIndirectParam(nullptr, t, owner, RunProc, param);
    gRun = saved;
    return r;
}

QWidget* WidgetOf(HWND hwnd)
{
    return LiveWindow(hwnd)->widget;
}

void Type(HWND target, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyClick(WidgetOf(target), key, mods);
}

// One owner window is made on first use and shared by the tests that follow, so a test that
// changes its procedure or state has to put it back.
HWND Owner()
{
    static HWND owner = nullptr;
    if (owner == nullptr) {
        WNDCLASS wc = {0,       DefWindowProc, 0,       0,       nullptr,
                       nullptr, nullptr,       nullptr, nullptr, "OwnerClass"};
        RegisterClass(&wc);
        owner = CreateWindowEx(0, "OwnerClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                               nullptr, nullptr, nullptr);
    }
    return owner;
}

} // namespace

TEST(Dialog, ModalDialogDisablesItsOwnerAndReturnsTheEndValue)
{
    DialogRun run;
    bool ownerEnabledInside = true;
    int ownerInput = 0;
    run.steps = {[&](HWND) {
                     ownerEnabledInside = IsWindowEnabled(Owner()) != FALSE;
                     // Input on the disabled owner goes nowhere.
                     WNDPROC counting = [](HWND hwnd, UINT m, WPARAM w, LPARAM l) -> LRESULT {
                         if (m == WM_KEYDOWN || m == WM_LBUTTONDOWN) {
                             ++*static_cast<int*>((void*)GetWindowLongPtr(hwnd, GWLP_USERDATA));
                         }
                         return DefWindowProc(hwnd, m, w, l);
                     };
                     // A lambda that captures nothing is needed for a WNDPROC, so the counter is
                     // reached through a pointer in the window's user data.
                     SetWindowLongPtr(Owner(), GWLP_USERDATA, (LONG_PTR)&ownerInput);
                     SetWindowLongPtr(Owner(), GWLP_WNDPROC, (LONG_PTR)counting);
                     QTest::mouseClick(WidgetOf(Owner()), Qt::LeftButton, Qt::NoModifier,
                                       QPoint(10, 10));
                     QTest::keyClick(WidgetOf(Owner()), Qt::Key_A);
                 },
                 [&](HWND dialog) {
                     // Restored one step later, so input still queued from the first step would
                     // also be counted. It has to happen before the test ends, because the counter
                     // is a local variable and the owner lives on.
                     SetWindowLongPtr(Owner(), GWLP_WNDPROC, (LONG_PTR)DefWindowProc);
                     EndDialog(dialog, 42);
                 }};
    EXPECT_EQ(RunDialog(run, &kDialog, Owner(), 1234), 42);
    EXPECT_FALSE(ownerEnabledInside);
    EXPECT_EQ(ownerInput, 0);
    EXPECT_TRUE(IsWindowEnabled(Owner()));
    EXPECT_FALSE(IsWindow(run.dialog));
    EXPECT_EQ(run.initParam, 1234);
    EXPECT_EQ(run.initFocus, 10u) << "WM_INITDIALOG names the first tab stop";
    // With no template there is nothing to create, and -1 is returned without RunProc being
    // called; gRun is null again by now.
    EXPECT_EQ(DialogBoxIndirectParam(nullptr, nullptr, Owner(), RunProc, 0), -1);
}

namespace
{

const DLGTEMPLATE* LookUpDialog(UINT id, const char* name)
{
    // A template is asked for either by number or, with id 0, by name. Anything else gives null,
    // which the callers turn into a failure.
    if (id == 197 || (id == 0 && name != nullptr && std::string(name) == "PrintDlgBox")) {
        return &kPlainDialog;
    }
    return nullptr;
}

} // namespace

TEST(Dialog, TemplatesAreFoundByIdAndByNameThroughTheInstance)
{
    ResourceSource source = {nullptr, nullptr, LookUpDialog, nullptr};
    HINSTANCE instance = RegisterResourceSource(&source);
    DialogRun run;
    run.steps = {[](HWND dialog) { EndDialog(dialog, 5); }};
    // Set by hand because these calls do not go through RunDialog, and therefore run without its
    // watchdog.
    gRun = &run;
    EXPECT_EQ(DialogBoxParam(instance, 197, Owner(), RunProc, 0), 5);
    EXPECT_EQ(DialogBoxParam(instance, 198, Owner(), RunProc, 0), -1);
    HWND modeless = CreateDialog(instance, "PrintDlgBox", Owner(), RunProc);
    // Creating the modeless dialog posted another kStep, and RunProc would follow the null gRun on
    // receiving it. No messages may be dispatched between here and DestroyWindow.
    gRun = nullptr;
    ASSERT_NE(modeless, nullptr);
    EXPECT_NE(GetDlgItem(modeless, 10), nullptr);
    DestroyWindow(modeless);
    EXPECT_EQ(CreateDialog(instance, "Missing", Owner(), RunProc), nullptr);
}

TEST(Dialog, ManagerKeysSendTheirCommands)
{
    struct Case {
        const DLGTEMPLATE* dialog;
        int focusId;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        int command; // id in the low word, BN_CLICKED (0) in the high word
    };
    const Case cases[] = {
        {&kDialog, 10, Qt::Key_Escape, Qt::NoModifier, 2},
        {&kDialog, 10, Qt::Key_Return, Qt::NoModifier, 1022},      // the default button
        {&kDialog, 10, Qt::Key_Enter, Qt::KeypadModifier, 1022},   // keypad Enter alike
        {&kDialog, 1073, Qt::Key_Return, Qt::NoModifier, 1073},    // the focused button
        {&kDialog, 10, Qt::Key_E, Qt::AltModifier, 1073},          // mnemonic "&Endre"
        {&kDialog, 10, Qt::Key_A, Qt::AltModifier, 2},             // mnemonic "&Avbryt"
        {&kPlainDialog, 10, Qt::Key_Return, Qt::NoModifier, IDOK}, // no default button
    };
    for (const Case& c : cases) {
        DialogRun run;
        // Only the expected command ends the dialog. A wrong one leaves it open for the watchdog,
        // so the result becomes -99 and the command list shows what came instead.
        run.endOn = {c.command};
        // The key is typed into the control that has the focus.
        run.steps = {[&](HWND dialog) {
            SetFocus(GetDlgItem(dialog, c.focusId));
            Type(GetDlgItem(dialog, c.focusId), c.key, c.mods);
        }};
        EXPECT_EQ(RunDialog(run, c.dialog, Owner()), c.command) << c.key;
        EXPECT_EQ(run.commands, (std::vector<WPARAM>{(WPARAM)c.command})) << c.key;
    }
}

TEST(Dialog, TabMovesThroughVisibleEnabledTabStopsAndSelectsEditText)
{
    DialogRun run;
    std::vector<int> trail;
    bool secondSelected = false;
    // Two steps for each key: one types it, the next records the focus, since the focus has moved
    // only when the key has been handled. Key and modifiers are captured by value because the
    // steps run after this call has returned.
    auto tab = [&](Qt::Key key, Qt::KeyboardModifiers mods) {
        run.steps.push_back([key, mods](HWND) { Type(GetFocus(), key, mods); });
        run.steps.push_back([&](HWND) { trail.push_back(GetDlgCtrlID(GetFocus())); });
    };
    run.steps.push_back([](HWND dialog) { SetFocus(GetDlgItem(dialog, 10)); });
    for (int i = 0; i < 4; ++i) {
        tab(Qt::Key_Tab, Qt::NoModifier);
    }
    // Four tabs from 10 pass 1022, 2 and 1073 and reach 61, so the edit has the focus here. Its
    // text must be selected through tabbing alone.
    run.steps.push_back([&](HWND dialog) {
        QLineEdit* second = static_cast<QLineEdit*>(WidgetOf(GetDlgItem(dialog, 61)));
        secondSelected = second->selectedText() == "second";
    });
    tab(Qt::Key_Tab, Qt::NoModifier);
    tab(Qt::Key_Backtab, Qt::ShiftModifier);
    tab(Qt::Key_Backtab, Qt::ShiftModifier);
    run.steps.push_back([](HWND dialog) { EndDialog(dialog, 0); });
    EXPECT_EQ(RunDialog(run, &kDialog, Owner()), 0);
    // Hidden 50 and disabled 51 are skipped; the order wraps round both ways.
    EXPECT_EQ(trail, (std::vector<int>{1022, 2, 1073, 61, 10, 61, 1073}));
    EXPECT_TRUE(secondSelected);
    EXPECT_TRUE(run.commands.empty());
}

TEST(Dialog, AltLetterOfALabelFocusesTheControlAfterIt)
{
    DialogRun run;
    int focused = 0;
    run.steps = {[](HWND dialog) {
                     SetFocus(GetDlgItem(dialog, 10));
                     // N belongs to label 60, which cannot take the focus itself, so it goes on to
                     // edit 61. Unlike a button's letter, this sends no command.
                     Type(GetFocus(), Qt::Key_N, Qt::AltModifier);
                 },
                 [&](HWND dialog) {
                     focused = GetDlgCtrlID(GetFocus());
                     EndDialog(dialog, 0);
                 }};
    RunDialog(run, &kDialog, Owner());
    EXPECT_EQ(focused, 61);
    EXPECT_TRUE(run.commands.empty());
}

// Two radio buttons that the procedure checks itself (as the mode choice has them), then
// a group of its own, then OK.
const DLGITEMTEMPLATE kRadioItems[] = {
    {"Button", "Valg", 30, WS_VISIBLE | BS_GROUPBOX, 0, 5, 5, 150, 50},
    {"Button", "Testing", 31, kTab | BS_RADIOBUTTON, 0, 10, 15, 100, 12},
    {"Button", "Skåring", 32, kTab | BS_RADIOBUTTON, 0, 10, 30, 100, 12},
    {"Button", "Annen", 33, kTab | WS_GROUP | BS_AUTORADIOBUTTON, 0, 10, 60, 100, 12},
    {"Button", "&OK", 1, kTab | WS_GROUP | BS_DEFPUSHBUTTON, 0, 10, 80, 40, 14},
};
// Buttons 31 and 32 form the group under test. It ends at 33, which has WS_GROUP, and that group
// ends at OK for the same reason.
const DLGTEMPLATE kRadioDialog = {WS_POPUP | DS_MODALFRAME, 0, 0,           0, 170, 100, "Radio",
                                  "MS Sans Serif",          8, kRadioItems, 5};

// The arrow keys move the focus within a group of radio buttons, round its end and never
// into the next group, and click each button they move to; Tab marks the focused
// control visibly, as the style draws a keyboard focus.
TEST(Dialog, ArrowsChooseWithinARadioGroupAndTabShowsTheFocus)
{
    DialogRun run;
    std::vector<int> trail;
    QImage unfocused, focused;
    bool keyboardFocusState = false;
    auto key = [&](Qt::Key k) {
        run.steps.push_back([k](HWND) { Type(GetFocus(), k); });
        run.steps.push_back([&](HWND) { trail.push_back(GetDlgCtrlID(GetFocus())); });
    };
    run.steps.push_back([&](HWND dialog) {
        // The focus is put on OK so that the first picture shows "Testing" without it. The second
        // is taken in the next step, after Tab has wrapped round to it.
        SetFocus(GetDlgItem(dialog, 1));
        unfocused = WidgetOf(GetDlgItem(dialog, 31))->grab().toImage();
        Type(GetFocus(), Qt::Key_Tab); // round to the first tab stop: "Testing"
    });
    run.steps.push_back([&](HWND dialog) {
        QWidget* testing = WidgetOf(GetDlgItem(dialog, 31));
        trail.push_back(GetDlgCtrlID(GetFocus()));
        focused = testing->grab().toImage();
        QStyleOption option;
        // initFrom reads the widget's present state. Both bits are wanted, as
        // State_KeyboardFocusChange is what tells a style that the focus came by keyboard.
        option.initFrom(testing);
        keyboardFocusState = (option.state & QStyle::State_HasFocus) &&
                             (option.state & QStyle::State_KeyboardFocusChange);
    });
    // From 31, Down goes to 32, Down again wraps to 31, Up wraps back to 32 and Right goes on to
    // 31. Each arrival is also a click, so the commands are 32, 31, 32, 31; the Tab that first
    // reached 31 adds none.
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    key(Qt::Key_Right);
    run.steps.push_back([](HWND dialog) { EndDialog(dialog, 0); });
    EXPECT_EQ(RunDialog(run, &kRadioDialog, Owner()), 0);

    EXPECT_EQ(trail, (std::vector<int>{31, 32, 31, 32, 31}));
    EXPECT_EQ(run.commands, (std::vector<WPARAM>{32, 31, 32, 31}));
    EXPECT_TRUE(keyboardFocusState);
    // Equal sizes first, so that a difference between the pictures must lie in the pixels.
    ASSERT_EQ(unfocused.size(), focused.size());
    EXPECT_NE(unfocused, focused) << "the focused radio button looks as it does unfocused";
}

TEST(Dialog, NestedModalDialogsRunOnTheOneThreadAndUnwindInOrder)
{
    DialogRun outer;
    DialogRun inner;
    INT_PTR innerResult = 0;
    bool outerEnabledDuringInner = true;
    outer.endOn = {2};
    inner.endOn = {2};
    inner.steps = {[&](HWND dialog) {
        outerEnabledDuringInner = IsWindowEnabled(outer.dialog) != FALSE;
        Type(GetDlgItem(dialog, 10), Qt::Key_Escape);
    }};
    outer.steps = {[&](HWND dialog) {
        // The inner loop runs inside this step, with the outer dialog as its owner and so
        // disabled. It returns only when the inner dialog has ended; by then the owner must be
        // enabled again and gRun must point to the outer run, or the Escape below would be
        // recorded in the wrong list.
        innerResult = RunDialog(inner, &kDialog, dialog);
        EXPECT_TRUE(IsWindowEnabled(dialog));
        Type(GetDlgItem(dialog, 10), Qt::Key_Escape);
    }};
    EXPECT_EQ(RunDialog(outer, &kDialog, Owner()), 2);
    EXPECT_EQ(innerResult, 2);
    EXPECT_FALSE(outerEnabledDuringInner);
    EXPECT_EQ(outer.commands, (std::vector<WPARAM>{2}));
    EXPECT_EQ(inner.commands, (std::vector<WPARAM>{2}));
}

namespace
{

std::vector<int> gFilterCodes;
HHOOK gFilter = nullptr;

// Swallows Escape key-downs of the dialog loop.
LRESULT Filter(int code, WPARAM wParam, LPARAM lParam)
{
    MSG* msg = (MSG*)lParam;
    gFilterCodes.push_back(code);
    // A nonzero result tells the loop that the message is dealt with, so the dialog manager never
    // sees the Escape. Everything else is passed down the hook chain.
    if (code == MSGF_DIALOGBOX && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
        return 1;
    }
    return CallNextHookEx(gFilter, code, wParam, lParam);
}

} // namespace

TEST(Dialog, MessageFilterSeesTheModalLoopFirstAndMaySwallow)
{
    gFilterCodes.clear();
    gFilter = SetWindowsHookEx(WH_MSGFILTER, Filter, nullptr, GetCurrentThreadId());
    DialogRun run;
    run.endOn = {1022};
    // Both keys are typed in one step. If the Escape got through, command 2 would stand before
    // 1022 in the list.
    run.steps = {[&](HWND dialog) {
        Type(GetDlgItem(dialog, 10), Qt::Key_Escape);
        Type(GetDlgItem(dialog, 10), Qt::Key_Return);
    }};
    EXPECT_EQ(RunDialog(run, &kDialog, Owner()), 1022);
    // The hook belongs to the thread and not to the dialog, so without this it would swallow
    // Escape in later tests as well.
    UnhookWindowsHookEx(gFilter);
    EXPECT_EQ(run.commands, (std::vector<WPARAM>{1022}));
    ASSERT_FALSE(gFilterCodes.empty());
    for (int code : gFilterCodes) {
        EXPECT_EQ(code, MSGF_DIALOGBOX);
    }
}

TEST(Dialog, QuitEndsTheModalLoopAndReachesTheOuterLoop)
{
    DialogRun run;
    run.steps = {[](HWND) { PostQuitMessage(3); }};
    RunDialog(run, &kDialog, Owner());
    EXPECT_FALSE(IsWindow(run.dialog));
    MSG msg;
    // GetMessage returns 0 for WM_QUIT, with the exit code in wParam. Taking the message here also
    // keeps it from ending the loop of a later test.
    EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.message, WM_QUIT);
    EXPECT_EQ(msg.wParam, 3u);
}

namespace
{

std::vector<WPARAM> gModelessCommands;

INT_PTR ModelessProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_COMMAND && HIWORD(wParam) == 0) {
        gModelessCommands.push_back(wParam);
        // A modeless dialog is closed with DestroyWindow; EndDialog is for the modal kind.
        DestroyWindow(hwnd);
        return TRUE;
    }
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

} // namespace

TEST(Dialog, ModelessDialogWorksThroughIsDialogMessageInTheCallersLoop)
{
    gModelessCommands.clear();
    // A copy with WS_VISIBLE added, because the shared template lacks it and a modeless dialog is
    // shown only if its style says so.
    DLGTEMPLATE visible = kPlainDialog;
    visible.style |= WS_VISIBLE;
    HWND dialog = CreateDialogIndirectParam(nullptr, &visible, Owner(), ModelessProc, 0);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_TRUE(IsWindowEnabled(Owner())) << "a modeless dialog leaves its owner alone";
    // Fires only when events are processed, so the Escape is typed while the loop below is
    // running.
    QTimer::singleShot(0, [dialog]() { Type(GetDlgItem(dialog, 10), Qt::Key_Escape); });
    // The caller's loop, as a print job's abort procedure runs it.
    for (int i = 0; i < 200 && IsWindow(dialog); ++i) {
        MSG msg;
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The dialog may be destroyed by one message while others are still queued, so it is
            // checked before each one. Messages the dialog manager does not take get the usual
            // translation and dispatch.
            if (!IsWindow(dialog) || !IsDialogMessage(dialog, &msg)) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
        }
        QTest::qWait(5);
    }
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(gModelessCommands, (std::vector<WPARAM>{IDCANCEL}));
}
