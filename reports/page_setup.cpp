// The report pages' shared set-up.
#include "reports/page_setup.h"

#include <cstring>

#include "platform/gdi.h"
#include "platform/resource.h"
#include "reports/report_draw.h"

// Hides the difference between screen and paper from the page routines. IsDisplayDC makes the
// decision from the device context alone, and both MakePageFont and PageResult follow it, so a
// page's fonts and the unit of its result always match.
static const char kPrinterFace[] = "Times New Roman";

int IsDisplayDC(HDC dc)
{
    return GetDeviceCaps(dc, TECHNOLOGY) == DT_RASDISPLAY ? 1 : 0;
}

HFONT MakePageFont(HDC dc, int height, int bold, int italic)
{
    if (IsDisplayDC(dc)) {
        return MakeReportFont({"Arial", height, bold ? FW_BOLD : 0, italic ? 1 : 0, 0, 0, 0});
    }
    return MakeReportFont({kPrinterFace, height, bold ? FW_BOLD : FW_NORMAL, italic ? 1 : 0,
                           VARIABLE_PITCH | FF_ROMAN, OUT_TT_PRECIS, ANSI_CHARSET});
}

int PageResult(HDC dc, int origin, int y)
{
    // Integer division drops a partial line: from origin 10 to y 100 is 90 / 12, or 7 lines.
    return IsDisplayDC(dc) ? (y - origin) / kPageLineHeight : y;
}

const char* PageString(int id, char* text)
{
    // The caller's buffer is also the return value, so a second call with the same buffer
    // overwrites the first text.
    LoadString(ReportInstance(), (UINT)id, text, kPageTextBytes);
    return text;
}

void TextLeft(HDC dc, int x, int y, const char* text)
{
    TextOut(dc, x, y, text, (int)std::strlen(text));
}

void TextRight(HDC dc, int x, int y, const char* text)
{
    UINT previous = SetTextAlign(dc, TA_RIGHT);
    TextOut(dc, x, y, text, (int)std::strlen(text));
    SetTextAlign(dc, previous);
}

int LayoutRight(HDC dc, int y, const char* text, int x, int right)
{
    SetTextAlign(dc, TA_RIGHT);
    y = LayoutParagraph(dc, y, text, x, right, 1, 0);
    // Sets left alignment outright instead of restoring the earlier one, unlike TextRight.
    SetTextAlign(dc, TA_LEFT);
    return y;
}

int TextHeight(HDC dc)
{
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    return tm.tmHeight;
}

int TextWidth(HDC dc, const char* text)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32(dc, text, (int)std::strlen(text), &size);
    return size.cx;
}
