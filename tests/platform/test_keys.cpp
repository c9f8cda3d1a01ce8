// Keys as virtual-key codes: the translation from toolkit keys, and what a window
// procedure receives when a person types (key-down, key-up, Alt keys, modifier state).
#include "platform/keys.h"
#include "platform/hooks.h"
#include "platform/message.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QTest>
#include <gtest/gtest.h>

#include <vector>

// Checks key translation at two levels. This test feeds a table of toolkit keys straight to
// VirtualKeyFromToolkit. The later one types into a live window with QTest, where KeyProc records
// each key message in gKeys and the test compares the records with its own table.
TEST(Keys, ToolkitKeysTranslateToVirtualKeyCodes)
{
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        UINT vk;
    };
    // The modifiers matter for digits: Key_4 gives 0x64 (0x60 + 4) with KeypadModifier, while a
    // plain digit counts from 0x30. Shift and Alt leave a letter's code alone, so Shift+K is still
    // 0x4B. Pairs such as Tab and Backtab, or Return and Enter, share one code.
    const Case cases[] = {
        {Qt::Key_0, Qt::NoModifier, 0x30},
        {Qt::Key_9, Qt::NoModifier, 0x39},
        {Qt::Key_0, Qt::KeypadModifier, 0x60},
        {Qt::Key_4, Qt::KeypadModifier, 0x64},
        {Qt::Key_9, Qt::KeypadModifier, 0x69},
        {Qt::Key_A, Qt::NoModifier, 0x41},
        {Qt::Key_K, Qt::ShiftModifier, 0x4B},
        {Qt::Key_Z, Qt::AltModifier, 0x5A},
        {Qt::Key_Space, Qt::NoModifier, VK_SPACE},
        {Qt::Key_Return, Qt::NoModifier, VK_RETURN},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
        {Qt::Key_Tab, Qt::NoModifier, VK_TAB},
        {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
        {Qt::Key_Up, Qt::NoModifier, VK_UP},
        {Qt::Key_Down, Qt::NoModifier, VK_DOWN},
        {Qt::Key_Left, Qt::NoModifier, VK_LEFT},
        {Qt::Key_Right, Qt::NoModifier, VK_RIGHT},
        {Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR},
        {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
        {Qt::Key_Home, Qt::NoModifier, VK_HOME},
        {Qt::Key_End, Qt::NoModifier, VK_END},
        {Qt::Key_Delete, Qt::NoModifier, VK_DELETE},
        {Qt::Key_Backspace, Qt::NoModifier, VK_BACK},
        {Qt::Key_Shift, Qt::ShiftModifier, VK_SHIFT},
        {Qt::Key_Alt, Qt::AltModifier, VK_MENU},
        {Qt::Key_F4, Qt::AltModifier, VK_F4},
        {Qt::Key_AE, Qt::NoModifier, VK_OEM_AE},
        // A key with no code of its own lies above every range that key filters let pass.
        {Qt::Key_Exclam, Qt::NoModifier, VK_OTHER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VirtualKeyFromToolkit(c.key, (unsigned)c.mods), c.vk) << std::hex << c.key;
    }
    // Every control key, arrow and paging key is at or below 0x2F.
    for (UINT vk : {VK_BACK, VK_TAB, VK_RETURN, VK_ESCAPE, VK_SPACE, VK_PRIOR, VK_NEXT, VK_END,
                    VK_HOME, VK_LEFT, VK_UP, VK_RIGHT, VK_DOWN, VK_DELETE}) {
        // 0x2F is the last value before the digit codes start at 0x30, so one comparison can tell
        // these keys from digits and letters.
        EXPECT_LE(vk, 0x2Fu);
    }
}

namespace
{

struct KeySeen {
    UINT message;
    WPARAM vk;
    bool up;
    bool alt;
    bool shift;
};
std::vector<KeySeen> gKeys;

LRESULT KeyProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The SYS variants must be listed too, because a key pressed while Alt is held arrives as one
    // of them and not as WM_KEYDOWN.
    if (message == WM_KEYDOWN || message == WM_KEYUP || message == WM_SYSKEYDOWN ||
        message == WM_SYSKEYUP) {
        // Shift is read here, inside the handler, because GetKeyState tells the state that goes
        // with the message being handled. A negative result means the key is down.
        gKeys.push_back({message, wParam, (lParam & KF_UP_BIT) != 0, (lParam & KF_ALTDOWN_BIT) != 0,
                         GetKeyState(VK_SHIFT) < 0});
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

TEST(Keys, TypedKeysReachTheProcedureAsVirtualKeysWithTheirState)
{
    WNDCLASS wc = {0, KeyProc, 0, 0, nullptr, nullptr, nullptr, nullptr, nullptr, "KeyClass"};
    RegisterClass(&wc);
    HWND w = CreateWindowEx(0, "KeyClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
    // Keys go in at the toolkit widget behind the handle, so the whole path from Qt event to
    // window procedure is exercised.
    QWidget* widget = LiveWindow(w)->widget;
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        UINT message;
        WPARAM vk;
        bool alt;
        bool shift;
    };
    const Case cases[] = {
        {Qt::Key_3, Qt::KeypadModifier, WM_KEYDOWN, 0x63, false, false},
        {Qt::Key_3, Qt::NoModifier, WM_KEYDOWN, 0x33, false, false},
        {Qt::Key_Tab, Qt::ShiftModifier, WM_KEYDOWN, VK_TAB, false, true},
        {Qt::Key_S, Qt::AltModifier, WM_SYSKEYDOWN, 'S', true, false},
        {Qt::Key_Down, Qt::NoModifier, WM_KEYDOWN, VK_DOWN, false, false},
    };
    for (const Case& c : cases) {
        gKeys.clear();
        QTest::keyPress(widget, c.key, c.mods);
        QTest::keyRelease(widget, c.key, c.mods);
        // The modifier keys themselves come too (as a person presses them); look at ours.
        std::vector<KeySeen> ours;
        for (const KeySeen& k : gKeys) {
            if (k.vk == c.vk) {
                ours.push_back(k);
            }
        }
        // Exactly one press and one release must remain. The ASSERT leaves the test otherwise, so
        // the indexing below can't run past the end.
        ASSERT_EQ(ours.size(), 2u) << c.key;
        EXPECT_EQ(ours[0].message, c.message) << c.key;
        EXPECT_FALSE(ours[0].up);
        EXPECT_EQ(ours[0].alt, c.alt) << c.key;
        EXPECT_EQ(ours[0].shift, c.shift) << c.key;
        // Each key-up constant is its key-down plus one, so Alt+S must end with WM_SYSKEYUP, not
        // WM_KEYUP.
        EXPECT_EQ(ours[1].message, c.message + 1) << "the matching key-up";
        EXPECT_TRUE(ours[1].up);
    }
    DestroyWindow(w);
}
