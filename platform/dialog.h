// Dialogs from templates. A template is a constant table: the dialog's style, size and
// caption and one row per control. Positions in templates are dialog units (x in quarters
// and y in eighths of the dialog font's base units, 6 × 13 pixels); procedures move
// controls in pixels.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

// One control of a template. The class is a control class (controls.h) or a registered
// window class.
struct DLGITEMTEMPLATE {
    const char* className;
    const char* text; // UTF-8; "&" marks the mnemonic letter
    int id;
    DWORD style; // WS_CHILD is implied
    DWORD exStyle;
    short x, y, cx, cy;
};

struct DLGTEMPLATE {
    DWORD style;
    DWORD exStyle;
    short x, y, cx, cy;
    const char* caption;
    const char* fontFace; // may be null
    int fontPointSize;
    const DLGITEMTEMPLATE* items;
    int itemCount;
};

// Dialog styles.
constexpr DWORD DS_MODALFRAME = 0x0001;
constexpr DWORD DS_SETFONT = 0x0002;
constexpr DWORD DS_CENTER = 0x0004;

// Runs a modal dialog and returns the value given to EndDialog (-1 when the template is
// missing or the dialog cannot be made). The owner is disabled while the dialog runs and
// enabled again before the dialog goes. The loop offers every message first to the
// message-filter hooks with code MSGF_DIALOGBOX, then to the dialog manager
// (IsDialogMessage). WM_INITDIALOG gets `param` in lParam; when the procedure returns
// TRUE the first tab stop gets the focus.
PLATFORM_API INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog,
                                            HWND owner, DLGPROC proc, LPARAM param);
PLATFORM_API INT_PTR DialogBoxParam(HINSTANCE instance, UINT templateId, HWND owner, DLGPROC proc,
                                    LPARAM param);
// Makes a modeless dialog and returns it (shown when its template style is visible);
// null when the template is missing. The caller's loop passes messages through
// IsDialogMessage; DestroyWindow ends it.
PLATFORM_API HWND CreateDialogIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog,
                                            HWND owner, DLGPROC proc, LPARAM param);
HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc);
// A control's place in a dialog, in pixels of the dialog's client area.
struct DialogControlPlace {
    int id;
    int x, y, cx, cy;
};
// How a dialog is placed: its outer size, centred on the desktop (vertically as if it
// were `centreHeight` tall when that is not 0), its stacking (`insertAfter` and the
// SetWindowPos `flags`), and its controls moved to their places, shown too with
// `showControls`.
struct DialogPlacement {
    int width, height;
    int centreHeight;
    HWND insertAfter;
    UINT flags;
    const DialogControlPlace* controls;
    int controlCount;
    bool showControls;
};
// Places `dialog` and its controls as `placement` says. No Win32 call of this name.
PLATFORM_API void PlaceDialog(HWND dialog, const DialogPlacement& placement);

// Ends a modal dialog with `result` once the current message is handled. FALSE when
// `dialog` is not a dialog.
PLATFORM_API BOOL EndDialog(HWND dialog, INT_PTR result);

// The dialog manager's keys, for messages addressed to `dialog` or its controls: Escape
// sends WM_COMMAND 2 (IDCANCEL); Enter sends the command of the focused push button, else
// of the default push button, else 1 (IDOK); Tab and Shift+Tab move the focus through the
// visible, enabled tab stops; Alt+letter acts on the control whose text marks that letter
// with "&". TRUE when the message was the dialog's (handled or dispatched).
PLATFORM_API BOOL IsDialogMessage(HWND dialog, MSG* msg);

PLATFORM_API HWND GetDlgItem(HWND dialog, int id);
PLATFORM_API int GetDlgCtrlID(HWND control);
PLATFORM_API BOOL SetDlgItemText(HWND dialog, int id, const char* text);
// Copies at most size − 1 bytes of the control's text and a NUL; returns the bytes copied.
PLATFORM_API UINT GetDlgItemText(HWND dialog, int id, char* out, int size);
PLATFORM_API LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam,
                                        LPARAM lParam);
// Check state of a check box or radio button (BST_* of controls.h).
PLATFORM_API BOOL CheckDlgButton(HWND dialog, int id, UINT state);
PLATFORM_API UINT IsDlgButtonChecked(HWND dialog, int id);
// Checks `check` and clears the other radio buttons with ids first..last.
PLATFORM_API BOOL CheckRadioButton(HWND dialog, int first, int last, int check);
