// The profile chart's T-score field and the profile line.
#include "reports/profile_grid.h"

#include <cstdio>

#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "reports/page_setup.h"
#include "reports/report_draw.h"
#include "instrument/reliable_change.h"
#include "resources/metrics.h"

namespace
{

// Turns column numbers and T-scores into device coordinates and draws the chart from them. Ticks,
// mean line and profile line all take their y from ProfilePointY, so they agree on the scale. The
// field has to be drawn first, since its filled rectangles would cover a profile line already
// there.
constexpr int kFieldLeft = 120, kFieldRight = 680;
// Offsets from the field's top: at 4 units per T, 120 is T 60 and 200 is T 40.
constexpr int kBandTop = 120, kBandBottom = 200;
constexpr int kUnitsPerT = 4;
constexpr int kTopT = 90, kBottomT = 20, kTStep = 5, kMeanT = 50;
constexpr int kColumnStep = 43;
// Lies between column 9 at x 507 and column 10 at x 550.
constexpr int kSeparatorX = 528;
constexpr int kTickLength = 4;
constexpr int kNumberRight = 114, kPercentileRight = 698;

// Percentile label of each T tick from 90 down to 20; the ends have none.
const char* const kPercentiles[] = {"",   "",   "",   "99", "98", "93", "84", "70",
                                    "50", "30", "16", "7",  "2",  "1",  ""};

} // namespace

int ProfileColumnX(int k)
{
    return kFieldLeft + kColumnStep * k;
}

int ProfilePointY(int top, int t)
{
    return top + (kTopT - t) * kUnitsPerT;
}

void DrawProfileField(HDC dc, int top, int tmH, int taller, HGDIOBJ dashedPen)
{
    {
        ScopedSelectObject brush(dc, CreateSolidBrush(kColourTitle), true);
        Rectangle(dc, kFieldLeft, top, kFieldRight, top + kProfileFieldHeight + taller);
    }
    {
        // Painted after the coloured field, which would otherwise cover the band.
        ScopedSelectObject brush(dc, GetStockObject(WHITE_BRUSH));
        Rectangle(dc, kFieldLeft, top + kBandTop, kFieldRight, top + kBandBottom + taller);
    }
    char text[16];
    for (int t = kTopT, i = 0; t >= kBottomT; t -= kTStep, i++) {
        const int tickY = ProfilePointY(top, t);
        MoveToEx(dc, kFieldLeft, tickY, nullptr);
        LineTo(dc, kFieldLeft - kTickLength, tickY);
        std::snprintf(text, sizeof text, "%d", t);
        TextRight(dc, kNumberRight, tickY - tmH / 2, text);
        MoveToEx(dc, kFieldRight, tickY, nullptr);
        LineTo(dc, kFieldRight + kTickLength, tickY);
        if (t == kMeanT) {
            MoveToEx(dc, kFieldLeft, tickY, nullptr);
            LineTo(dc, kFieldRight, tickY);
        }
        // i runs along with t, so the 15 labels must match the 15 ticks: T 75 is i = 3, "99".
        TextRight(dc, kPercentileRight, tickY - tmH / 2, kPercentiles[i]);
    }
    ScopedSelectObject pen(dc, dashedPen);
    MoveToEx(dc, kSeparatorX, top + 1, nullptr);
    // LineTo leaves out its end point, so the last row drawn is top + 280, the T 20 tick.
    LineTo(dc, kSeparatorX, top + kProfileFieldHeight + 1);
}

void DrawProfileLine(HDC dc, const ScoreSet* scores, int top, int first, int last)
{
    int started = 0;
    for (int k = first; k <= last; k++) {
        const int t = scores->m[kMeasureOfProfileColumn[k]].t;
        // The current position stays at the last point, so the next LineTo bridges the gap.
        if (t == 0) {
            continue;
        }
        if (started) {
            LineTo(dc, ProfileColumnX(k), ProfilePointY(top, t));
        } else {
            MoveToEx(dc, ProfileColumnX(k), ProfilePointY(top, t), nullptr);
            started = 1;
        }
    }
}
