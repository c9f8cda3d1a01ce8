// Accelerator tables and their translation in a message loop.
#include "platform/accel.h"

#include "platform/keys.h"
#include "platform/message.h"
#include "platform/window_internal.h"

#include <vector>

// Turns key messages into WM_COMMAND by searching a copied entry list in order. Creation refuses a
// null or empty list with a null table, and translation treats that table as matching nothing, so
// the message loop dispatches as usual.
struct AcceleratorTable {
    std::vector<ACCEL> entries;
};

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count)
{
    if (entries == nullptr || count <= 0) {
        return nullptr;
    }
    return new AcceleratorTable{std::vector<ACCEL>(entries, entries + count)};
}

int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg)
{
    if (table == nullptr || msg == nullptr || LiveWindow(hwnd) == nullptr) {
        return 0;
    }
    bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !character) {
        return 0;
    }
    bool alt = msg->message == WM_SYSKEYDOWN || msg->message == WM_SYSCHAR ||
               (msg->lParam & 0x20000000) != 0;
    bool shift = GetKeyState(VK_SHIFT) < 0;
    bool control = GetKeyState(VK_CONTROL) < 0;
    for (const ACCEL& a : table->entries) {
        bool virtualKey = (a.fVirt & FVIRTKEY) != 0;
        // Exactly one of keyDown and character holds here, so virtual-key code 65 cannot match the
        // character 'A', also 65.
        if (virtualKey != keyDown || a.key != msg->wParam) {
            continue;
        }
        if (((a.fVirt & FALT) != 0) != alt) {
            continue;
        }
        // Character entries skip this test because Shift already shaped the character;
        // Ctrl+Shift+key fails an entry with FCONTROL alone.
        if (virtualKey &&
            (((a.fVirt & FSHIFT) != 0) != shift || ((a.fVirt & FCONTROL) != 0) != control)) {
            continue;
        }
        // The first match wins, and its command is handled before the return.
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return 1;
    }
    return 0;
}
