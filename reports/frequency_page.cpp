// The response frequencies: how often each of the five answers was given, as a count
// and as a percentage of the answered items.
#include <cmath>
#include <cstdio>

#include "instrument/instrument.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "reports/page_setup.h"
#include "reports/pages.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"
#include "resources/ids_module.h"

namespace
{

// Tallies the current result's answers and draws them as a ruled three-column table: label, count,
// percentage. DrawFrequencyPage first lays out the title, whose returned y anchors the table, then
// counts, then draws the rows from the same tally. FormatPercent needs the finished total, so
// counting has to be complete before the first row.
constexpr int kAnswers = 5;
constexpr int kCategoryId = 620, kCountId = 621, kPercentId = 622;
// The row labels need consecutive string ids in answer order: answer 0 takes 768, answer 4 takes
// 772.
constexpr int kFirstLabelId = 768;
constexpr int kTextRight = 500;

void Line(HDC dc, int x1, int y, int x2)
{
    MoveToEx(dc, x1, y, nullptr);
    LineTo(dc, x2, y);
}

// The percentage of `count` in `answered`, a whole number with an exact half rounded up
// ("%0.0f" would round 12.5 to the even 12). A count of 0 is "0%" without dividing.
void FormatPercent(int count, int answered, char* text, int size)
{
    // When nothing was answered every count is 0 too, so this exit also prevents 0 / 0.
    if (count == 0) {
        std::snprintf(text, (size_t)size, "%d%%", 0);
        return;
    }
    // For 1 of 8 this gives 12.5, and floor(13.0) prints "13%". Rows are rounded separately, so
    // three equal counts show 33% each and total 99.
    const double percent = (double)count / (double)answered * 100.0;
    std::snprintf(text, (size_t)size, "%0.0f%%", std::floor(percent + 0.5));
}

} // namespace

int DrawFrequencyPage(HDC dc, int y, int left, int /*right*/, int /*printing*/)
{
    ScopedGdiObject normal(MakePageFont(dc, 16, 0, 0));
    ScopedGdiObject italic(MakePageFont(dc, 16, 0, 1));
    ScopedGdiObject large(MakePageFont(dc, 20, 0, 0));
    ScopedSelectObject pen(dc, GetStockObject(BLACK_PEN));
    // Declared after the fonts, so this guard is destroyed before them; GDI fonts should not be
    // deleted while selected.
    ScopedSelectObject font(dc, large.object);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT);
    const COLORREF oldColour = SetTextColor(dc, kColourBlack);
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    char text[kPageTextBytes];

    const int yT =
        LayoutParagraph(dc, y + 10, PageString(kStringReportFrequencies, text), 80, 650, 1, 0);

    int counts[kAnswers] = {};
    for (int item = 1; item <= kItemCount; item++) {
        const char answer = AnswerOfItem(gReportResult.answers, item);
        // Any other character counts as unanswered and stays out of the percentages; the test also
        // keeps the index within 0 to 4.
        if (answer >= '0' && answer <= '4') {
            counts[answer - '0']++;
        }
    }
    int answered = 0;
    for (int count : counts) {
        answered += count;
    }

    Line(dc, left + 30, yT + 30, left + 310);
    SelectObject(dc, italic.object);
    LayoutRight(dc, yT + 35, PageString(kCountId, text), left + 230, kTextRight);
    LayoutRight(dc, yT + 35, PageString(kPercentId, text), left + 310, kTextRight);
    // Drawn last of the three headings because its y, not that of the right-aligned ones, places
    // the rule and rows below.
    const int yH =
        LayoutParagraph(dc, yT + 35, PageString(kCategoryId, text), left + 30, kTextRight, 1, 0);
    Line(dc, left + 30, yH, left + 310);

    SelectObject(dc, normal.object);
    int rowY = yH + 5;
    for (int v = 0; v < kAnswers; v++) {
        char number[32];
        std::snprintf(number, sizeof number, "%d", counts[v]);
        LayoutRight(dc, rowY, number, left + 230, kTextRight);
        FormatPercent(counts[v], answered, number, (int)sizeof number);
        LayoutRight(dc, rowY, number, left + 310, kTextRight);
        // The label is drawn last and sets the next row's y, so a wrapped label pushes the
        // following rows down.
        rowY = LayoutParagraph(dc, rowY, PageString(kFirstLabelId + v, text), left + 30, kTextRight,
                               1, 0);
    }
    Line(dc, left + 30, rowY + 5, left + 310);

    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SetTextAlign(dc, oldAlign);
    return PageResult(dc, y, rowY);
}
