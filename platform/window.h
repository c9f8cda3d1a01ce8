// Window classes and windows. Positions and sizes are pixels: a child's relative to its
// parent's client area, a top-level window's on the screen; a size is the client size
// plus the window's own border and scroll bar.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

typedef uint16_t ATOM;

// A window class: procedure, background brush (null: no erasing), cursor and icon.
struct WNDCLASS {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    const char* lpszMenuName;
    const char* lpszClassName;
};

// Class styles are accepted and kept; they change nothing here.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0004;

// Registers a class under its name (compared without regard to case). Returns 0 when the
// name is taken or the record is incomplete.
PLATFORM_API ATOM RegisterClass(const WNDCLASS* wc);

// Window styles (the high 16 bits; the low 16 bits are the control's own styles).
constexpr DWORD WS_OVERLAPPED = 0x00000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x00000000; // siblings always clip each other
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_VISIBLE = 0x20000000;
constexpr DWORD WS_DISABLED = 0x10000000;
constexpr DWORD WS_CAPTION = 0x08000000;
constexpr DWORD WS_BORDER = 0x04000000;
constexpr DWORD WS_DLGFRAME = 0x02000000;
constexpr DWORD WS_VSCROLL = 0x01000000;
constexpr DWORD WS_HSCROLL = 0x00800000;
constexpr DWORD WS_SYSMENU = 0x00400000;
constexpr DWORD WS_THICKFRAME = 0x00200000;
constexpr DWORD WS_GROUP = 0x00100000;
constexpr DWORD WS_TABSTOP = 0x00080000;
constexpr DWORD WS_MINIMIZEBOX = 0x00040000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00020000;
constexpr DWORD WS_CLIPCHILDREN = 0x00010000;
constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended styles.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x0001;
constexpr DWORD WS_EX_TOPMOST = 0x0002;
constexpr DWORD WS_EX_CLIENTEDGE = 0x0004;
constexpr DWORD WS_EX_STATICEDGE = 0x0008;

// Use the toolkit's choice for a top-level window's position or size.
constexpr int CW_USEDEFAULT = INT32_MIN;

// What WM_CREATE receives in lParam.
struct CREATESTRUCT {
    void* lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    LONG style;
    const char* lpszName;
    const char* lpszClass;
    DWORD dwExStyle;
};

// Creates a window of a registered class or of a control class (controls.h). A child
// gets its control id through `menu`. WM_CREATE runs before this returns; when it
// answers -1 the window is destroyed and null returned. A visible window is shown and
// its whole client area invalidated with erasing.
PLATFORM_API HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName,
                                 DWORD style, int x, int y, int width, int height, HWND parent,
                                 HMENU menu, HINSTANCE instance, void* param);
PLATFORM_API HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x,
                               int y, int width, int height, HWND parent, HMENU menu,
                               HINSTANCE instance, void* param);
// Destroys the windows it owns, then sends WM_DESTROY to the window and then to its
// children, and frees them all. The handle is invalid afterwards; calls with an invalid
// handle do nothing and fail. FALSE for an invalid handle.
PLATFORM_API BOOL DestroyWindow(HWND hwnd);
// TRUE while `hwnd` names a window that has not been destroyed.
PLATFORM_API BOOL IsWindow(HWND hwnd);

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 2;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 1;
constexpr int SW_SHOWNA = 3;
// Shows or hides; returns TRUE when the window was visible before.
PLATFORM_API BOOL ShowWindow(HWND hwnd, int command);
// TRUE when the window and all its parents are shown.
PLATFORM_API BOOL IsWindowVisible(HWND hwnd);
PLATFORM_API BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);

// SetWindowPos: where in the sibling order, and what to leave alone.
extern const HWND HWND_TOP;
PLATFORM_API extern const HWND HWND_BOTTOM;
PLATFORM_API extern const HWND HWND_TOPMOST;
PLATFORM_API extern const HWND HWND_NOTOPMOST;
constexpr UINT SWP_NOSIZE = 0x0002;
constexpr UINT SWP_NOMOVE = 0x0001;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0010;
constexpr UINT SWP_NOACTIVATE = 0x0008;
constexpr UINT SWP_SHOWWINDOW = 0x0020;
constexpr UINT SWP_HIDEWINDOW = 0x0040;
PLATFORM_API BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height,
                               UINT flags);
// The window's outer rectangle in screen pixels.
PLATFORM_API BOOL GetWindowRect(HWND hwnd, RECT* rect);
// The client area: (0, 0) to its width and height.
PLATFORM_API BOOL GetClientRect(HWND hwnd, RECT* rect);
PLATFORM_API BOOL ScreenToClient(HWND hwnd, POINT* point);
// A window that stands for the whole primary screen (its rectangle is the screen's).
PLATFORM_API HWND GetDesktopWindow();
// The parent of a child window, the owner of a top-level window, or null.
PLATFORM_API HWND GetParent(HWND hwnd);
// The top-level window that is active, or null.
PLATFORM_API HWND GetActiveWindow();
PLATFORM_API HWND GetForegroundWindow();
PLATFORM_API BOOL SetForegroundWindow(HWND hwnd);

// Window text (UTF-8). GetWindowText copies at most size − 1 bytes, never cutting a
// character, adds a NUL and returns the bytes copied.
PLATFORM_API BOOL SetWindowText(HWND hwnd, const char* text);
PLATFORM_API int GetWindowText(HWND hwnd, char* out, int size);
int GetWindowTextLength(HWND hwnd);

// Keyboard focus. SetFocus returns the window that had it (null if none or invalid).
PLATFORM_API HWND SetFocus(HWND hwnd);
PLATFORM_API HWND GetFocus();
// Enables or disables input; returns TRUE when the window was disabled before. A disabled
// top-level window refuses the window manager's close request (while it is still the
// active window the request goes to the modal dialog running above it) and, when the
// window system activates it, hands the activation on to that dialog.
BOOL EnableWindow(HWND hwnd, BOOL enable);
PLATFORM_API BOOL IsWindowEnabled(HWND hwnd);

// Per-window and per-class values.
constexpr int GWLP_WNDPROC = 1;
constexpr int GWLP_HINSTANCE = 2;
constexpr int GWLP_ID = 3;
constexpr int GWL_STYLE = 4;
constexpr int GWL_EXSTYLE = 5;
constexpr int GWLP_USERDATA = 6;
constexpr int DWLP_USER = 7; // a dialog's own value slot
// Returns the previous value. Replacing GWLP_WNDPROC subclasses the window: the new
// procedure receives every message and passes on what it does not handle with
// CallWindowProc(previous, ...).
PLATFORM_API LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
PLATFORM_API LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
PLATFORM_API LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam,
                                    LPARAM lParam);
// The default handling of a message: WM_PAINT validates, WM_CLOSE destroys, Alt+F4
// closes, WM_SETTEXT/WM_GETTEXT keep the text, WM_SETFONT/WM_GETFONT keep the font.
PLATFORM_API LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

constexpr int GCLP_HBRBACKGROUND = 1;
constexpr int GCLP_HCURSOR = 2;
constexpr int GCLP_HICON = 3;
constexpr int GCLP_WNDPROC = 4;
// Changes a value of the window's class (so of every window of that class): a new
// background brush is used by the next erase. Returns the previous value.
PLATFORM_API LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);
PLATFORM_API LONG_PTR GetClassLongPtr(HWND hwnd, int index);

// Cursors: the standard arrow is the only one and is what every window shows.
PLATFORM_API extern const char* const IDC_ARROW;
PLATFORM_API HCURSOR LoadCursor(HINSTANCE instance, const char* name);
// Icons from a deliverable's resources are accepted and not shown; returns a token.
PLATFORM_API HICON LoadIcon(HINSTANCE instance, UINT id);
