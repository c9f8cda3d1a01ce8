// Virtual-key codes from toolkit keys. Synthetic and real events alike are translated from
// the toolkit's key and modifiers, never from native codes (synthetic events have none).
#include "platform/keys.h"

#include "platform/window_internal.h"

#include <Qt>

namespace
{

// One row of the lookup tables below. Rows are scanned in order and the first match wins; several
// keys may share a code, as Return and Enter both give VK_RETURN.
struct KeyCode {
    int key;
    UINT vk;
};

// Keys that are not digits, letters or F-keys.
const KeyCode kKeyTable[] = {
    {Qt::Key_Backspace, VK_BACK},  {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},     {Qt::Key_Return, VK_RETURN},
    {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL}, {Qt::Key_Alt, VK_MENU},
    {Qt::Key_Pause, VK_PAUSE},     {Qt::Key_CapsLock, VK_CAPITAL},
    {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},    {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_End, VK_END},         {Qt::Key_Home, VK_HOME},
    {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},     {Qt::Key_Down, VK_DOWN},
    {Qt::Key_Insert, VK_INSERT},   {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Plus, VK_OEM_PLUS},   {Qt::Key_Comma, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_AE, VK_OEM_AE},       {Qt::Key_Ooblique, VK_OEM_OSLASH},
    {Qt::Key_Aring, VK_OEM_ARING},
};

// Keypad keys other than digits, when they carry the keypad flag.
const KeyCode kKeypadTable[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},      {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};

} // namespace

UINT VirtualKeyFromToolkit(int key, unsigned modifiers)
{
    bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    // The keypad flag picks the base: Key_7 gives 0x60 + 7 = 0x67 from the keypad and 0x37 from
    // the main row.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return (UINT)(keypad ? VK_NUMPAD0 + (key - Qt::Key_0) : 0x30 + (key - Qt::Key_0));
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return (UINT)(0x41 + (key - Qt::Key_A));
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        return (UINT)(VK_F1 + (key - Qt::Key_F1));
    }
    // This must come before the general table, which also lists plus, minus, comma and period:
    // keypad plus gives VK_ADD, the other one VK_OEM_PLUS. Keypad keys without a row here, such as
    // Enter, fall through.
    if (keypad) {
        for (const KeyCode& k : kKeypadTable) {
            if (k.key == key) {
                return k.vk;
            }
        }
    }
    for (const KeyCode& k : kKeyTable) {
        if (k.key == key) {
            return k.vk;
        }
    }
    if (key == 0 || key == Qt::Key_unknown) {
        return 0;
    }
    // Non-zero, so RouteKey still calls the hooks and queues a message for keys without a code
    // here, such as F13.
    return VK_OTHER;
}

int16_t GetKeyState(int virtualKey)
{
    // While a queued key is handled these are the modifiers stored with its event, so Ctrl still
    // counts as held if it was released before the message was dispatched.
    Qt::KeyboardModifiers m = CurrentKeyModifiers();
    bool held = false;
    switch (virtualKey) {
        case VK_SHIFT: held = (m & Qt::ShiftModifier) != 0; break;
        case VK_CONTROL: held = (m & Qt::ControlModifier) != 0; break;
        case VK_MENU: held = (m & Qt::AltModifier) != 0; break;
        default: break;
    }
    // -32768 is 0x8000 in 16 bits, the high bit alone. The low bit is never set, so VK_CAPITAL
    // gives 0 even with Caps Lock on.
    return held ? (int16_t)-32768 : (int16_t)0;
}
