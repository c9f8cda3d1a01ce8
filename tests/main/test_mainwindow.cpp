// The main window: Enter as button 91, the accelerators, the quit commands, and the
// buttons that each screen shows.
#include "main_fixture.h"

#include <QApplication>
#include <QTest>

#include "main/form.h"
#include "main/program.h"
#include "platform/controls.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window.h"

using MainWindowTest = ProgramTest;

// One button as the tests compare it: the caption keeps its "&" mnemonic mark, and x and y are
// client coordinates of the button's parent.
struct ButtonPlace {
    int id;
    std::string text;
    int x, y, cx, cy;
};

// GetWindowRect answers in screen coordinates, so the top left corner is converted to the parent's
// client area and the unchanged width and height are added back. With the client area at screen
// (100, 50), a child at (138, 480)-(268, 520) gives (38, 430)-(168, 470).
static RECT ChildRect(HWND child)
{
    RECT r = {0, 0, 0, 0};
    GetWindowRect(child, &r);
    POINT origin = {r.left, r.top};
    ScreenToClient(GetParent(child), &origin);
    return RECT{origin.x, origin.y, origin.x + (r.right - r.left), origin.y + (r.bottom - r.top)};
}

// The visible command buttons as placed, in id order.
static std::vector<ButtonPlace> VisibleButtons()
{
    std::vector<ButtonPlace> out;
    // Walking the ids upwards fixes the order, so expected lists must ascend by id, not by
    // position: on the list screen 92 comes before 93 although it stands further right (465
    // against 345).
    for (int id = kButtonFirst; id < kButtonFirst + kButtonCount; ++id) {
        HWND b = DoButton(id);
        if (!IsWindowVisible(b)) {
            continue;
        }
        RECT r = ChildRect(b);
        out.push_back({id, WindowText(b), r.left, r.top, r.right - r.left, r.bottom - r.top});
    }
    return out;
}

// Comparing two vectors of places with EXPECT_EQ needs this; every field counts, so a shift of one
// pixel fails.
static bool operator==(const ButtonPlace& a, const ButtonPlace& b)
{
    return a.id == b.id && a.text == b.text && a.x == b.x && a.y == b.y && a.cx == b.cx &&
           a.cy == b.cy;
}

// GoogleTest prints a place through this when a comparison fails, for example as 90 '&Avslutt'
// 38,430 130x40.
static std::ostream& operator<<(std::ostream& os, const ButtonPlace& b)
{
    return os << b.id << " '" << b.text << "' " << b.x << "," << b.y << " " << b.cx << "x" << b.cy;
}

TEST_F(MainWindowTest, EachScreenShowsItsButtons)
{
    ASSERT_TRUE(Start());
    const std::vector<ButtonPlace> start = {
        {90, "&Avslutt", 38, 430, 130, 40},
        {91, "&Ny testing/skåring", 38, 280, 130, 40},
        {92, "&Tidligere testinger", 38, 330, 130, 40},
    };
    EXPECT_EQ(VisibleButtons(), start);
    Command(kButtonMain);
    ASSERT_EQ(gProgram.screenState, kScreenForm);
    const std::vector<ButtonPlace> form = {
        {90, "&Avbryt", 290, 505, 100, 40},
        {91, "&Fortsett>>", 410, 505, 100, 40},
    };
    EXPECT_EQ(VisibleButtons(), form);
    // Quit leaves only the form here; the next command has to be given on the start screen.
    Command(kButtonQuit);
    Command(kButtonPreviousTests);
    ASSERT_EQ(gProgram.screenState, kScreenList);
    const std::vector<ButtonPlace> list = {
        {90, "&Avbryt", 105, 510, 110, 40},           {91, "&Vis resultat", 225, 510, 110, 40},
        {92, "&Eksporter data", 465, 510, 110, 40},   {93, "S&lett", 345, 510, 110, 40},
        {94, "&Sikkerhetskopier", 585, 510, 110, 40},
    };
    EXPECT_EQ(VisibleButtons(), list);
    Command(kButtonQuit);
    EXPECT_EQ(gProgram.screenState, kScreenStart);
    // The same expected value as before the tour, so a button left over from the form or the list
    // would show up as an extra entry.
    EXPECT_EQ(VisibleButtons(), start);
    RECT window = {0, 0, 0, 0};
    GetWindowRect(gProgram.mainWindow, &window);
    // The left edge lies 400 pixels left of the screen's middle: 560 on a screen 1920 wide.
    EXPECT_EQ(window.left, GetSystemMetrics(SM_CXSCREEN) / 2 - 400);
}

// Enter while the main window itself has the focus acts as button 91 of the screen.
TEST_F(MainWindowTest, EnterIsButton91OfTheCurrentScreen)
{
    ASSERT_TRUE(Start());
    auto enter = [&]() {
        // Sent to the main window itself, so the result doesn't depend on which control has the
        // focus.
        SendMessage(gProgram.mainWindow, WM_KEYDOWN, VK_RETURN, 0);
        Pump();
    };
    enter();
    EXPECT_EQ(gProgram.screenState, kScreenForm); // new test
    // The answer is queued before the key, because the message box opens while the key is being
    // handled.
    ScriptMessageBox(IDOK);
    enter();
    EXPECT_EQ(TakeShown(), std::vector<std::string>{ProgramString(44)}); // continue: checks
    Command(kButtonQuit);
    Command(kButtonPreviousTests);
    // No person was added, so the list is empty and showing a result can only give the message.
    ScriptMessageBox(IDOK);
    enter();
    EXPECT_EQ(TakeShown(), std::vector<std::string>{ProgramString(14)}); // show result
}

TEST_F(MainWindowTest, ShortcutsOfTheStartScreen)
{
    struct Case {
        int key;
        int modifiers;
        ScreenState screen;
    };
    const Case cases[] = {
        {Qt::Key_N, Qt::AltModifier, kScreenForm},
        {Qt::Key_T, Qt::AltModifier, kScreenList},
    };
    ASSERT_TRUE(Start());
    for (const Case& c : cases) {
        InLoop([&]() { Key(c.key, c.modifiers); });
        EXPECT_EQ(gProgram.screenState, c.screen) << c.key;
        // Each case must begin on the start screen. Escape is right only after the screen has
        // changed, since on the start screen it ends the program.
        InLoop([&]() { Key(Qt::Key_Escape); }); // back from the form and the list
        EXPECT_EQ(gProgram.screenState, kScreenStart);
    }
    // Shortcuts that no screen handles change nothing.
    InLoop([&]() { Key(Qt::Key_D, Qt::AltModifier); });
    EXPECT_EQ(gProgram.screenState, kScreenStart);
    // The screen state alone would not tell whether the window had been closed.
    EXPECT_TRUE(IsWindow(gProgram.mainWindow));
}

// Each way out ends the program, so every round makes its own Start and Stop. The handle must be
// reset to null, and no message box may have asked for confirmation.
TEST_F(MainWindowTest, EscAltAAndAvsluttEndTheProgramAtOnce)
{
    struct Case {
        const char* what;
        std::function<void()> press;
    };
    const Case cases[] = {
        {"Esc", [&]() { Key(Qt::Key_Escape); }},
        {"Alt+A", [&]() { Key(Qt::Key_A, Qt::AltModifier); }},
        {"Avslutt", [&]() { SendMessage(DoButton(kButtonQuit), BM_CLICK, 0, 0); }},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Start()) << c.what;
        InLoop(c.press);
        EXPECT_EQ(gProgram.mainWindow, nullptr) << c.what;
        EXPECT_TRUE(ScriptedMessageBoxes().empty()) << c.what;
        Stop();
    }
}
