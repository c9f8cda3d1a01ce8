// Start and end of the layer in a process.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

// What the layer names and shows on the program's behalf: it knows no names of its own.
struct PlatformIdentity {
    // The per-user settings store and the profile directory are named after these two.
    const char* organisation;
    const char* application;
    // The texts of the message-box buttons.
    const char* okText;
    const char* cancelText;
    const char* yesText;
    const char* noText;
};

// Creates the application object and keeps a copy of `identity`; call once, first thing in
// main() (tests too). Returns 0 when no display can be opened or `identity` is null. The
// numeric locale is "C" afterwards (the rest of the locale follows the environment), so
// numbers are written with a point.
PLATFORM_API int PlatformInit(int* argc, char** argv, const PlatformIdentity* identity);
// Names the desktop entry the windows belong to (`desktopEntry` without ".desktop", the
// application id under Wayland) and gives every window the icon of bitmap `iconBitmap`
// of `instance`. FALSE when the layer is not started or the bitmap cannot be loaded
// (the entry's name is set all the same). (No Win32 call of this name.)
PLATFORM_API BOOL SetDesktopIdentity(const char* desktopEntry, HINSTANCE instance, UINT iconBitmap);
// Ends the layer: destroys remaining windows and the application object.
PLATFORM_API void PlatformExit();
