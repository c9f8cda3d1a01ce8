// The window-manager side of top-level windows, for the window files and message.cpp: fixed
// sizes, close requests and activation while a modal dialog runs. Only files inside
// platform/ include this header.
#pragma once

#include <Qt>

#include "platform/types.h"

struct Window;

// The toolkit's window flags for a top-level window's styles: a caption gives a title
// bar with the system menu, minimize and maximize buttons the styles name; no caption
// gives no decorations at all. An owned window is a dialog to the window manager.
Qt::WindowFlags FrameFlagsOf(DWORD style, DWORD exStyle, bool owned);
// Moves a top-level window; in the full-screen state the place is kept for when the
// window leaves it.
void MoveTopLevel(Window* w, int x, int y);
// Gives a top-level window its outer size. One without a sizing border (WS_THICKFRAME)
// gets that size as its fixed size, so the window manager offers neither resizing nor
// maximizing; in the full-screen state the size is kept for when the window leaves it.
void ResizeTopLevel(Window* w, int width, int height);
// The window that a close request from the window manager for `w` goes on to as
// WM_CLOSE; null when it is refused. An enabled window takes its own. A disabled window
// (an owner while its modal dialog runs) refuses it, as its close box does nothing on the
// original platform, unless it is still the active window: then the request stands for
// the Alt+F4 that the window manager took before the dialog had the keyboard, and goes
// to the modal dialog running above it.
Window* CloseRequestTarget(Window* w);
// Before a top-level window with an owner is mapped: it is transient for its owner, so
// the window manager keeps it above the owner and gives it the keyboard. Said again at
// every showing, since changing a window flag makes the toolkit a new native window.
void MakeTransientForOwner(Window* w);
// A disabled top-level window that the window system made active (a click on it where no
// window manager runs) hands the activation on to the modal dialog that runs above it,
// so the dialog keeps the keyboard.
void PassActivationToModal(Window* w);
