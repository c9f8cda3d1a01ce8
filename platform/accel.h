// Accelerator tables: keys that a message loop turns into WM_COMMAND before anything else
// sees them.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

// Flags of an entry.
constexpr BYTE FVIRTKEY = 0x01; // key is a virtual-key code (else a character)
constexpr BYTE FSHIFT = 0x08;
constexpr BYTE FCONTROL = 0x04;
constexpr BYTE FALT = 0x02;

// One entry: the key with exactly the modifiers named (a virtual-key entry without FALT
// does not match while Alt is held), and the command it sends.
struct ACCEL {
    BYTE fVirt;
    WORD key;
    WORD cmd;
};

// A table holding a copy of the entries, kept for the process.
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
// When msg is a key-down (or Alt key-down, or a character for character entries) that
// matches an entry, sends WM_COMMAND with the command in the low word and 1 in the
// high word to `hwnd` and returns 1; the message is then done. Otherwise returns 0.
PLATFORM_API int TranslateAccelerator(HWND hwnd, HACCEL table, MSG* msg);
