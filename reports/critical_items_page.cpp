// The critical items: every item answered "Veldig mye" (4), then every item answered
// "Ganske mye" (3), each under its heading.
#include <cstdio>
#include <cstring>

#include "instrument/instrument.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "printing/page_frame.h"
#include "reports/page_setup.h"
#include "reports/pages.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"
#include "resources/ids_module.h"

namespace
{

constexpr int kSomeFourId = 735, kNoFourId = 734;
constexpr int kSomeThreeId = 732, kNoThreeId = 731;
constexpr int kTextX = 80, kTitleRight = 800, kTextRight = 650;
constexpr int kNumberX = 100, kItemTextX = 105;
// On paper a page ends before an item that would start below this y.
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

// The heading of answer `answer` and its items from y; returns the y below the list.
int DrawAnswerList(HDC dc, int y, char answer, int someId, int noneId, const CriticalFonts& fonts)
{
    const char* answers = gReportResult.answers;
    int found = 0;
    for (int item = 1; item <= kItemCount; item++) {
        found += AnswerOfItem(answers, item) == answer ? 1 : 0;
    }
    char text[kPageTextBytes];
    y = LayoutParagraph(dc, y, PageString(found > 0 ? someId : noneId, text), kTextX, kTextRight, 1,
                        0) +
        10;
    const int display = IsDisplayDC(dc);
    for (int item = 1; item <= kItemCount; item++) {
        if (AnswerOfItem(answers, item) != answer) {
            continue;
        }
        if (!display && y > kPrintedBottom) {
            y = DrawTitle(dc, BreakPrintedPage(dc), fonts, 1);
        }
        char number[16];
        std::snprintf(number, sizeof number, "%d.", item);
        LayoutRight(dc, y, number, kNumberX, kTextRight);
        y = LayoutParagraph(dc, y, PageString(item, text), kItemTextX, kTextRight, 1, 0);
    }
    return y;
}

} // namespace

int DrawCriticalItemsPage(HDC dc, int y)
{
    const int origin = y;
    ScopedGdiObject title(MakePageFont(dc, 20, 0, 0));
    ScopedGdiObject normal(MakePageFont(dc, 16, 0, 0));
    const CriticalFonts fonts = {(HFONT)title.object, (HFONT)normal.object};
    ScopedSelectObject font(dc, title.object);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT);
    const COLORREF oldColour = SetTextColor(dc, kColourBlack);
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    y = DrawTitle(dc, y, fonts, 0);
    y = DrawAnswerList(dc, y, '4', kSomeFourId, kNoFourId, fonts);
    y = DrawAnswerList(dc, y + 25, '3', kSomeThreeId, kNoThreeId, fonts);

    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SetTextAlign(dc, oldAlign);
    return PageResult(dc, origin, y);
}
