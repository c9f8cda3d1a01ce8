// The printed page frame: mapping, header line, person header, footer, and the start,
// end and break of a printed page.
#include "printing/page_frame.h"

#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/print.h"
#include "platform/resource.h"
#include "printing/print_context.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"
#include "resources/ids_module.h"
#include "resources/metrics.h"

#include <cstdio>
#include <cstring>
#include <ctime>

// Draws the fixed parts of a printed page and defines the record that the print job shares.
// StartPrintedPage starts a page, sets the mapping and draws both headers, handing back the y
// where content may begin; EndPrintedPage places the footer upwards from the bottom edge and ends
// the page. A report that runs out of room goes through BreakPrintedPage, which joins the two and
// renews the sink's bottom. Positions are logical units, so the mapping must be set before
// anything is drawn or measured. The page counter in gPrint decides whether a footer carries a
// number.
PrintContext gPrint = {};

// The logical window every printed page is mapped from.
constexpr int kLogicalWidth = 800;
constexpr int kLogicalHeight = 600;

// The header line.
constexpr int kHeaderRuleY = 60;
constexpr int kHeaderFontHeight = 12;

// The person header.
constexpr int kTitleFontHeight = 22;
// Counted from the y handed to DrawPrintPersonHeader, not from the header rule: with y 20 the
// title starts at 80, which is 20 below the rule at 60.
constexpr int kTitleBelowHeader = 60;
constexpr int kRowFontHeight = 14;
constexpr int kFirstRowBelowTitle = 10;
constexpr int kValueAfterLabel = 5;
constexpr int kFieldGap = 50;
constexpr int kContentBelowRows = 25;

// The footer, measured up from the bottom of the page.
constexpr int kLogoAbove = 112;
constexpr int kLogoWidth = 79;
constexpr int kLogoHeight = 59;
constexpr int kPageNumberAbove = 80;
constexpr int kPageNumberFontHeight = 14;
constexpr int kNoticeAbove = 90;
constexpr int kNoticeIndent = 95;
constexpr int kNoticeRightInset = 60;
constexpr int kNoticeFontHeight = 9;
constexpr int kFooterRuleAbove = 100;

static const char kTitlePrefix[] = "Resultatsammenstilling for ";
static const char kPageNumberFormat[] = "Side %d";

// A font of the page frame. The face is not installed anywhere; the roman family hint
// makes the font mapper choose a variable-pitch serif face.
static HFONT MakeFrameFont(int height, int weight, bool italic)
{
    return MakeReportFont({"New Times Roman", height, weight, italic ? 1 : 0,
                           VARIABLE_PITCH | FF_ROMAN, OUT_TT_PRECIS, ANSI_CHARSET});
}

static void DrawFrameText(HDC dc, int x, int y, const char* text)
{
    TextOut(dc, x, y, text, (int)std::strlen(text));
}

// Measures in the font currently selected, so the font that draws the text must be selected first.
static int TextWidth(HDC dc, const char* text)
{
    SIZE size = {0, 0};
    GetTextExtentPoint32(dc, text, (int)std::strlen(text), &size);
    return size.cx;
}

static void DrawRule(HDC dc, int left, int right, int y)
{
    MoveToEx(dc, left, y, nullptr);
    LineTo(dc, right, y);
}

static void FormatDate(char* out, size_t size, int day, int month, int year)
{
    std::snprintf(out, size, "%02d.%02d.%04d", day, month, year);
}

// Draws module string `id` with ":" appended in the label font at (x, y) and its value
// in the value font 5 units right of the label. Returns the x where the value ends.
static int DrawLabelledValue(HDC dc, HFONT labelFont, HFONT valueFont, int x, int y, UINT id,
                             const char* value)
{
    char label[128];
    // The limit is one byte short of the buffer, which leaves room for the colon appended next.
    LoadString(ReportInstance(), id, label, sizeof label - 1);
    std::strcat(label, ":");
    SelectObject(dc, labelFont);
    DrawFrameText(dc, x, y, label);
    // Measured while the label font is still selected; the value font would give another width.
    // With x 50 and a label 30 wide, the value starts at 85.
    const int valueX = x + TextWidth(dc, label) + kValueAfterLabel;
    SelectObject(dc, valueFont);
    DrawFrameText(dc, valueX, y, value);
    return valueX + TextWidth(dc, value);
}

void SetPrintPageMapping(HDC dc)
{
    SetMapMode(dc, MM_ISOTROPIC);
    SetWindowExtEx(dc, kLogicalWidth, kLogicalHeight, nullptr);
    // The layer's origins are always (0, 0), as the page wants them.
    SetViewportExtEx(dc, GetDeviceCaps(dc, HORZRES), GetDeviceCaps(dc, VERTRES), nullptr);
}

int PrintPageBottom(HDC dc)
{
    POINT bottom = {0, GetDeviceCaps(dc, VERTRES)};
    DPtoLP(dc, &bottom, 1);
    return bottom.y;
}

int DrawPrintHeader(HDC dc, int left, int right, int y)
{
    ScopedSelectObject pen(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), true);
    ScopedSelectObject font(dc, MakeFrameFont(kHeaderFontHeight, FW_NORMAL, true), true);
    SetTextAlign(dc, TA_LEFT);
    DrawFrameText(dc, left, y, kCaption);
    DrawRule(dc, left, right, kHeaderRuleY);

    std::time_t now = std::time(nullptr);
    std::tm local = {};
    localtime_r(&now, &local);
    char date[40];
    FormatDate(date, sizeof date, local.tm_mday, local.tm_mon + 1, local.tm_year + 1900);
    // With right alignment, x is the text's right edge, so the date ends at the margin whatever
    // its width. Left alignment is put back afterwards because later drawing counts on it.
    SetTextAlign(dc, TA_RIGHT);
    DrawFrameText(dc, right, y, date);
    SetTextAlign(dc, TA_LEFT);
    return kHeaderRuleY;
}

int DrawPrintPersonHeader(HDC dc, int left, int right, int y)
{
    const PersonRecord& person = gReportResult.person;
    SetTextAlign(dc, TA_LEFT);

    HFONT titleFont = MakeFrameFont(kTitleFontHeight, FW_BOLD, false);
    HGDIOBJ previous = SelectObject(dc, titleFont);
    char title[sizeof kTitlePrefix + sizeof person.NAME];
    std::snprintf(title, sizeof title, "%s%s", kTitlePrefix, person.NAME);
    // The rows below hang from the returned bottom, so a name that wraps onto more lines pushes
    // them down.
    const int titleBottom = LayoutParagraph(dc, y + kTitleBelowHeader, title, left, right, 1, 0);

    HFONT labelFont = MakeFrameFont(kRowFontHeight, FW_NORMAL, false);
    HFONT valueFont = MakeFrameFont(kRowFontHeight, FW_BOLD, false);
    SelectObject(dc, labelFont);
    TEXTMETRIC metrics = {};
    GetTextMetrics(dc, &metrics);
    // The whole cell height, so the bold values of one row clear those of the next.
    const int rowHeight = metrics.tmHeight + metrics.tmExternalLeading + 2;

    const int firstRow = titleBottom + kFirstRowBelowTitle;
    char sex[32];
    LoadString(ReportInstance(), person.SEX == 1 ? kStringMale : kStringFemale, sex, sizeof sex);
    char age[16];
    std::snprintf(age, sizeof age, "%d", (int)person.AGE);
    char date[40];
    FormatDate(date, sizeof date, person.PDDATE.day, person.PDDATE.month, person.PDDATE.year);
    int x = DrawLabelledValue(dc, labelFont, valueFont, left, firstRow, kStringSex, sex);
    // Each field starts 50 units after the end of the one before, so the columns shift with the
    // length of the texts.
    x = DrawLabelledValue(dc, labelFont, valueFont, x + kFieldGap, firstRow, kStringAge, age);
    DrawLabelledValue(dc, labelFont, valueFont, x + kFieldGap, firstRow, kStringTestDate, date);

    const int secondRow = firstRow + rowHeight;
    DrawLabelledValue(dc, labelFont, valueFont, left, secondRow, kStringOther, person.OTHER);

    // DrawLabelledValue leaves the value font selected, and GDI does not delete a font that is
    // still selected, so the earlier font goes back first.
    SelectObject(dc, previous);
    DeleteObject(titleFont);
    DeleteObject(labelFont);
    DeleteObject(valueFont);
    return secondRow + rowHeight + kContentBelowRows;
}

int StartPrintedPage(HDC dc, int left, int right, int y)
{
    if (StartPage(dc) <= 0) {
        return 0;
    }
    SetPrintPageMapping(dc);
    DrawPrintHeader(dc, left, right, y);
    // Takes the same y as the header line, not the rule position DrawPrintHeader returns, since
    // the title offset is counted from there.
    return DrawPrintPersonHeader(dc, left, right, y);
}

int EndPrintedPage(HDC dc, int left, int right, int pageNumber)
{
    // With a bottom of 1140 the logo covers 1028 to 1087, the rule lies at 1040, the notice starts
    // at 1050 and the page number at 1060.
    const int bottom = PrintPageBottom(dc);
    DrawBitmapStretched(dc, left, bottom - kLogoAbove, kLogoWidth, kLogoHeight, kBitmapFooterLogo);
    {
        ScopedSelectObject pen(dc, CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), true);
        // The job sets the counter to 0 before ending the person page, which therefore gets no
        // number.
        if (gPrint.pageCounter > 0) {
            ScopedSelectObject font(dc, MakeFrameFont(kPageNumberFontHeight, FW_NORMAL, false),
                                    true);
            char number[32];
            std::snprintf(number, sizeof number, kPageNumberFormat, pageNumber);
            SetTextAlign(dc, TA_RIGHT);
            DrawFrameText(dc, right, bottom - kPageNumberAbove, number);
            SetTextAlign(dc, TA_LEFT);
        }
        ScopedSelectObject font(dc, MakeFrameFont(kNoticeFontHeight, FW_NORMAL, false), true);
        char notice[2048];
        LoadString(ReportInstance(), kStringFooterNotice, notice, sizeof notice);
        // With margins 50 and 750 the notice runs from 145 to 690: clear of the logo, which ends
        // at 129, and short of the right margin, where the page number stands.
        LayoutParagraph(dc, bottom - kNoticeAbove, notice, left + kNoticeIndent,
                        right - kNoticeRightInset, 1, 0);
        DrawRule(dc, left, right, bottom - kFooterRuleAbove);
    }
    return EndPage(dc);
}

int PrintContentBottom(HDC dc)
{
    return PrintPageBottom(dc) - kLogoAbove;
}

// The print job's page break: the next page's content y, or 0.
static int BreakPrintedPage(PageSink* sink)
{
    // Counted before the footer is drawn, so the page being ended gets its own number. A report
    // that breaks once from counter 0 ends its first page as 1 here, and the job counts its last
    // page as 2.
    gPrint.pageCounter += 1;
    if (EndPrintedPage(sink->dc, kPrintLeft, kPrintRight, gPrint.pageCounter) <= 0) {
        return 0;
    }
    const int y = StartPrintedPage(sink->dc, kPrintLeft, kPrintRight, kPrintTop);
    sink->bottom = PrintContentBottom(sink->dc);
    return y;
}

PageSink PrintedPageSink(HDC dc)
{
    // The bottom is converted through the device context's current mapping, so the page must
    // already have been started with StartPrintedPage.
    return PageSink{dc, PrintContentBottom(dc), BreakPrintedPage, 0};
}
