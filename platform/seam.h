// The one seam for everything that waits on a person: message boxes, the save-as
// dialog, the print dialog and starting another program. Production shows the real
// dialogs; tests install scripted answers (platform/seam_script.h) and read back what
// was asked.
#pragma once

#include "platform/export.h"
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
// pressed (IDOK, IDCANCEL, IDYES, IDNO). Text and caption are UTF-8. Unlike Win32, the
// button texts are the ones the program gave PlatformInit.
PLATFORM_API int MessageBox(HWND owner, const char* text, const char* caption, UINT type);

// ---- Save-as dialog ----------------------------------------------------------

constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD OFN_LONGNAMES = 0x00200000;

// What the save-as dialog is asked and what it answers. `filter` holds pairs of label
// and pattern, each ended by a NUL, the list ended by an empty label
// ("All (*.*)\0*.*\0\0"); several patterns in one entry are separated by ";".
struct OPENFILENAME {
    HWND owner;
    const char* filter;
    char* file;             // in: the initial file name (may be empty); out: the chosen path
    DWORD fileSize;         // room in `file`, NUL included
    const char* initialDir; // null: the current directory
    const char* title;
    const char* defaultExt; // without the dot; added to a chosen name that has none
    DWORD flags;            // OFN_* values
};

// Runs the modal save-as dialog. TRUE with the chosen absolute path in `file`; FALSE
// when cancelled or when the path does not fit in `file` (which then keeps its text).
PLATFORM_API BOOL GetSaveFileName(OPENFILENAME* request);

// ---- Print dialog ------------------------------------------------------------

constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_USEDEVMODECOPIESANDCOLLATE = 0x00040000;

// What the print dialog is asked and what it answers.
struct PRINTDLG {
    HWND owner;
    DWORD flags; // PD_* values
    WORD fromPage, toPage, minPage, maxPage;
    WORD copies;
    HDC dc; // out, with PD_RETURNDC: the chosen printer's device context
};

// Runs the modal print dialog. TRUE when the person chose a printer (or a PDF file);
// with PD_RETURNDC `dc` then holds a printer device context that the caller releases
// with DeleteDC. FALSE when cancelled; `dc` is null then.
PLATFORM_API BOOL PrintDlg(PRINTDLG* request);

// ---- Starting another program ------------------------------------------------

// Starts `program` (a path, or a name looked up in PATH) with the given arguments,
// passed as they are: no shell sees them. Does not wait for the program. TRUE when it
// was started.
PLATFORM_API BOOL StartProgram(const char* program, const char* const* args, int argCount);
