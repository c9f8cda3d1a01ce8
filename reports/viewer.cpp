// The result viewer's window procedure, its scrolling and its painting.
#include "reports/viewer.h"

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "reports/page_setup.h"
#include "reports/page_sink.h"
#include "reports/pages.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"
#include "resources/ids_module.h"

// Shows one report page in a window and scrolls it by lines. Keys and wheel are turned into
// WM_VSCROLL requests, so ScrollViewer alone works out and limits each scroll. Painting reads page
// and position from gViewer, and the length that DrawViewerPage returns goes back into gViewer and
// the scroll bar. After OpenViewer or ChangeViewerPage the length is therefore provisional until
// the next paint.
ViewerState gViewer = {1, 0, kViewerScreenLines};

namespace
{

constexpr int kPageStep = 32;
constexpr int kWheelStep = 5;
constexpr int kScreenLeft = 50, kScreenRight = 600;
// The origin of pages 2 and 3 lies 10 units below the viewer's top.
constexpr int kListOrigin = 10;

enum PageKind { kProfile, kScaleAnswers, kCriticalItems, kFrequencies, kChange };

struct ViewerPageInfo {
    int nameId;
    PageKind kind;
};

// The reports in the combo box's order.
const ViewerPageInfo kPages[kViewerPages] = {
    {kStringReportProfile, kProfile},        {kStringReportScales, kScaleAnswers},
    {kStringReportCritical, kCriticalItems}, {kStringReportFrequencies, kFrequencies},
    {kStringReportChange, kChange},
};

void SetViewerScrollBar(HWND viewer, int length)
{
    // With a range up to length - 1 and this page size, the thumb's last position is length -
    // kViewerScreenLines, the limit ScrollViewer uses. The thumb goes to 0, matching the position
    // that opening or changing a page sets.
    SCROLLINFO info = {sizeof(SCROLLINFO),
                       SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL,
                       0,
                       length - 1,
                       (UINT)kViewerScreenLines,
                       0,
                       0};
    SetScrollInfo(viewer, SB_VERT, &info, TRUE);
}

void PaintViewer(HWND hwnd)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    SetBkMode(dc, TRANSPARENT);
    // A scroll step repaints only the band it uncovered: the page's other lines are laid
    // out but not drawn.
    SetTextDrawBand(ps.rcPaint.top, ps.rcPaint.bottom);
    const int length = DrawViewerPage(dc, gViewer.ViewerPage, gViewer.position);
    // The band is shared state of LayoutParagraph; left set, it would drop lines from later
    // drawing elsewhere.
    ClearTextDrawBand();
    // Setting the bar on each paint would throw the thumb back to 0 while scrolling.
    if (length != gViewer.length) {
        gViewer.length = length;
        SetViewerScrollBar(hwnd, length);
    }
    EndPaint(hwnd, &ps);
}

// The step in lines that request `code` asks for at position p of a page of length l.
int ScrollStep(WPARAM wParam, int p, int l)
{
    switch (LOWORD(wParam)) {
        case SB_LINEUP: return -1;
        case SB_LINEDOWN: return 1;
        case SB_PAGEUP: return -kPageStep;
        case SB_PAGEDOWN: return kPageStep;
        case SB_THUMBPOSITION:
        // HIWORD holds the absolute thumb position, so p is taken off to get a step.
        case SB_THUMBTRACK: return (int)HIWORD(wParam) - p;
        case SB_TOP: return -p;
        case SB_BOTTOM: return l - p;
        case kViewerWheelUp: return -kWheelStep;
        case kViewerWheelDown: return kWheelStep;
        default: return 0;
    }
}

void ScrollViewer(HWND hwnd, WPARAM wParam)
{
    const int p = gViewer.position;
    const int l = gViewer.length;
    // A page that fits the screen gives 0 and cannot scroll. With l 10 lines over the screen and p
    // 5, a page down aims at 37, is cut to 10 and moves 5.
    const int last = l - kViewerScreenLines > 0 ? l - kViewerScreenLines : 0;
    int target = p + ScrollStep(wParam, p, l);
    if (target < 0) {
        target = 0;
    }
    if (target > last) {
        target = last;
    }
    const int step = target - p;
    if (step == 0) {
        return;
    }
    // Stored before UpdateWindow, because the paint it causes draws from this position.
    gViewer.position = target;
    // Moves the pixels already drawn, up for a positive step, and leaves the uncovered band to be
    // painted.
    ScrollWindow(hwnd, 0, -step * kPageLineHeight, nullptr, nullptr);
    SetScrollPos(hwnd, SB_VERT, target, TRUE);
    UpdateWindow(hwnd);
}

void KeyViewer(HWND hwnd, WPARAM key)
{
    WORD request;
    switch (key) {
        case VK_PRIOR: request = SB_PAGEUP; break;
        case VK_NEXT: request = SB_PAGEDOWN; break;
        case VK_HOME: request = SB_TOP; break;
        case VK_END: request = SB_BOTTOM; break;
        case VK_UP: request = SB_LINEUP; break;
        case VK_DOWN: request = SB_LINEDOWN; break;
        default: return;
    }
    SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(request, 0), 0);
}

void WheelViewer(HWND hwnd, WPARAM wParam)
{
    const int delta = GET_WHEEL_DELTA_WPARAM(wParam);
    if (delta != 0) {
        // Just the sign of delta counts, so one message moves 5 lines however far the wheel
        // turned.
        SendMessage(hwnd, WM_VSCROLL, MAKEWPARAM(delta > 0 ? kViewerWheelUp : kViewerWheelDown, 0),
                    0);
    }
}

} // namespace

int ViewerPageNameId(int page)
{
    return page >= 1 && page <= kViewerPages ? kPages[page - 1].nameId : 0;
}

int DrawViewerPage(HDC dc, int page, int position)
{
    const int shift = position * kPageLineHeight;
    PageSink sink = DisplayPageSink(dc);
    // A page number out of range falls back to the first report.
    switch (kPages[page >= 1 && page <= kViewerPages ? page - 1 : 0].kind) {
        case kProfile: return DrawProfilePage(dc, -shift, kScreenLeft, kScreenRight, 0);
        case kScaleAnswers: return DrawScaleAnswersPage(&sink, kListOrigin - shift);
        case kCriticalItems: return DrawCriticalItemsPage(&sink, kListOrigin - shift);
        case kFrequencies: return DrawFrequencyPage(dc, -shift, kScreenLeft, kScreenRight, 0);
        case kChange: return DrawChangePage(&sink, -shift, kScreenLeft, kScreenRight, 0);
    }
    return 0;
}

void OpenViewer(HWND viewer)
{
    gViewer.ViewerPage = 1;
    gViewer.position = 0;
    gViewer.length = kViewerScreenLines;
    if (viewer == nullptr) {
        return;
    }
    SetScrollRange(viewer, SB_VERT, 0, kViewerScreenLines, FALSE);
    SetScrollRange(viewer, SB_HORZ, 0, 0, FALSE);
    SetScrollPos(viewer, SB_VERT, 0, TRUE);
    SetViewerScrollBar(viewer, kViewerScreenLines);
}

void ChangeViewerPage(HWND viewer, int page)
{
    gViewer.position = 0;
    // Makes the next paint see a changed length and set the scroll bar; until then ScrollViewer
    // finds nothing to scroll.
    gViewer.length = 0;
    SetScrollPos(viewer, SB_VERT, 0, TRUE);
    gViewer.ViewerPage = page;
    if (kPages[page >= 1 && page <= kViewerPages ? page - 1 : 0].kind == kChange) {
        // Read before the page is painted, so that gReportHistory is filled by then.
        DoLoadReportHistory();
    }
}

LRESULT ViewResultWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_PAINT: PaintViewer(hwnd); return 0;
        case WM_VSCROLL: ScrollViewer(hwnd, wParam); return 0;
        case WM_KEYDOWN: KeyViewer(hwnd, wParam); return 0;
        case WM_MOUSEWHEEL: WheelViewer(hwnd, wParam); return 0;
        // Key messages go to the window with the focus, so a click makes the keys scroll the page.
        case WM_LBUTTONDOWN: SetFocus(hwnd); return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
