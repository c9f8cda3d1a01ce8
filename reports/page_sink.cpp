// The page sink's breaks, shared by the page routines that break pages.
#include "reports/page_sink.h"

#include <cassert>

// Decides whether content stays on the page or moves on: RoomFor keeps y when the content ends at
// or above `bottom`, otherwise BreakSinkPage calls nextPage. After one failure, further breaks
// return 0 without calling it.
PageSink DisplayPageSink(HDC dc)
{
    return PageSink{dc, INT_MAX, nullptr, 0};
}

int SinkBreaksPages(const PageSink* sink)
{
    return sink->nextPage != nullptr ? 1 : 0;
}

int BreakSinkPage(PageSink* sink)
{
    assert(SinkBreaksPages(sink) && "a display sink never breaks pages");
    if (sink->failed) {
        return 0;
    }
    const int y = sink->nextPage(sink);
    if (y <= 0) {
        sink->failed = 1;
        return 0;
    }
    return y;
}

int RoomFor(PageSink* sink, int y, int height)
{
    if (!SinkBreaksPages(sink) || y + height <= sink->bottom) {
        return y;
    }
    return BreakSinkPage(sink);
}
