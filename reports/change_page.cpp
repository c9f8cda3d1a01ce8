// The change over time: every completed result of the current result's ID number in a
// table, the change per column from the first and from the previous session to the
// latest with the reliable changes marked, and the profiles of the six most recent
// sessions over the profile chart's T-score field.
#include <cstdio>
#include <cstring>
#include <string>

#include "instrument/instrument.h"
#include "instrument/reliable_change.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "reports/page_setup.h"
#include "reports/page_sink.h"
#include "reports/pages.h"
#include "reports/profile_grid.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"
#include "resources/ids_module.h"

namespace
{

constexpr int kLeft = 50;
constexpr int kTitleGap = 10;
constexpr int kViewedMarkX = 38;
constexpr int kBandLeft = 36, kBandRight = 726;
constexpr int kModeX = 128;
constexpr int kAgeRight = 228;
constexpr int kColumnWidth = 40;
constexpr int kMarkGap = 2;
constexpr int kRowGap = 4;
constexpr int kSectionGap = 12;
// The profiles drawn besides the result being viewed.
constexpr int kProfilesDrawn = 6;
constexpr int kMarkerHalf = 3;
constexpr int kCodeRowBelowField = 287;
constexpr int kLegendX = 120, kLegendSample = 30, kLegendTextGap = 10;
static const char kViewedMark[] = "\xC2\xBB";
static const char kNoValue[] = "-";

// The line styles of the sessions other than the one being viewed, oldest first: each
// its own colour and dash, so that they stay apart also where a device draws every line
// solid. The one being viewed is drawn as the profile chart draws it (solid, black, its
// markers).
struct LineStyle {
    int style;
    COLORREF colour;
};
const LineStyle kLineStyles[kProfilesDrawn] = {
    {PS_DASH, RGB(200, 0, 0)},   {PS_DOT, RGB(0, 90, 200)},   {PS_SOLID, RGB(0, 140, 60)},
    {PS_DASH, RGB(230, 130, 0)}, {PS_DOT, RGB(130, 40, 160)}, {PS_SOLID, RGB(120, 120, 120)},
};

struct ChangeFonts {
    HFONT title;
    HFONT text;
    HFONT bold;
};

int TColumnRight(int k)
{
    return kAgeRight + kColumnWidth * k;
}

const HistoryRecord& History()
{
    return gReportHistory.history;
}

// The session of the result being viewed, or -1 when it is not among them.
int ViewedIndex()
{
    return HistoryIndexOf(&gReportHistory.history, gReportResult.person.ID);
}

int RowHeight(HDC dc)
{
    return TextHeight(dc) + kRowGap;
}

void FormatDate(const DayDate& date, char* text, size_t size)
{
    if (date.year == 0) {
        std::snprintf(text, size, "%s", kNoValue);
    } else {
        std::snprintf(text, size, "%02d.%02d.%04d", date.day, date.month, date.year);
    }
}

// The title, the ID-number line and the warnings; returns the y below them.
int DrawIntroduction(HDC dc, int y, int right, const ChangeFonts& fonts)
{
    char text[kPageTextBytes];
    char line[kPageTextBytes + 64];
    SelectObject(dc, fonts.title);
    y = LayoutParagraph(dc, y, PageString(kStringReportChange, text), kLeft, right, 1, 0) + 6;
    SelectObject(dc, fonts.text);
    const size_t count = History().sessions.size();
    std::snprintf(line, sizeof line, PageString(kStringChangeIdLine, text),
                  gReportResult.person.SZID, (int)count);
    y = LayoutParagraph(dc, y, line, kLeft, right, 1, 0);
    if (History().namesDiffer) {
        y = LayoutParagraph(dc, y + kRowGap, PageString(kStringChangeNamesDiffer, text), kLeft,
                            right, 1, 0);
    }
    if (count <= 1) {
        y = LayoutParagraph(dc, y + kRowGap, PageString(kStringChangeNothingEarlier, text), kLeft,
                            right, 1, 0);
    }
    return y + kSectionGap;
}

// The table's header row; returns the y below its rule.
int DrawTableHeader(HDC dc, int y, const ChangeFonts& fonts)
{
    char text[kPageTextBytes];
    SelectObject(dc, fonts.bold);
    TextLeft(dc, kLeft, y, PageString(kStringChangeDate, text));
    TextLeft(dc, kModeX, y, PageString(kStringChangeMode, text));
    TextRight(dc, kAgeRight, y, PageString(kStringChangeAge, text));
    for (int k = 1; k <= kProfileColumns; ++k) {
        TextRight(dc, TColumnRight(k), y, MeasureCode(kMeasureOfProfileColumn[k]));
    }
    y += RowHeight(dc);
    MoveToEx(dc, kLeft, y - 2, nullptr);
    LineTo(dc, TColumnRight(kProfileColumns), y - 2);
    SelectObject(dc, fonts.text);
    return y;
}

// One session's row at y, the one being viewed on a light band, in bold and marked.
void DrawSessionRow(HDC dc, int y, const HistorySession& s, int viewed, const ChangeFonts& fonts)
{
    char text[kPageTextBytes];
    if (viewed) {
        FillSolid(dc, kBandLeft, y - kRowGap / 2, kBandRight, y + RowHeight(dc) - kRowGap / 2,
                  kColourLightBlue);
        SelectObject(dc, fonts.bold);
        TextLeft(dc, kViewedMarkX, y, kViewedMark);
    }
    FormatDate(s.testDate, text, sizeof text);
    TextLeft(dc, kLeft, y, text);
    TextLeft(dc, kModeX, y,
             PageString(s.onScreen ? kStringChangeOnScreen : kStringChangeTypedIn, text));
    std::snprintf(text, sizeof text, "%d", s.AGE);
    TextRight(dc, kAgeRight, y, text);
    for (int k = 1; k <= kProfileColumns; ++k) {
        std::snprintf(text, sizeof text, "%d", s.scores.m[kMeasureOfProfileColumn[k]].t);
        TextRight(dc, TColumnRight(k), y, text);
    }
    SelectObject(dc, fonts.text);
}

// The table of every session, its header repeated on each printed page; returns the y
// below it (0 after a failed page break).
int DrawSessionTable(PageSink* sink, int y, const ChangeFonts& fonts)
{
    HDC dc = sink->dc;
    const std::vector<HistorySession>& sessions = History().sessions;
    if (sessions.empty()) {
        return y;
    }
    const int viewed = ViewedIndex();
    y = RoomFor(sink, y, 2 * RowHeight(dc));
    if (sink->failed) {
        return 0;
    }
    y = DrawTableHeader(dc, y, fonts);
    for (size_t i = 0; i < sessions.size(); ++i) {
        const int broken = RoomFor(sink, y, RowHeight(dc));
        if (sink->failed) {
            return 0;
        }
        if (broken != y) {
            y = DrawTableHeader(dc, broken, fonts);
        }
        DrawSessionRow(dc, y, sessions[i], (int)i == viewed, fonts);
        y += RowHeight(dc);
    }
    return y;
}

// One row of changes from session `from` to the latest, labelled `labelId`.
void DrawChangeRow(HDC dc, int y, int labelId, const HistorySession& from,
                   const HistorySession& latest)
{
    char text[kPageTextBytes];
    TextLeft(dc, kLeft, y, PageString(labelId, text));
    const Reliabilities& rel = gReportHistory.reliabilities;
    for (int k = 1; k <= kProfileColumns; ++k) {
        const int measure = kMeasureOfProfileColumn[k];
        const int t0 = from.scores.m[measure].t, t1 = latest.scores.m[measure].t;
        // A T-score of 0 has no norm row behind it: there is no change to tell.
        if (t0 == 0 || t1 == 0) {
            TextRight(dc, TColumnRight(k), y, kNoValue);
            continue;
        }
        std::snprintf(text, sizeof text, "%+d", t1 - t0);
        TextRight(dc, TColumnRight(k), y, text);
        const int reliable = rel.known[measure] ? ReliableChange(t0, t1, rel.r[measure]) : 0;
        if (reliable != 0) {
            TextLeft(
                dc, TColumnRight(k) + kMarkGap, y,
                PageString(reliable > 0 ? kStringChangeWorseMark : kStringChangeBetterMark, text));
        }
    }
}

// The line that says what the marks mean, and which columns have no reliability.
int DrawReliabilityNote(HDC dc, int y, int right)
{
    const Reliabilities& rel = gReportHistory.reliabilities;
    std::string missing;
    int known = 0;
    for (int k = 1; k <= kProfileColumns; ++k) {
        const int measure = kMeasureOfProfileColumn[k];
        if (rel.known[measure]) {
            ++known;
        } else {
            missing += (missing.empty() ? "" : ", ") + std::string(MeasureCode(measure));
        }
    }
    char text[kPageTextBytes];
    if (known == 0) {
        return LayoutParagraph(dc, y, PageString(kStringChangeNoReliabilities, text), kLeft, right,
                               1, 0);
    }
    y = LayoutParagraph(dc, y, PageString(kStringChangeMarksLegend, text), kLeft, right, 1, 0);
    if (!missing.empty()) {
        char line[kPageTextBytes + 64];
        std::snprintf(line, sizeof line, PageString(kStringChangeSomeReliabilities, text),
                      missing.c_str());
        y = LayoutParagraph(dc, y, line, kLeft, right, 1, 0);
    }
    return y;
}

// The change rows under the table and the note on the marks; returns the y below (0
// after a failed page break).
int DrawChanges(PageSink* sink, int y, int right, const ChangeFonts& fonts)
{
    HDC dc = sink->dc;
    const std::vector<HistorySession>& sessions = History().sessions;
    if (sessions.size() < 2) {
        return y;
    }
    char text[kPageTextBytes];
    y = RoomFor(sink, y + kSectionGap, 5 * RowHeight(dc));
    if (sink->failed) {
        return 0;
    }
    SelectObject(dc, fonts.bold);
    TextLeft(dc, kLeft, y, PageString(kStringChangeHeading, text));
    SelectObject(dc, fonts.text);
    y += RowHeight(dc);
    const HistorySession& latest = sessions.back();
    DrawChangeRow(dc, y, kStringChangeFirstToLatest, sessions.front(), latest);
    y += RowHeight(dc);
    DrawChangeRow(dc, y, kStringChangePreviousToLatest, sessions[sessions.size() - 2], latest);
    y += RowHeight(dc);
    return DrawReliabilityNote(dc, y + kRowGap, right);
}

// The sessions the chart draws, oldest first: the six most recent, and before them the
// one being viewed when it is older.
std::vector<int> DrawnSessions()
{
    const int count = (int)History().sessions.size();
    const int first = count > kProfilesDrawn ? count - kProfilesDrawn : 0;
    std::vector<int> drawn;
    const int viewed = ViewedIndex();
    if (viewed >= 0 && viewed < first) {
        drawn.push_back(viewed);
    }
    for (int i = first; i < count; ++i) {
        drawn.push_back(i);
    }
    return drawn;
}

// The profile of `s` as the profile chart draws it: the profile pen and the markers.
void DrawViewedProfile(HDC dc, const ScoreSet& s, int top, HGDIOBJ profilePen)
{
    ScopedSelectObject pen(dc, profilePen);
    DrawProfileLine(dc, &s, top, 1, 9);
    DrawProfileLine(dc, &s, top, 10, 12);
    for (int k = 1; k <= kProfileColumns; ++k) {
        const int t = s.m[kMeasureOfProfileColumn[k]].t;
        if (t != 0) {
            DrawBitmapAt(dc, kBitmapChartMarker, ProfileColumnX(k) - kMarkerHalf,
                         ProfilePointY(top, t) - kMarkerHalf);
        }
    }
}

// The legend row of one drawn session at y: a piece of its line, then its date.
int DrawLegendRow(HDC dc, int y, const HistorySession& s, int viewed, HGDIOBJ pen, int right)
{
    const int lineY = y + TextHeight(dc) / 2;
    {
        ScopedSelectObject selected(dc, pen);
        MoveToEx(dc, kLegendX, lineY, nullptr);
        LineTo(dc, kLegendX + kLegendSample, lineY);
    }
    if (viewed) {
        DrawBitmapAt(dc, kBitmapChartMarker, kLegendX + kLegendSample / 2 - kMarkerHalf,
                     lineY - kMarkerHalf);
    }
    char text[kPageTextBytes];
    char line[kPageTextBytes + 32];
    FormatDate(s.testDate, line, sizeof line);
    if (viewed) {
        std::strncat(line, " \xE2\x80\x93 ", sizeof line - std::strlen(line) - 1);
        std::strncat(line, PageString(kStringChangeViewed, text),
                     sizeof line - std::strlen(line) - 1);
    }
    return LayoutParagraph(dc, y, line, kLegendX + kLegendSample + kLegendTextGap, right, 1, 0);
}

// The chart of the drawn sessions with its legend; returns the y below the legend (0
// after a failed page break).
int DrawChangeChart(PageSink* sink, int y, int right, int printing, const ChangeFonts& fonts)
{
    HDC dc = sink->dc;
    const std::vector<HistorySession>& sessions = History().sessions;
    if (sessions.empty()) {
        return y;
    }
    const int display = IsDisplayDC(dc);
    const std::vector<int> drawn = DrawnSessions();
    const int tmH = TextHeight(dc);
    const int needed = kSectionGap + RowHeight(dc) + kSectionGap + kCodeRowBelowField + tmH +
                       kSectionGap + (int)drawn.size() * RowHeight(dc);
    y = RoomFor(sink, y + kSectionGap, needed);
    if (sink->failed) {
        return 0;
    }
    char text[kPageTextBytes];
    SelectObject(dc, fonts.bold);
    y = LayoutParagraph(dc, y, PageString(kStringChangeChartHeading, text), kLeft, right, 1, 0);
    SelectObject(dc, fonts.text);

    ScopedGdiObject gridPen(CreatePen(PS_SOLID, 1, kColourBlack));
    ScopedGdiObject dashedPen(CreatePen(PS_DASH, 1, kColourBlack));
    ScopedGdiObject profilePen(CreatePen(PS_SOLID, display ? 1 : 2, kColourBlack));
    ScopedSelectObject pen(dc, gridPen.object);
    const int top = y + kSectionGap;
    DrawProfileField(dc, top, tmH, printing != 1 ? 1 : 0, dashedPen.object);
    for (int k = 1; k <= kProfileColumns; ++k) {
        const int x = ProfileColumnX(k);
        MoveToEx(dc, x, top + kProfileFieldHeight + 1, nullptr);
        LineTo(dc, x, top + kProfileFieldHeight + 5);
        const char* code = MeasureCode(kMeasureOfProfileColumn[k]);
        TextLeft(dc, x - TextWidth(dc, code) / 2, top + kCodeRowBelowField, code);
    }

    const int viewed = ViewedIndex();
    std::vector<HGDIOBJ> pens;
    int style = 0;
    for (int i : drawn) {
        HGDIOBJ made = nullptr;
        if (i != viewed) {
            const LineStyle& line = kLineStyles[style++ % kProfilesDrawn];
            made = CreatePen(line.style, 1, line.colour);
            ScopedSelectObject selected(dc, made);
            DrawProfileLine(dc, &sessions[(size_t)i].scores, top, 1, 9);
            DrawProfileLine(dc, &sessions[(size_t)i].scores, top, 10, 12);
        }
        pens.push_back(made);
    }
    if (viewed >= 0) {
        DrawViewedProfile(dc, sessions[(size_t)viewed].scores, top, profilePen.object);
    }

    y = top + kCodeRowBelowField + tmH + kSectionGap;
    for (size_t n = 0; n < drawn.size(); ++n) {
        const int i = drawn[n];
        y = DrawLegendRow(dc, y, sessions[(size_t)i], i == viewed,
                          i == viewed ? profilePen.object : pens[n], right);
    }
    for (HGDIOBJ made : pens) {
        if (made != nullptr) {
            DeleteObject(made);
        }
    }
    return y;
}

} // namespace

int DrawChangePage(PageSink* sink, int y, int /*left*/, int right, int printing)
{
    HDC dc = sink->dc;
    const int origin = y;
    ScopedGdiObject title(MakePageFont(dc, 20, 0, 0));
    ScopedGdiObject normal(MakePageFont(dc, 14, 0, 0));
    ScopedGdiObject bold(MakePageFont(dc, 14, 1, 0));
    const ChangeFonts fonts = {(HFONT)title.object, (HFONT)normal.object, (HFONT)bold.object};
    ScopedSelectObject font(dc, normal.object);
    const UINT oldAlign = SetTextAlign(dc, TA_LEFT);
    const COLORREF oldColour = SetTextColor(dc, kColourBlack);
    const int oldMode = SetBkMode(dc, TRANSPARENT);

    y = DrawIntroduction(dc, y + kTitleGap, right, fonts);
    y = DrawSessionTable(sink, y, fonts);
    if (!sink->failed) {
        y = DrawChanges(sink, y, right, fonts);
    }
    if (!sink->failed) {
        y = DrawChangeChart(sink, y, right, printing, fonts);
    }

    SetBkMode(dc, oldMode);
    SetTextColor(dc, oldColour);
    SetTextAlign(dc, oldAlign);
    return sink->failed ? 0 : PageResult(dc, origin, y);
}
