// The profile chart: the T-scores of the nine scales and the three indices over the
// T-score grid, the numbers under each column, the marks and the legend.
#include <cstdio>

#include "instrument/instrument.h"
#include "instrument/reliable_change.h"
#include "instrument/scoring.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "reports/page_setup.h"
#include "reports/pages.h"
#include "reports/profile_grid.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"
#include "resources/ids_module.h"

namespace
{

// Draws the whole chart page from gReportResult, from the title down to the legend. DrawColumn
// writes one column and returns 1 for a marked one; DrawProfilePage adds these up to choose the
// note under the table. Both place rows with the same formula, top + 287 plus n text heights, so a
// change to it must be made in both. Text is measured with the font selected at that moment, so
// the order of the font selections matters.
constexpr int kColumns = kProfileColumns;
// Must equal the left edge that reports/profile_grid.cpp keeps for itself, or the title no longer
// lines up with the field.
constexpr int kFieldLeft = 120;
constexpr int kMarkerHalf = 3;
constexpr int kMenId = 105, kWomenId = 106;
constexpr int kOneFlaggedId = 110, kSeveralFlaggedId = 111;
constexpr int kRowLabelIds[] = {100, 101, 102, 103};
constexpr int kRowLabelX = 140;
constexpr int kLegendPrintedY = 760;
static const char kRegistered[] = "\xC2\xAE";

// Draws the numbers of column k and its marker; returns 1 when the column is marked.
int DrawColumn(HDC dc, int k, int top, int tmH)
{
    const ScoreSet& s = gReportResult.scores;
    const int measure = kMeasureOfProfileColumn[k];
    const int x = ProfileColumnX(k);
    auto row = [&](int n) { return top + 287 + n * tmH; };
    char text[32];

    // The tick hangs below the field, clear of the T 20 row at top + 280.
    MoveToEx(dc, x, top + 281, nullptr);
    LineTo(dc, x, top + 285);
    const char* code = MeasureCode(measure);
    TextLeft(dc, x - TextWidth(dc, code) / 2, top + 287, code);

    const int t = s.m[measure].t;
    std::snprintf(text, sizeof text, "%d", t);
    TextRight(dc, x + 5, row(2), text);
    // Without a T-score the 0 is still printed, but no marker is put on the chart.
    if (t != 0) {
        DrawBitmapAt(dc, kBitmapChartMarker, x - kMarkerHalf, ProfilePointY(top, t) - kMarkerHalf);
    }
    if (measure == kMeasurePST) {
        std::snprintf(text, sizeof text, "%0d", (int)s.m[measure].raw);
    } else {
        std::snprintf(text, sizeof text, "%0.2f", s.m[measure].raw);
    }
    TextRight(dc, x + 5, row(4), text);
    // Each scale shows its own count; the indices all show pst.
    std::snprintf(text, sizeof text, "%d", measure <= kScaleCount ? s.m[measure].positive : s.pst);
    TextRight(dc, x + 5, row(6), text);
    // PST gets a dash in place of an unanswered count and is never marked.
    if (measure == kMeasurePST) {
        TextRight(dc, x + 5, row(8), "-");
        return 0;
    }
    std::snprintf(text, sizeof text, "%d", Unanswered(&s, measure));
    TextRight(dc, x + 5, row(8), text);
    if (Flagged(&s, measure)) {
        TextRight(dc, x + 11, row(8), "*");
        return 1;
    }
    return 0;
}

} // namespace

int DrawProfilePage(HDC dc, int y, int /*left*/, int right, int printing)
{
    const int display = IsDisplayDC(dc);
    const char* face = display ? "Arial" : "Times New Roman";
    auto font = [&](int height) { return MakeReportFont({face, height, 0, 0, 0, 0, 0}); };
    ScopedGdiObject gridPen(CreatePen(PS_SOLID, 1, kColourBlack));
    ScopedGdiObject profilePen(CreatePen(PS_SOLID, display ? 1 : 2, kColourBlack));
    ScopedGdiObject dashedPen(CreatePen(PS_DASH, 1, kColourBlack));
    ScopedGdiObject titleFont(font(20));
    ScopedGdiObject signFont(font(12));
    ScopedGdiObject textFont(font(14));
    const int base = y + (display ? 120 : 110);
    const int taller = printing != 1 ? 1 : 0;
    char text[kPageTextBytes];

    // These two guards are declared after the pens and fonts, so they are destroyed first and free
    // the device context of those objects before they are deleted. The plain SelectObject calls
    // below save nothing, because the guards put the first pen and font back.
    ScopedSelectObject pen(dc, gridPen.object);
    ScopedSelectObject selectedFont(dc, titleFont.object);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT);
    const COLORREF oldColour = SetTextColor(dc, kColourBlack);
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    PageString(kStringReportProfile, text);
    LayoutParagraph(dc, base - 35, text, kFieldLeft, right, 1, 0);
    // Measured while the title font is still selected, so that the sign starts one unit past the
    // title's end (120 + width + 1).
    const int titleWidth = TextWidth(dc, text);
    SelectObject(dc, signFont.object);
    const int y1 = LayoutParagraph(dc, base - 35, kRegistered, titleWidth + 121, right, 1, 0);

    SelectObject(dc, textFont.object);
    const int tmH = TextHeight(dc);
    PageString(gReportResult.person.SEX == 1 ? kMenId : kWomenId, text);
    LayoutParagraph(dc, y1 + 20, text, kFieldLeft, right, 1, 0);

    const int top = base + 20;
    DrawProfileField(dc, top, tmH, taller, dashedPen.object);

    auto row = [&](int n) { return top + 287 + n * tmH; };
    int marked = 0;
    for (int k = 1; k <= kColumns; k++) {
        marked += DrawColumn(dc, k, top, tmH);
    }
    for (int n = 0; n < 4; n++) {
        // n from 0 to 3 gives rows 2, 4, 6 and 8, the ones DrawColumn fills.
        TextRight(dc, kRowLabelX, row(2 + 2 * n), PageString(kRowLabelIds[n], text));
    }

    SelectObject(dc, profilePen.object);
    // Two calls, so that no line joins column 9 to column 10 across the separator.
    DrawProfileLine(dc, &gReportResult.scores, top, 1, 9);
    DrawProfileLine(dc, &gReportResult.scores, top, 10, 12);
    SelectObject(dc, gridPen.object);

    if (marked > 0) {
        TextLeft(dc, kRowLabelX, row(10),
                 PageString(marked == 1 ? kOneFlaggedId : kSeveralFlaggedId, text));
    }

    // The legend: columns 1 to 6 on the left, 7 to 12 on the right, each from the start.
    const int legendTop = printing == 0 ? row(12) : kLegendPrintedY;
    int end = legendTop;
    for (int half = 0; half < 2; half++) {
        const int offset = half == 0 ? 100 : 350;
        int rowY = legendTop;
        for (int k = 1 + 6 * half; k <= 6 + 6 * half; k++) {
            const int measure = kMeasureOfProfileColumn[k];
            TextRight(dc, 120 + offset, rowY, MeasureCode(measure));
            TextRight(dc, 130 + offset, rowY, "=");
            // A name that wraps pushes the next row down, as rowY becomes the y below the
            // paragraph.
            rowY = LayoutParagraph(dc, rowY, PageString(MeasureShortNameId(measure), text),
                                   135 + offset, right + 200, 1, 0);
        }
        if (rowY > end) {
            // The longer half decides where the page ends.
            end = rowY;
        }
    }

    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SetTextAlign(dc, oldAlign);
    return PageResult(dc, y, end);
}
