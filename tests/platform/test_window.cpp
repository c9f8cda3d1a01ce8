// Windows: creation and destruction order, geometry, text, focus, invalidation with
// coalesced WM_PAINT, erasing with the class brush, and window device contexts.
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

struct Seen {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
};
std::vector<Seen> gSeen;
LRESULT gCreateAnswer = 0;
int gPaints = 0;
COLORREF gPaintColour = RGB(0, 0, 0);

LRESULT RecordProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    gSeen.push_back({hwnd, message, wParam, lParam});
    if (message == WM_CREATE) {
        return gCreateAnswer;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Paints a 10 × 10 square at (5, 5) in gPaintColour.
LRESULT PaintProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        ++gPaints;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(gPaintColour);
        RECT r = {5, 5, 15, 15};
        FillRect(dc, &r, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

void Register(const char* name, WNDPROC proc, HBRUSH brush)
{
    static std::vector<std::string> done;
    for (const std::string& d : done) {
        if (d == name) {
            return;
        }
    }
    WNDCLASS wc = {0, proc, 0, 0, nullptr, nullptr, nullptr, brush, nullptr, name};
    ASSERT_NE(RegisterClass(&wc), 0);
    done.push_back(name);
}

std::vector<UINT> MessagesOf(HWND hwnd)
{
    std::vector<UINT> out;
    for (const Seen& s : gSeen) {
        if (s.hwnd == hwnd) {
            out.push_back(s.message);
        }
    }
    return out;
}

void Pump()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

COLORREF PixelOf(HWND hwnd, int x, int y)
{
    HDC dc = GetDC(hwnd);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(hwnd, dc);
    return c;
}

} // namespace

TEST(Window, CreationSendsCreateThenSizeAndMinusOneFailsIt)
{
    Register("RecordClass", RecordProc, nullptr);
    gSeen.clear();
    gCreateAnswer = 0;
    HWND w = CreateWindowEx(0, "recordclass", "", WS_POPUP, 0, 0, 120, 80, nullptr, nullptr,
                            nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    std::vector<UINT> got = MessagesOf(w);
    ASSERT_GE(got.size(), 2u);
    EXPECT_EQ(got[0], WM_CREATE);
    EXPECT_EQ(got[1], WM_SIZE);
    DestroyWindow(w);

    gCreateAnswer = -1;
    EXPECT_EQ(CreateWindowEx(0, "RecordClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
    gCreateAnswer = 0;
    EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             nullptr, nullptr),
              nullptr);
}

TEST(Window, DestroyTellsTheWindowBeforeItsChildrenAndOwnedWindowsFirst)
{
    Register("RecordClass", RecordProc, nullptr);
    HWND top = CreateWindowEx(0, "RecordClass", "", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr,
                              nullptr, nullptr);
    HWND child = CreateWindowEx(0, "RecordClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top,
                                (HMENU)7, nullptr, nullptr);
    HWND owned = CreateWindowEx(0, "RecordClass", "", WS_POPUP, 0, 0, 50, 50, top, nullptr, nullptr,
                                nullptr);
    gSeen.clear();
    ASSERT_TRUE(DestroyWindow(top));
    std::vector<HWND> order;
    for (const Seen& s : gSeen) {
        if (s.message == WM_DESTROY) {
            order.push_back(s.hwnd);
        }
    }
    EXPECT_EQ(order, (std::vector<HWND>{owned, top, child}));
    for (HWND h : {top, child, owned}) {
        EXPECT_FALSE(IsWindow(h));
    }
    // A dead handle is refused, not followed.
    EXPECT_FALSE(DestroyWindow(child));
    EXPECT_FALSE(SetWindowText(top, "x"));
    EXPECT_EQ(SendMessage(top, WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(top, WM_USER, 0, 0));
}

TEST(Window, GeometryIsInPixelsAndBordersAndBarsTakeClientSpace)
{
    Register("RecordClass", RecordProc, nullptr);
    HWND top = CreateWindowEx(0, "RecordClass", "", WS_POPUP, 30, 40, 800, 600, nullptr, nullptr,
                              nullptr, nullptr);
    struct Case {
        DWORD style;
        DWORD exStyle;
        LONG clientWidth;
        LONG clientHeight;
    };
    const Case cases[] = {
        {WS_CHILD, 0, 200, 100},
        {WS_CHILD | WS_BORDER, 0, 198, 98},
        {WS_CHILD | WS_DLGFRAME, 0, 194, 94},
        {WS_CHILD, WS_EX_CLIENTEDGE, 196, 96},
        {WS_CHILD | WS_VSCROLL, 0, 183, 100},
    };
    for (const Case& c : cases) {
        HWND child = CreateWindowEx(c.exStyle, "RecordClass", "", c.style | WS_VISIBLE, 20, 140,
                                    200, 100, top, (HMENU)1, nullptr, nullptr);
        RECT client, outer, parent;
        GetClientRect(child, &client);
        GetWindowRect(child, &outer);
        GetWindowRect(top, &parent);
        EXPECT_EQ(client.right, c.clientWidth) << c.style;
        EXPECT_EQ(client.bottom, c.clientHeight) << c.style;
        EXPECT_EQ(outer.left - parent.left, 20);
        EXPECT_EQ(outer.top - parent.top, 140);
        EXPECT_EQ(outer.right - outer.left, 200);
        DestroyWindow(child);
    }
    MoveWindow(top, 5, 6, 640, 480, FALSE);
    RECT r;
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.top, 6);
    GetClientRect(top, &r);
    EXPECT_EQ(r.right, 640);
    EXPECT_EQ(r.bottom, 480);
    gSeen.clear();
    SetWindowPos(top, HWND_TOP, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_FALSE(gSeen.empty());
    EXPECT_EQ(gSeen.back().message, WM_SIZE);
    GetWindowRect(top, &r);
    EXPECT_EQ(r.left, 5);
    EXPECT_EQ(r.right - r.left, 300);
    DestroyWindow(top);
}

TEST(Window, TextIsUtf8AndNeverCutInsideACharacter)
{
    Register("RecordClass", RecordProc, nullptr);
    HWND w = CreateWindowEx(0, "RecordClass", "Bjørn", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                            nullptr, nullptr);
    char out[16];
    EXPECT_EQ(GetWindowText(w, out, sizeof out), 6);
    EXPECT_STREQ(out, "Bjørn");
    SetWindowText(w, "Ærø Åse");
    EXPECT_EQ(GetWindowTextLength(w), 10);
    // Four bytes of room: "Æ" (2) and "r" fit, "ø" would be cut, so it is left out.
    char small[5];
    EXPECT_EQ(GetWindowText(w, small, sizeof small), 3);
    EXPECT_STREQ(small, "Ær");
    DestroyWindow(w);
}

TEST(Window, FocusMovesWithSetFocusAndIsToldToBothWindows)
{
    Register("RecordClass", RecordProc, nullptr);
    HWND top = CreateWindowEx(0, "RecordClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    HWND a = CreateWindowEx(0, "RecordClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top,
                            (HMENU)1, nullptr, nullptr);
    HWND b = CreateWindowEx(0, "RecordClass", "", WS_CHILD | WS_VISIBLE, 60, 0, 50, 50, top,
                            (HMENU)2, nullptr, nullptr);
    Pump();
    SetFocus(a);
    EXPECT_EQ(GetFocus(), a);
    gSeen.clear();
    EXPECT_EQ(SetFocus(b), a);
    EXPECT_EQ(GetFocus(), b);
    std::vector<UINT> toA = MessagesOf(a);
    std::vector<UINT> toB = MessagesOf(b);
    EXPECT_NE(std::find(toA.begin(), toA.end(), WM_KILLFOCUS), toA.end());
    EXPECT_NE(std::find(toB.begin(), toB.end(), WM_SETFOCUS), toB.end());
    // Hiding the focus window hands the focus to its top-level window, not to a sibling
    // that could take it.
    HWND one = CreateWindowEx(0, WC_BUTTON, "1", WS_CHILD | WS_VISIBLE, 0, 60, 50, 20, top,
                              (HMENU)3, nullptr, nullptr);
    HWND two = CreateWindowEx(0, WC_BUTTON, "2", WS_CHILD | WS_VISIBLE, 60, 60, 50, 20, top,
                              (HMENU)4, nullptr, nullptr);
    SetFocus(one);
    ShowWindow(one, SW_HIDE);
    EXPECT_EQ(GetFocus(), top);
    EXPECT_NE(GetFocus(), two);
    // A disabled window keeps its own flag; enabling reports that it was disabled.
    EXPECT_FALSE(EnableWindow(a, FALSE));
    EXPECT_FALSE(IsWindowEnabled(a));
    EXPECT_TRUE(EnableWindow(a, TRUE));
    DestroyWindow(top);
}

TEST(Window, InvalidationsGatherIntoOnePaintAndEraseWithTheClassBrush)
{
    static HBRUSH green = CreateSolidBrush(RGB(0, 200, 0));
    Register("PaintClass", PaintProc, green);
    HWND w = CreateWindowEx(0, "PaintClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
    gPaintColour = RGB(255, 0, 0);
    Pump();
    EXPECT_EQ(PixelOf(w, 50, 50), RGB(0, 200, 0));
    EXPECT_EQ(PixelOf(w, 6, 6), RGB(255, 0, 0));

    // Drawing straight onto the window stays until an erasing paint lays the brush over it.
    HDC dc = GetDC(w);
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    RECT band = {40, 40, 60, 60};
    FillRect(dc, &band, blue);
    ReleaseDC(w, dc);
    EXPECT_EQ(PixelOf(w, 50, 50), RGB(0, 0, 255));

    gPaints = 0;
    InvalidateRect(w, nullptr, FALSE);
    RECT part = {0, 0, 10, 10};
    InvalidateRect(w, &part, FALSE);
    Pump();
    EXPECT_EQ(gPaints, 1);
    EXPECT_EQ(PixelOf(w, 50, 50), RGB(0, 0, 255)) << "no erase asked";

    gPaints = 0;
    InvalidateRect(w, &part, FALSE);
    InvalidateRect(w, nullptr, TRUE);
    EXPECT_EQ(gPaints, 0) << "painting waits for the loop";
    UpdateWindow(w);
    EXPECT_EQ(gPaints, 1);
    EXPECT_EQ(PixelOf(w, 50, 50), RGB(0, 200, 0));
    Pump();
    EXPECT_EQ(gPaints, 1) << "UpdateWindow validated";

    // A new class brush is what the next erase uses, for every window of the class.
    static HBRUSH grey = CreateSolidBrush(RGB(230, 230, 230));
    EXPECT_EQ((HBRUSH)SetClassLongPtr(w, GCLP_HBRBACKGROUND, (LONG_PTR)grey), green);
    InvalidateRect(w, nullptr, TRUE);
    UpdateWindow(w);
    EXPECT_EQ(PixelOf(w, 50, 50), RGB(230, 230, 230));
    SetClassLongPtr(w, GCLP_HBRBACKGROUND, (LONG_PTR)green);
    DeleteObject(blue);
    DestroyWindow(w);
}

TEST(Window, DrawingOnAWindowDcShowsInTheWidgetAtOnce)
{
    static HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    Register("PaintClass2", DefWindowProc, white);
    HWND w = CreateWindowEx(0, "PaintClass2", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr,
                            nullptr, nullptr, nullptr);
    Pump();
    HDC dc = GetDC(w);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r = {10, 10, 20, 20};
    FillRect(dc, &r, red);
    ReleaseDC(w, dc);
    DeleteObject(red);
    QWidget* widget = LiveWindow(w)->widget;
    QImage shown = widget->grab().toImage();
    EXPECT_EQ(shown.pixelColor(15, 15), QColor(255, 0, 0));
    EXPECT_EQ(shown.pixelColor(25, 25), QColor(255, 255, 255));
    DestroyWindow(w);
}

// A window resized while a device context is open on it: the context goes on drawing
// into the new client image, never into the freed one.
TEST(Window, ADeviceContextOpenAcrossAResizeDrawsIntoTheNewImage)
{
    static HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    Register("PaintClass2", DefWindowProc, white);
    HWND w = CreateWindowEx(0, "PaintClass2", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr,
                            nullptr, nullptr, nullptr);
    Pump();
    HDC dc = GetDC(w);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT before = {5, 5, 10, 10};
    FillRect(dc, &before, red);
    MoveWindow(w, 0, 0, 120, 80, TRUE);
    RECT after = {90, 60, 100, 70};
    FillRect(dc, &after, red);
    ReleaseDC(w, dc);
    DeleteObject(red);
    EXPECT_EQ(PixelOf(w, 7, 7), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(w, 95, 65), RGB(255, 0, 0));
    DestroyWindow(w);
}

// A child made without WS_VISIBLE stays hidden when its parent is shown later, and
// shows with ShowWindow.
TEST(Window, AChildMadeHiddenStaysHiddenWhenItsParentShows)
{
    Register("PaintClass2", DefWindowProc, nullptr);
    HWND parent = CreateWindowEx(0, "PaintClass2", "", WS_POPUP, 0, 0, 60, 40, nullptr, nullptr,
                                 nullptr, nullptr);
    HWND child = CreateWindowEx(0, "PaintClass2", "", WS_CHILD, 0, 0, 10, 10, parent,
                                (HMENU)(intptr_t)7, nullptr, nullptr);
    ShowWindow(parent, SW_SHOW);
    Pump();
    EXPECT_FALSE(LiveWindow(child)->widget->isVisible());
    EXPECT_FALSE(IsWindowVisible(child));
    ShowWindow(child, SW_SHOW);
    Pump();
    EXPECT_TRUE(LiveWindow(child)->widget->isVisible());
    DestroyWindow(parent);
}

TEST(Window, MakingAWindowTopmostKeepsItShownWithItsFocus)
{
    Register("RecordClass", RecordProc, nullptr);
    HWND top = CreateWindowEx(0, "RecordClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    HWND child = CreateWindowEx(0, "RecordClass", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top,
                                (HMENU)1, nullptr, nullptr);
    SetFocus(child);
    SetWindowPos(top, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    EXPECT_TRUE(GetWindowLongPtr(top, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(LiveWindow(top)->widget->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(LiveWindow(top)->widget->isVisible());
    EXPECT_EQ(GetFocus(), child);
    EXPECT_EQ(GetActiveWindow(), top);
    DestroyWindow(top);
}

TEST(Window, ClicksArriveInClientPixelsAndADoubleClickIsTwoPresses)
{
    Register("RecordClass", RecordProc, nullptr);
    HWND top = CreateWindowEx(0, "RecordClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                              nullptr, nullptr, nullptr);
    HWND framed = CreateWindowEx(0, "RecordClass", "", WS_CHILD | WS_VISIBLE | WS_DLGFRAME, 20, 20,
                                 200, 100, top, (HMENU)1, nullptr, nullptr);
    gSeen.clear();
    // The frame is 3 pixels wide: widget point (13, 23) is client point (10, 20).
    // A double click as the toolkit delivers it: press, release, double click, release.
    QTest::mouseClick(LiveWindow(framed)->widget, Qt::LeftButton, Qt::NoModifier, QPoint(13, 23));
    QTest::mouseDClick(LiveWindow(framed)->widget, Qt::LeftButton, Qt::NoModifier, QPoint(13, 23));
    QTest::mouseRelease(LiveWindow(framed)->widget, Qt::LeftButton, Qt::NoModifier, QPoint(13, 23));
    std::vector<Seen> downs;
    for (const Seen& s : gSeen) {
        if (s.message == WM_LBUTTONDOWN) {
            downs.push_back(s);
        }
    }
    // Without CS_DBLCLKS the second press is a press again.
    ASSERT_EQ(downs.size(), 2u);
    for (const Seen& d : downs) {
        EXPECT_EQ(GET_X_LPARAM(d.lParam), 10);
        EXPECT_EQ(GET_Y_LPARAM(d.lParam), 20);
        EXPECT_TRUE(d.wParam & MK_LBUTTON);
    }
    EXPECT_EQ(MessagesOf(framed).back(), WM_LBUTTONUP);
    DestroyWindow(top);
}

namespace
{

// Fills the whole client area, whatever is invalid.
LRESULT FillAllProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH brush = CreateSolidBrush(gPaintColour);
        RECT all = {0, 0, 100, 100};
        FillRect(dc, &all, brush);
        DeleteObject(brush);
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

TEST(Window, PaintingChangesOnlyTheInvalidArea)
{
    static HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    Register("FillAllClass", FillAllProc, white);
    HWND w = CreateWindowEx(0, "FillAllClass", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                            nullptr, nullptr, nullptr);
    gPaintColour = RGB(0, 0, 255);
    UpdateWindow(w);
    EXPECT_EQ(PixelOf(w, 50, 50), RGB(0, 0, 255)) << "all of a new window is invalid";
    gPaintColour = RGB(255, 0, 0);
    RECT band = {0, 80, 100, 90};
    InvalidateRect(w, &band, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(PixelOf(w, 50, 85), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(w, 50, 79), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(w, 50, 90), RGB(0, 0, 255));
    // Two bands apart: what lies between them stays as it was.
    gPaintColour = RGB(0, 255, 0);
    RECT upper = {0, 10, 100, 20}, lower = {0, 60, 100, 70};
    InvalidateRect(w, &upper, FALSE);
    InvalidateRect(w, &lower, FALSE);
    UpdateWindow(w);
    EXPECT_EQ(PixelOf(w, 50, 15), RGB(0, 255, 0));
    EXPECT_EQ(PixelOf(w, 50, 65), RGB(0, 255, 0));
    EXPECT_EQ(PixelOf(w, 50, 40), RGB(0, 0, 255));
    EXPECT_EQ(PixelOf(w, 50, 85), RGB(255, 0, 0));
    DestroyWindow(w);
}

// A destroyed window's handle is refused at once, by every call, and stays refused when a
// new window takes its slot; its record goes once the message loop runs. A window device
// context left open across the destruction and the widget's deferred deletion draws
// nothing and is released safely.
TEST(Window, ADestroyedWindowsHandleIsRefusedAndItsSlotReusedSafely)
{
    static HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    Register("PaintClass2", DefWindowProc, white);
    HWND top = CreateWindowEx(0, "PaintClass2", "a title", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480,
                              nullptr, nullptr, nullptr, nullptr);
    HWND child = CreateWindowEx(0, "PaintClass2", "child", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200,
                                top, (HMENU)5, nullptr, nullptr);
    Pump();
    ASSERT_EQ(LiveWindow(top)->children.size(), 1u);
    HDC open = GetDC(child);
    ASSERT_TRUE(DestroyWindow(top));
    for (HWND h : {top, child}) {
        EXPECT_FALSE(IsWindow(h));
        EXPECT_EQ(LiveWindow(h), nullptr);
        EXPECT_FALSE(DestroyWindow(h));
        EXPECT_FALSE(SetWindowText(h, "x"));
        EXPECT_EQ(GetWindowTextLength(h), 0);
        EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 0);
        EXPECT_EQ(GetParent(h), nullptr);
    }
    // The widgets and records go in the event loop; the open device context outlives them.
    Pump();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT r = {0, 0, 10, 10};
    FillRect(open, &r, red);
    EXPECT_EQ(GetPixel(open, 1, 1), CLR_INVALID);
    ReleaseDC(child, open);
    DeleteObject(red);
    // New windows take the freed slots under new generations: the old handles name none.
    HWND next = CreateWindowEx(0, "PaintClass2", "next", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr,
                               nullptr, nullptr);
    HWND nextChild = CreateWindowEx(0, "PaintClass2", "n", WS_CHILD, 0, 0, 10, 10, next, (HMENU)6,
                                    nullptr, nullptr);
    ASSERT_NE(next, nullptr);
    for (HWND h : {next, nextChild}) {
        EXPECT_NE(h, top);
        EXPECT_NE(h, child);
    }
    EXPECT_FALSE(IsWindow(top));
    EXPECT_FALSE(IsWindow(child));
    EXPECT_EQ(GetWindowTextLength(next), 4);
    DestroyWindow(next);
    Pump();
}

// Scrolling and erasing a window while a device context is open and has drawn on it: the
// pixels move and the class brush is laid, and the context goes on drawing after that.
TEST(Window, ScrollingUnderAnOpenDeviceContextMovesThePixels)
{
    static HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    Register("PaintClass2", DefWindowProc, white);
    HWND w = CreateWindowEx(0, "PaintClass2", "", WS_POPUP | WS_VISIBLE, 0, 0, 60, 40, nullptr,
                            nullptr, nullptr, nullptr);
    Pump();
    UpdateWindow(w);
    HDC dc = GetDC(w);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT band = {0, 0, 60, 2};
    FillRect(dc, &band, red);
    ASSERT_TRUE(ScrollWindow(w, 0, 10, nullptr, nullptr));
    EXPECT_EQ(GetPixel(dc, 30, 11), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 30, 12), RGB(255, 255, 255));
    // The band the move uncovered is erased by the next paint, the context still open.
    UpdateWindow(w);
    EXPECT_EQ(GetPixel(dc, 30, 1), RGB(255, 255, 255));
    RECT dot = {5, 30, 6, 31};
    FillRect(dc, &dot, red);
    ReleaseDC(w, dc);
    DeleteObject(red);
    EXPECT_EQ(PixelOf(w, 5, 30), RGB(255, 0, 0));
    EXPECT_EQ(PixelOf(w, 30, 11), RGB(255, 0, 0));
    DestroyWindow(w);
}

namespace
{

// Paints client line k (12 pixels each) in a colour of its own for page line k + gFirstLine,
// as a scrolling page does.
int gFirstLine = 0;
RECT gLastPaint = {0, 0, 0, 0};

COLORREF LineColour(int line)
{
    return RGB((line * 37) % 256, (line * 91) % 256, 100);
}

LRESULT LinesProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        gLastPaint = ps.rcPaint;
        RECT client;
        GetClientRect(hwnd, &client);
        for (int k = 0; k * 12 < client.bottom; k++) {
            HBRUSH brush = CreateSolidBrush(LineColour(k + gFirstLine));
            RECT r = {0, k * 12, client.right, k * 12 + 12};
            FillRect(dc, &r, brush);
            DeleteObject(brush);
        }
        EndPaint(hwnd, &ps);
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Counts the paints a widget receives.
class PaintCounter : public QObject
{
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
        }
        return false;
    }
};

// What the screen shows of a window: its top-level window's picture, read back from the
// toolkit's own copy of it.
QImage ShownOnScreen(HWND hwnd)
{
    QWidget* top = LiveWindow(hwnd)->widget->window();
    QImage all = top->screen()->grabWindow(top->winId()).toImage();
    QPoint at = LiveWindow(hwnd)->widget->mapTo(top, QPoint(0, 0));
    return all.copy(QRect(at, LiveWindow(hwnd)->widget->size()))
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

// The screen shows the client image as painting and scrolling leave it, inside an intact
// frame; a repaint of the client area leaves the scroll bar alone, and a scroll step
// paints only the band it uncovers.
TEST(Window, TheScreenShowsTheImageAfterRepaintsAndScrollSteps)
{
    static HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    Register("LinesClass", LinesProc, white);
    Register("PaintClass2", DefWindowProc, white);
    HWND top = CreateWindowEx(0, "PaintClass2", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 260, nullptr,
                              nullptr, nullptr, nullptr);
    HWND view =
        CreateWindowEx(0, "LinesClass", "", WS_CHILD | WS_VISIBLE | WS_DLGFRAME | WS_VSCROLL, 20,
                       30, 200, 186, top, nullptr, nullptr, nullptr);
    gFirstLine = 0;
    Pump();
    PaintCounter barPaints;
    LiveWindow(view)->vbar->installEventFilter(&barPaints);

    auto expectShownAsImage = [&](const char* after) {
        const QImage shown = ShownOnScreen(view);
        const QPoint origin = ClientOrigin(LiveWindow(view));
        int wrong = 0;
        for (int y = 0; y < LiveWindow(view)->surface.height(); y++) {
            for (int x = 0; x < LiveWindow(view)->surface.width(); x++) {
                wrong +=
                    shown.pixel(origin + QPoint(x, y)) != LiveWindow(view)->surface.pixel(x, y);
            }
        }
        EXPECT_EQ(wrong, 0) << after;
        EXPECT_EQ(shown.pixelColor(0, 0), QColor(64, 64, 64)) << after;
        EXPECT_EQ(shown.pixelColor(1, 100), QColor(212, 208, 200)) << after;
    };
    expectShownAsImage("the first paint");
    EXPECT_EQ(PixelOf(view, 5, 30), LineColour(2));

    barPaints.paints = 0;
    gFirstLine = 3;
    InvalidateRect(view, nullptr, TRUE);
    UpdateWindow(view);
    Pump();
    expectShownAsImage("a repaint");
    EXPECT_EQ(barPaints.paints, 0) << "the bar did not change";

    // Down one line and two lines up again; the band each step uncovers is all it paints.
    const struct {
        int lines, bandTop, bandBottom;
    } steps[] = {{1, 168, 180}, {-2, 0, 24}};
    for (const auto& step : steps) {
        gFirstLine += step.lines;
        ScrollWindow(view, 0, -12 * step.lines, nullptr, nullptr);
        UpdateWindow(view);
        Pump();
        EXPECT_EQ(gLastPaint.top, step.bandTop);
        EXPECT_EQ(gLastPaint.bottom, step.bandBottom);
        expectShownAsImage("a scroll step");
        for (int k = 0; k < 15; k++) {
            EXPECT_EQ(PixelOf(view, 90, k * 12 + 6), LineColour(k + gFirstLine)) << k;
        }
    }
    DestroyWindow(top);
}
