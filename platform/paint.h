// Painting. Every window keeps an image of its client area; painting and window device
// contexts draw into that image and the window shows it. Invalid areas gather until the
// next WM_PAINT, which comes once for all of them.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

struct PAINTSTRUCT {
    HDC hdc;
    BOOL fErase; // TRUE when the background was not erased and the procedure must do it
    RECT rcPaint;
};

// Marks a client rectangle (null: all of it) for the next WM_PAINT; with erase, the
// class background brush is laid over the whole invalid area by BeginPaint.
PLATFORM_API BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
// Removes a rectangle (null: all) from the invalid area.
BOOL ValidateRect(HWND hwnd, const RECT* rect);
// Sends WM_PAINT at once when the window has an invalid area.
PLATFORM_API BOOL UpdateWindow(HWND hwnd);
// The bounding rectangle of the invalid area; FALSE when there is none.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);

// Starts painting: erases when asked, validates the invalid area, and returns a device
// context on the client image (released by EndPaint).
PLATFORM_API HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
PLATFORM_API BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// A device context on the client image; what is drawn shows at once (no later than
// ReleaseDC) and can be read back. GetDC(null) is a screen device context.
PLATFORM_API HDC GetDC(HWND hwnd);
PLATFORM_API int ReleaseDC(HWND hwnd, HDC dc);

// Moves the client image by dx, dy (within `scroll`, null: all of it) and invalidates,
// with erasing, the band that the move uncovers.
PLATFORM_API BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
