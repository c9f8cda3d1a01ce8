// Virtual-key codes: what WM_KEYDOWN, WM_KEYUP, hooks and accelerators carry. The codes
// follow the classic layout because key filters compare ranges: every control key, the
// arrows and the paging keys lie at or below 0x2F, the digits are 0x30 to 0x39, the
// letters 0x41 to 0x5A and the keypad digits 0x60 to 0x69.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

constexpr UINT VK_BACK = 0x08;
constexpr UINT VK_TAB = 0x09;
constexpr UINT VK_RETURN = 0x0D;
constexpr UINT VK_SHIFT = 0x10;
constexpr UINT VK_CONTROL = 0x11;
constexpr UINT VK_MENU = 0x12; // Alt
constexpr UINT VK_PAUSE = 0x13;
constexpr UINT VK_CAPITAL = 0x14;
constexpr UINT VK_ESCAPE = 0x1B;
constexpr UINT VK_SPACE = 0x20;
constexpr UINT VK_PRIOR = 0x21; // Page Up
constexpr UINT VK_NEXT = 0x22;  // Page Down
constexpr UINT VK_END = 0x23;
constexpr UINT VK_HOME = 0x24;
constexpr UINT VK_LEFT = 0x25;
constexpr UINT VK_UP = 0x26;
constexpr UINT VK_RIGHT = 0x27;
constexpr UINT VK_DOWN = 0x28;
constexpr UINT VK_INSERT = 0x2D;
constexpr UINT VK_DELETE = 0x2E;
// '0' to '9' and 'A' to 'Z' are their own codes.
constexpr UINT VK_NUMPAD0 = 0x60; // to VK_NUMPAD9 = 0x69
constexpr UINT VK_NUMPAD9 = 0x69;
constexpr UINT VK_MULTIPLY = 0x6A;
constexpr UINT VK_ADD = 0x6B;
constexpr UINT VK_SUBTRACT = 0x6D;
constexpr UINT VK_DECIMAL = 0x6E;
constexpr UINT VK_DIVIDE = 0x6F;
constexpr UINT VK_F1 = 0x70; // to VK_F12 = 0x7B
constexpr UINT VK_F4 = 0x73;
constexpr UINT VK_F10 = 0x79;
constexpr UINT VK_F12 = 0x7B;
// Punctuation and national letters of the keyboard.
constexpr UINT VK_OEM_PLUS = 0xBB;
constexpr UINT VK_OEM_COMMA = 0xBC;
constexpr UINT VK_OEM_MINUS = 0xBD;
constexpr UINT VK_OEM_PERIOD = 0xBE;
constexpr UINT VK_OEM_AE = 0xDE;     // Æ
constexpr UINT VK_OEM_OSLASH = 0xC0; // Ø
constexpr UINT VK_OEM_ARING = 0xDD;  // Å
// Any other key that types or does something: above every range that filters let pass.
constexpr UINT VK_OTHER = 0xFF;

// The code for a toolkit key (a Qt::Key value) with its modifier flags (Qt's
// KeyboardModifiers as an int): keypad digits carry the keypad flag and give
// VK_NUMPAD0..9. Any other key gives VK_OTHER; 0 only for no key at all (no message
// is then made and the widget handles the event itself).
UINT VirtualKeyFromToolkit(int key, unsigned modifiers);

// The state of a key at the time of the key message being handled: the high bit
// (a negative result) when it is held. Knows VK_SHIFT, VK_CONTROL and VK_MENU.
PLATFORM_API int16_t GetKeyState(int virtualKey);
