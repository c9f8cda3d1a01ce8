// Top-level windows under a window manager: the full-screen state an on-screen test runs
// in. How the other styles become the manager's hints is the layer's own business.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

// Asks the window manager to show a top-level window in its full-screen state (no title
// bar, above panels and other windows) or to take it out again; out of it, the window
// has the place and size the program last gave it. No Win32 call of this name: a captioned window
// that covers the screen keeps its title bar there. FALSE for a child or invalid window.
PLATFORM_API BOOL SetWindowFullScreen(HWND hwnd, BOOL on);
