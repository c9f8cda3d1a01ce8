// The one seam for everything that waits on a person: message boxes, the save-as
// dialog, the print dialog and starting another program. Production shows the real
// dialogs; tests install scripted answers (platform/seam_script.h) and read back what
// was asked.
#pragma once

#include "platform/types.h"

// Message box buttons, icons and default button (combine one of each).
constexpr UINT MB_OK = 0x0;
constexpr UINT MB_OKCANCEL = 0x1;
constexpr UINT MB_YESNO = 0x4;
constexpr UINT MB_ICONERROR = 0x10;
constexpr UINT MB_ICONQUESTION = 0x20;
constexpr UINT MB_ICONWARNING = 0x30;
constexpr UINT MB_ICONINFORMATION = 0x40;
constexpr UINT MB_DEFBUTTON2 = 0x100;
constexpr UINT MB_TOPMOST = 0x40000;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Shows a modal message box owned by `owner` (may be null) and returns the button
// pressed (IDOK, IDCANCEL, IDYES, IDNO). Text and caption are UTF-8.
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
