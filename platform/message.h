// Messages and the message loop. One thread, one queue: PostMessage queues in order,
// SendMessage calls the window procedure at once, GetMessage waits for the next message.
// Keys and clicks on our windows are queued like posted messages while a message loop
// runs, and handled at once when none does.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

// Window messages. Unlike Win32's, the numbers are the layer's own: use the names.
// Parameters follow the usual layout: WM_COMMAND has the control or
// command id in the low word of wParam, the notification code in the high word and the
// sending control in lParam; mouse messages have the client x, y in lParam. There is no
// background-erase message: BeginPaint lays the class brush itself.
constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;    // lParam: CREATESTRUCT*; return -1 to fail creation
constexpr UINT WM_DESTROY = 0x0002;   // the window still exists, its children too
constexpr UINT WM_SIZE = 0x0004;      // wParam SIZE_*; lParam: client width, height
constexpr UINT WM_SETFOCUS = 0x0005;  // wParam: the window that lost the focus
constexpr UINT WM_KILLFOCUS = 0x0006; // wParam: the window that gets the focus
constexpr UINT WM_ENABLE = 0x0007;    // wParam: TRUE when enabled
constexpr UINT WM_SETTEXT = 0x0008;   // lParam: UTF-8 text
constexpr UINT WM_GETTEXT = 0x0009;   // wParam: buffer size in bytes; lParam: buffer
constexpr UINT WM_GETTEXTLENGTH = 0x000A;
constexpr UINT WM_PAINT = 0x000B;
constexpr UINT WM_CLOSE = 0x000C;      // default: DestroyWindow (dialogs: command 2)
constexpr UINT WM_QUIT = 0x000D;       // wParam: exit code
constexpr UINT WM_SHOWWINDOW = 0x000F; // wParam: TRUE when shown
constexpr UINT WM_SETFONT = 0x0010;    // wParam: HFONT; lParam: redraw
constexpr UINT WM_GETFONT = 0x0011;
constexpr UINT WM_NOTIFY = 0x0012;  // wParam: control id; lParam: NMHDR*
constexpr UINT WM_KEYDOWN = 0x0020; // wParam: virtual key (keys.h); lParam: key flags
constexpr UINT WM_KEYUP = 0x0021;
constexpr UINT WM_CHAR = 0x0022;       // wParam: the character (Unicode code point)
constexpr UINT WM_SYSKEYDOWN = 0x0023; // a key pressed while Alt is held
constexpr UINT WM_SYSKEYUP = 0x0024;
constexpr UINT WM_SYSCHAR = 0x0025;
constexpr UINT WM_INITDIALOG = 0x0030; // wParam: control to get the focus; lParam: init param
constexpr UINT WM_COMMAND = 0x0031;
constexpr UINT WM_VSCROLL = 0x0033;     // low word SB_* (controls.h), high word thumb position
constexpr UINT WM_MOUSEMOVE = 0x0040;   // while a button is held
constexpr UINT WM_LBUTTONDOWN = 0x0041; // wParam MK_*; lParam client x, y
constexpr UINT WM_LBUTTONUP = 0x0042;
constexpr UINT WM_LBUTTONDBLCLK = 0x0043;
constexpr UINT WM_RBUTTONDOWN = 0x0044;
constexpr UINT WM_RBUTTONUP = 0x0045;
constexpr UINT WM_MOUSEWHEEL = 0x0046; // high word of wParam: signed delta; lParam screen x, y
// First id free for a program's own messages.
constexpr UINT WM_USER = 0x0400;
constexpr UINT WM_APP = 0x8000;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;
constexpr WPARAM SIZE_MINIMIZED = 1;

// Mouse key states in the wParam of mouse messages.
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;

// One wheel notch.
constexpr int WHEEL_DELTA = 120;
constexpr int GET_WHEEL_DELTA_WPARAM(WPARAM w)
{
    return (int)(int16_t)HIWORD(w);
}

// The header of every WM_NOTIFY record.
struct NMHDR {
    HWND hwndFrom;
    uintptr_t idFrom;
    UINT code;
};

// Calls the window procedure of `hwnd` and returns its result; 0 for a window that
// does not exist.
PLATFORM_API LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Queues a message for `hwnd` behind everything queued before; it is handled after the
// current handler returns. FALSE for a window that does not exist.
PLATFORM_API BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Waits for the next message and takes it off the queue. Posted messages and input come
// in order; WM_PAINT comes only when nothing else is waiting. Returns 0 for WM_QUIT
// (msg->wParam is the exit code), 1 otherwise. Filters are not supported: pass null, 0, 0.
PLATFORM_API BOOL GetMessage(MSG* msg, HWND hwnd, UINT first, UINT last);
// PeekMessage removal flags.
constexpr UINT PM_NOREMOVE = 0x0000;
constexpr UINT PM_REMOVE = 0x0001;
// Lets the toolkit deliver what is pending, then takes (PM_REMOVE) or looks at the next
// message without waiting. FALSE when there is none. WM_QUIT is returned like any message.
PLATFORM_API BOOL PeekMessage(MSG* msg, HWND hwnd, UINT first, UINT last, UINT remove);
// Queues WM_CHAR for a key-down message that types a character. TRUE when it did.
PLATFORM_API BOOL TranslateMessage(const MSG* msg);
// Calls the procedure of msg->hwnd with the message and returns its result.
PLATFORM_API LRESULT DispatchMessage(const MSG* msg);
// Makes the next GetMessage, once the queue is empty, return 0 with this exit code.
PLATFORM_API void PostQuitMessage(int exitCode);
// Throws away the key presses and clicks that have arrived and are not handled yet, both
// those queued and those the toolkit still holds; key and button releases still come.
// No Win32 call of this name: it stands for removing the input range with PeekMessage.
// A wait that blocks the thread ends with it, so nothing typed meanwhile acts on a page
// that is about to change.
PLATFORM_API void DiscardPendingInput();
