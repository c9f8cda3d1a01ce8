// Basic types of the windowing and drawing layer. Screen and page code sees only
// these opaque handles and plain records; the toolkit behind them stays inside platform/.
#pragma once

#include <cstdint>

typedef int32_t BOOL;
typedef int32_t LONG;
typedef uint32_t UINT;
typedef uint32_t DWORD;
typedef uint16_t WORD;
typedef uint8_t BYTE;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef intptr_t INT_PTR;
typedef intptr_t LONG_PTR;
typedef uint32_t COLORREF;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Windows too are opaque numbers (a slot and its generation), never addresses.
struct WindowHandle;
typedef WindowHandle* HWND;
struct DeviceContext;
typedef DeviceContext* HDC;
// Fonts, pens, brushes, bitmaps and palettes share one handle type so that
// SelectObject can take and return any of them. Drawing handles and device contexts are
// opaque numbers, never addresses: a handle once released is refused for good.
struct GdiObject;
typedef GdiObject* HGDIOBJ;
typedef HGDIOBJ HFONT;
typedef HGDIOBJ HPEN;
typedef HGDIOBJ HBRUSH;
typedef HGDIOBJ HBITMAP;
typedef HGDIOBJ HPALETTE;
struct Instance;
typedef Instance* HINSTANCE;
struct AcceleratorTable;
typedef AcceleratorTable* HACCEL;
struct Cursor;
typedef Cursor* HCURSOR;
struct Icon;
typedef Icon* HICON;
// For child windows the menu argument of window creation carries the control id.
struct Menu;
typedef Menu* HMENU;

struct RECT {
    LONG left, top, right, bottom;
};
struct POINT {
    LONG x, y;
};
struct SIZE {
    LONG cx, cy;
};

typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef INT_PTR (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};

constexpr COLORREF RGB(int r, int g, int b)
{
    return (COLORREF)((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int GetRValue(COLORREF c)
{
    return (int)(c & 0xFF);
}
constexpr int GetGValue(COLORREF c)
{
    return (int)((c >> 8) & 0xFF);
}
constexpr int GetBValue(COLORREF c)
{
    return (int)((c >> 16) & 0xFF);
}
constexpr WORD LOWORD(uintptr_t v)
{
    return (WORD)(v & 0xFFFF);
}
constexpr WORD HIWORD(uintptr_t v)
{
    return (WORD)((v >> 16) & 0xFFFF);
}
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi)
{
    return (WPARAM)((DWORD)lo | ((DWORD)hi << 16));
}
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi)
{
    return (LPARAM)(DWORD)((DWORD)lo | ((DWORD)hi << 16));
}
// Signed coordinates packed into an LPARAM (mouse messages).
constexpr int GET_X_LPARAM(LPARAM lp)
{
    return (int)(int16_t)LOWORD((uintptr_t)lp);
}
constexpr int GET_Y_LPARAM(LPARAM lp)
{
    return (int)(int16_t)HIWORD((uintptr_t)lp);
}
