// The critical items: every item answered "Veldig mye" (4), then every item answered
// "Ganske mye" (3), each under its heading.
#include <cstdio>
#include <cstring>

#include "instrument/instrument.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "reports/page_setup.h"
#include "reports/page_sink.h"
#include "reports/pages.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"
#include "resources/ids_module.h"

namespace
{

constexpr int kTextX = 80, kTitleRight = 800, kTextRight = 650;
constexpr int kNumberX = 100, kItemTextX = 105;
// On paper a page ends before an item that would start below this y, or earlier when the
// item would reach the page's footer.
constexpr int kPrintedBottom = 950;
static const char kContinued[] = ", fortsettelse";

struct CriticalFonts {
    HFONT title;
    HFONT text;
};

// The page title (with `continued` the continuation title) at y; returns the y below it
// plus 20, with the text font selected.
int DrawTitle(HDC dc, int y, const CriticalFonts& fonts, int continued)
{
    char text[kPageTextBytes];
    PageString(kStringReportCritical, text);
    if (continued) {
        std::strncat(text, kContinued, sizeof text - std::strlen(text) - 1);
    }
    SelectObject(dc, fonts.title);
    SetTextAlign(dc, TA_LEFT);
    y = LayoutParagraph(dc, y, text, kTextX, kTitleRight, 1, 0) + 20;
    SelectObject(dc, fonts.text);
    return y;
}

// On paper: when `height` units from y would pass the page's bottom (or an item would
// start below kPrintedBottom), the page ends and the next one starts with the
// continuation title. Returns the y to draw at, or 0 when the break failed.
int RoomOnPaper(PageSink* sink, int y, int height, int itemLimit, const CriticalFonts& fonts)
{
    if (!SinkBreaksPages(sink) ||
        (y + height <= sink->bottom && !(itemLimit && y > kPrintedBottom))) {
        return y;
    }
    const int top = BreakSinkPage(sink);
    return sink->failed ? 0 : DrawTitle(sink->dc, top, fonts, 1);
}

// The heading of answer `answer` and its items from y; returns the y below the list, or
// 0 when a page break failed.
int DrawAnswerList(PageSink* sink, int y, char answer, int someId, int noneId,
                   const CriticalFonts& fonts)
{
    HDC dc = sink->dc;
    const char* answers = gReportResult.answers;
    int found = 0;
    for (int item = 1; item <= kItemCount; item++) {
        found += AnswerOfItem(answers, item) == answer ? 1 : 0;
    }
    char text[kPageTextBytes];
    const char* heading = PageString(found > 0 ? someId : noneId, text);
    y = RoomOnPaper(sink, y, LayoutParagraph(dc, y, heading, kTextX, kTextRight, 0, 0) - y, 0,
                    fonts);
    if (sink->failed) {
        return 0;
    }
    y = LayoutParagraph(dc, y, heading, kTextX, kTextRight, 1, 0) + 10;
    for (int item = 1; item <= kItemCount; item++) {
        if (AnswerOfItem(answers, item) != answer) {
            continue;
        }
        const char* itemText = PageString(item, text);
        const int height = LayoutParagraph(dc, y, itemText, kItemTextX, kTextRight, 0, 0) - y;
        y = RoomOnPaper(sink, y, height, 1, fonts);
        if (sink->failed) {
            return 0;
        }
        char number[16];
        std::snprintf(number, sizeof number, "%d.", item);
        LayoutRight(dc, y, number, kNumberX, kTextRight);
        y = LayoutParagraph(dc, y, itemText, kItemTextX, kTextRight, 1, 0);
    }
    return y;
}

} // namespace

int DrawCriticalItemsPage(PageSink* sink, int y)
{
    HDC dc = sink->dc;
    const int origin = y;
    ScopedGdiObject title(MakePageFont(dc, 20, 0, 0));
    ScopedGdiObject normal(MakePageFont(dc, 16, 0, 0));
    const CriticalFonts fonts = {(HFONT)title.object, (HFONT)normal.object};
    ScopedSelectObject font(dc, title.object);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT);
    const COLORREF oldColour = SetTextColor(dc, kColourBlack);
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    y = DrawTitle(dc, y, fonts, 0);
    y = DrawAnswerList(sink, y, '4', kStringSomeVeryMuch, kStringNoVeryMuch, fonts);
    if (!sink->failed) {
        y = DrawAnswerList(sink, y + 25, '3', kStringSomeQuiteMuch, kStringNoQuiteMuch, fonts);
    }

    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SetTextAlign(dc, oldAlign);
    return sink->failed ? 0 : PageResult(dc, origin, y);
}
