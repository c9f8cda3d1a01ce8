// The result viewer: the scrolling child window of class "DoViewResult" that shows one
// report page of the current result at a time. It owns the page's vertical scrolling and
// its painting through the page routine of the chosen report.
#pragma once

#include <cstdint>

#include "platform/types.h"

constexpr int kViewerPages = 5;
// The page of the change over time, which reads the results of the ID number.
constexpr int kViewerPageChange = 5;
// Lines that one screen of the viewer shows; a page this long or shorter cannot scroll.
constexpr int kViewerScreenLines = 30;
// The wheel's private scroll requests: five lines up and down.
constexpr WORD kViewerWheelUp = 922;
constexpr WORD kViewerWheelDown = 923;

// The viewer's state; one viewer exists at a time.
struct ViewerState {
    int32_t ViewerPage; // 1 to 5, in the order of the report table
    int32_t position;   // first visible line
    int32_t length;     // the page's length in lines as its routine last reported it
};

extern ViewerState gViewer;

// The viewer's window procedure.
LRESULT ViewResultWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Starts the viewer on page 1 at the top with the length of one screen, and sets its
// scroll bar to match (disabled, not hidden, while nothing can scroll).
void OpenViewer(HWND viewer);
// Shows report `page` (1 to 5) from its top: position 0, length 0 so that the next paint
// reports the real length, scroll-bar position 0. The caller invalidates. The change
// over time (5) reads its history first unless it is read for this result already
// (DoLoadReportHistory).
void ChangeViewerPage(HWND viewer, int page);
// The combo-box text (a module string id) of report `page` (1 to 5).
int ViewerPageNameId(int page);
// Draws report `page` scrolled to line `position` into `dc` with the screen's arguments
// and returns the page routine's result.
int DrawViewerPage(HDC dc, int page, int position);
