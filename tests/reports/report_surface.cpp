// Off-screen surfaces for the report pages.
#include "report_surface.h"

#include <cstring>
#include <vector>

#include "instrument/instrument.h"
#include "instrument/scoring.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"

// Gives page tests a canvas whose pixels can be read back, plus helpers that prepare the result a
// page draws. The bitmap stays selected in dc for the surface's whole life: drawing goes in
// through dc, and At, All and Ink read it out there. SetResult has to run before the page is
// drawn. ShowsText repeats the expected text on a second surface of the same size, so one pair of
// coordinates fits both.
ReportSurface::ReportSurface(int w, int h) : width(w), height(h)
{
    screen = CreateScreenDC();
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, width, height);
    previous = SelectObject(dc, bitmap);
    FillSolid(dc, 0, 0, width, height, kColourWhite);
}

ReportSurface::~ReportSurface()
{
    // GDI does not delete a bitmap that is still selected, so the old one goes back in first.
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    DeleteDC(screen);
}

COLORREF ReportSurface::At(int x, int y) const
{
    return GetPixel(dc, x, y);
}

bool ReportSurface::All(int left, int top, int right, int bottom, COLORREF colour) const
{
    for (int y = top; y < bottom; y++) {
        for (int x = left; x < right; x++) {
            if (GetPixel(dc, x, y) != colour) {
                return false;
            }
        }
    }
    return true;
}

bool ReportSurface::Ink(int left, int top, int right, int bottom) const
{
    for (int y = top; y < bottom; y++) {
        for (int x = left; x < right; x++) {
            COLORREF c = GetPixel(dc, x, y);
            // The sum runs to 765: grey 99 gives 297 and is dark, grey 100 gives 300 and is not.
            if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 300) {
                return true;
            }
        }
    }
    return false;
}

std::string AnswersOf(char fill)
{
    std::string answers(kAnswerStringLength, fill);
    answers[0] = '0';
    return answers;
}

void SetResult(const std::string& answers, int sex)
{
    PersonRecord person = {};
    person.SEX = sex;
    ScoreSet scores = {};
    DoScore(answers.c_str(), sex, &scores, nullptr);
    SetReportResult(&person, answers.c_str(), &scores);
}

bool ShowsText(const ReportSurface& page, int x, int y, const char* text, int height, bool right,
               int weight, bool italic)
{
    ReportSurface alone(page.width, page.height);
    // Declared after the surface, so the guard ends first, while the context still exists.
    ScopedSelectObject font(
        alone.dc, CreateFont(height, 0, 0, 0, weight, italic ? 1 : 0, 0, 0, 0, 0, 0, 0, 0, "Arial"),
        true);
    SetBkMode(alone.dc, TRANSPARENT);
    SIZE size = {};
    GetTextExtentPoint32(alone.dc, text, (int)std::strlen(text), &size);
    const int left = right ? x - size.cx : x;
    TextOut(alone.dc, left, y, text, (int)std::strlen(text));
    // Stays false when the lone text left only white, so blank matching blank does not count as
    // shown.
    bool inked = false;
    for (int row = y; row < y + size.cy; row++) {
        for (int col = left; col < left + size.cx; col++) {
            const COLORREF want = alone.At(col, row);
            if (want != kColourWhite) {
                inked = true;
            }
            if (page.At(col, row) != want) {
                return false;
            }
        }
    }
    return inked;
}

int LineStep(int height)
{
    ReportSurface s(10, 10);
    ScopedSelectObject font(s.dc, CreateFont(height, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"),
                            true);
    TEXTMETRIC tm = {};
    GetTextMetrics(s.dc, &tm);
    return tm.tmHeight + tm.tmExternalLeading + 2;
}
