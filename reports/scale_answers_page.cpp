// Answers within each scale: for each of the ten scales and the three indices its
// title, description and scores, and for the scales every item with the answer given.
#include <algorithm>
#include <cstdio>

#include "instrument/instrument.h"
#include "instrument/scoring.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "reports/page_setup.h"
#include "reports/page_sink.h"
#include "reports/pages.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"

namespace
{

constexpr int kBlocks = 13;
constexpr int kLastScaleBlock = 10;
constexpr int kTextX = 80;
constexpr int kWideRight = 650, kDescriptionRight = 600;
constexpr int kNumberX = 100, kItemTextX = 115, kItemTextRight = 520;
constexpr int kAnswerX = 540, kAnswerRight = 700;
static const char kItemsHeading[] = "Svar på testledd på skalaen:";
static const char kRawDecimal[] = "Testpersonens råskåre: %0.2f";
static const char kRawWhole[] = "Testpersonens råskåre: %d";
static const char kTLine[] = "Testpersonens T-skåre: %d";
static const char kUnansweredPlain[] = "Antall utelatte svar: %d";
static const char kUnansweredLimit[] =
    "Antall utelatte svar: %d (maksimalt tillatt antall utelatte svar: %d)";
static const char kOverLimit[] = "OSB: Merk at antall utelatte svar er over den tillatte "
                                 "grensen. Normverdien skal tolkes med forsiktighet.";

// The label string of answer character `answer`: 768 to 772 for "0" to "4", else 773.
int AnswerLabelId(char answer)
{
    return answer >= '0' && answer <= '4' ? 768 + (answer - '0') : 773;
}

// Text laid out from y between left and right on the sink: on paper a text that would
// pass the page's bottom goes to the next page. Returns the y below it, or 0 when that
// page break failed.
int SinkParagraph(PageSink* sink, int y, const char* text, int left, int right)
{
    if (sink->failed) {
        return 0;
    }
    if (SinkBreaksPages(sink)) {
        const int height = LayoutParagraph(sink->dc, y, text, left, right, 0, 0) - y;
        y = RoomFor(sink, y, height);
        if (sink->failed) {
            return 0;
        }
    }
    return LayoutParagraph(sink->dc, y, text, left, right, 1, 0);
}

// One italic score line at y + 10; returns the y below it (0 after a failed break).
int ScoreLine(PageSink* sink, int y, const char* text)
{
    return sink->failed ? 0 : SinkParagraph(sink, y + 10, text, kTextX, kWideRight);
}

// The unanswered line of block k with its limit, and the warning when it is exceeded.
int UnansweredWithLimit(PageSink* sink, int y, int k)
{
    const ScoreSet& s = gReportResult.scores;
    const int unanswered = Unanswered(&s, k);
    char text[160];
    std::snprintf(text, sizeof text, kUnansweredLimit, unanswered, Tolerated(k));
    y = ScoreLine(sink, y, text);
    if (unanswered > Tolerated(k)) {
        y = ScoreLine(sink, y, kOverLimit);
    }
    return y;
}

} // namespace

int DrawScaleHeading(PageSink* sink, int y, int k, HFONT normal, HFONT bold, HFONT italic,
                     double raw, int t)
{
    HDC dc = sink->dc;
    const ScoreSet& s = gReportResult.scores;
    char text[kPageTextBytes];
    SelectObject(dc, bold);
    y = SinkParagraph(sink, y + 15, PageString(MeasureTitleId(k), text), kTextX, kWideRight);
    if (sink->failed) {
        return 0;
    }
    SelectObject(dc, normal);
    y = SinkParagraph(sink, y + 10, PageString(MeasureDescriptionId(k), text), kTextX,
                      kDescriptionRight);

    SelectObject(dc, italic);
    char line[160];
    if (k == kMeasureTilleggsledd) {
        std::snprintf(line, sizeof line, kRawDecimal, raw);
        y = ScoreLine(sink, y, line);
        std::snprintf(line, sizeof line, kUnansweredPlain, Unanswered(&s, k));
        y = ScoreLine(sink, y, line);
    } else if (k == kMeasureGSI || k == kMeasurePSDI || k == kMeasurePST) {
        if (k == kMeasurePST) {
            std::snprintf(line, sizeof line, kRawWhole, (int)raw);
        } else {
            std::snprintf(line, sizeof line, kRawDecimal, raw);
        }
        y = ScoreLine(sink, y, line);
        std::snprintf(line, sizeof line, kTLine, t);
        y = ScoreLine(sink, y, line);
        if (k != kMeasurePST) {
            y = UnansweredWithLimit(sink, y, k);
        }
    } else {
        std::snprintf(line, sizeof line, kTLine, t);
        y = ScoreLine(sink, y, line);
        y = UnansweredWithLimit(sink, y, k);
    }

    SelectObject(dc, normal);
    if (k <= kLastScaleBlock && !sink->failed) {
        y = SinkParagraph(sink, y + 10, kItemsHeading, kTextX, kWideRight);
    }
    return sink->failed ? 0 : y + 10;
}

int DrawScaleItems(PageSink* sink, int count, const int* items, int y)
{
    HDC dc = sink->dc;
    char label[kPageTextBytes];
    char text[kPageTextBytes];
    for (int i = 0; i < count && !sink->failed; i++) {
        const int item = items[i];
        PageString(AnswerLabelId(AnswerOfItem(gReportResult.answers, item)), label);
        PageString(item, text);
        if (SinkBreaksPages(sink)) {
            // A row is as tall as the taller of its answer label and its item text.
            const int below =
                std::max(LayoutParagraph(dc, y, label, kAnswerX, kAnswerRight, 0, 0),
                         LayoutParagraph(dc, y, text, kItemTextX, kItemTextRight, 0, 0));
            y = RoomFor(sink, y, below - y);
            if (sink->failed) {
                break;
            }
        }
        char number[16];
        std::snprintf(number, sizeof number, "%d", item);
        LayoutRight(dc, y, number, kNumberX, kWideRight);
        LayoutParagraph(dc, y, label, kAnswerX, kAnswerRight, 1, 0);
        y = LayoutParagraph(dc, y, text, kItemTextX, kItemTextRight, 1, 0);
    }
    return y;
}

int DrawScaleAnswersPage(PageSink* sink, int y)
{
    HDC dc = sink->dc;
    const int origin = y;
    const ScoreSet& s = gReportResult.scores;
    ScopedGdiObject normal(MakePageFont(dc, 16, 0, 0));
    ScopedGdiObject bold(MakePageFont(dc, 16, 1, 0));
    ScopedGdiObject italic(MakePageFont(dc, 16, 0, 1));
    ScopedSelectObject font(dc, normal.object);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT);
    const COLORREF oldColour = SetTextColor(dc, kColourBlack);
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    for (int k = 1; k <= kBlocks && !sink->failed; k++) {
        // Scale 10's raw score, GSI's and PSDI's are shown; PST's is its whole count.
        const double raw = k == kMeasurePST ? (double)s.pst : s.m[k].raw;
        y = DrawScaleHeading(sink, y, k, (HFONT)normal.object, (HFONT)bold.object,
                             (HFONT)italic.object, raw, s.m[k].t);
        int count = 0;
        const int* items = k <= kLastScaleBlock ? ItemsOfScale(k, &count) : nullptr;
        y = DrawScaleItems(sink, count, items, y);
        // On paper each scale ends its page; the three indices share the last one.
        if (!sink->failed && SinkBreaksPages(sink) && k <= kLastScaleBlock) {
            y = BreakSinkPage(sink);
            SetTextAlign(dc, TA_LEFT);
            SelectObject(dc, normal.object);
        }
    }

    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SetTextAlign(dc, oldAlign);
    return sink->failed ? 0 : PageResult(dc, origin, y);
}
