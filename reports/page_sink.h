// What a report page draws into: the device context, the lowest y its lines may reach on
// the current page, and the call that ends this page and starts the next. The viewer's
// sink never breaks; the print job's sink ends and starts pages in the printed page
// frame. Page routines know this interface only, never the frame behind it.
#pragma once

#include <climits>

#include "platform/types.h"

struct PageSink {
    HDC dc;
    // No line may end below this y on the current page (the top of the page's footer).
    int bottom;
    // Ends the current page and starts the next. Returns the y where the new page's
    // content starts and sets `bottom` for it, or 0 when a page could not be ended or
    // started. Null when the sink never breaks (a display).
    int (*nextPage)(PageSink* sink);
    // Set once a page break failed: the page routine draws nothing more and returns.
    int failed;
};

// The sink of a display: no bottom, no page breaks.
PageSink DisplayPageSink(HDC dc);

// 1 when the sink can break pages.
int SinkBreaksPages(const PageSink* sink);
// Ends the current page and starts the next: the y where its content starts, or 0 after
// a failure (the sink's `failed` set). Never called on a sink that does not break.
int BreakSinkPage(PageSink* sink);
// The y at which content of `height` units can start, from y: y itself when it fits
// above the bottom (or the sink never breaks), else the start of the next page; 0 when
// that break failed.
int RoomFor(PageSink* sink, int y, int height);
