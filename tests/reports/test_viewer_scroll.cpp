// The result viewer on screen after scrolling: whatever steps it took, the window shows
// exactly what a fresh paint of the whole viewer at the same position shows, its client
// image holds the same pixels, and its scroll bar looks as a whole repaint of the bar
// draws it. A step moves the image and the shown pixels, draws only the uncovered band
// and repaints only the part of the bar where the thumb was and is.
#include <QBackingStore>
#include <QCoreApplication>
#include <QImage>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/window_internal.h"
#include "report_surface.h"
#include "reports/viewer.h"

namespace
{

constexpr int kWidth = 760, kHeight = 550;

void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The pixels the screen's buffer holds for `widget` (its whole rectangle, frame and bar
// included); a null image when the platform's buffer is not an image.
QImage Shown(QWidget* widget)
{
    QBackingStore* store = widget->window()->backingStore();
    const QImage* buffer =
        store != nullptr ? dynamic_cast<const QImage*>(store->paintDevice()) : nullptr;
    if (buffer == nullptr) {
        return QImage();
    }
    // The buffer holds device pixels.
    const qreal ratio = buffer->devicePixelRatio();
    const QRect at(widget->mapTo(widget->window(), QPoint(0, 0)) * ratio, widget->size() * ratio);
    return buffer->copy(at);
}

// A shown viewer of the benchmark's size inside a top-level window of its own.
class ViewerScroll : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        for (const char* name : {"DoViewResult", "ViewerTestHost"}) {
            WNDCLASS wc = {};
            wc.lpfnWndProc =
                std::string(name) == "DoViewResult" ? ViewResultWndProc : DefWindowProc;
            wc.hbrBackground = GetStockObject(WHITE_BRUSH);
            wc.lpszClassName = name;
            RegisterClass(&wc);
        }
    }

    void SetUp() override
    {
        host_ = CreateWindowEx(0, "ViewerTestHost", "", WS_POPUP | WS_VISIBLE, 0, 0, 800, 700,
                               nullptr, nullptr, nullptr, nullptr);
        viewer_ =
            CreateWindowEx(0, "DoViewResult", "", WS_CHILD | WS_VISIBLE | WS_DLGFRAME | WS_VSCROLL,
                           20, 140, kWidth, kHeight, host_, nullptr, nullptr, nullptr);
        OpenViewer(viewer_);
        Settle();
    }

    void TearDown() override
    {
        DestroyWindow(host_);
        Settle();
    }

    void Show(int page)
    {
        ChangeViewerPage(viewer_, page);
        InvalidateRect(viewer_, nullptr, TRUE);
        UpdateWindow(viewer_);
        Settle();
    }

    void Step(WORD request)
    {
        SendMessage(viewer_, WM_VSCROLL, MAKEWPARAM(request, 0), 0);
        Settle();
    }

    // The viewer as shown and its client image, then both again after a paint of the
    // whole client area and a repaint of the whole bar.
    void ExpectSameAsFreshPaint(const char* name)
    {
        Window* w = LiveWindow(viewer_);
        ASSERT_NE(w, nullptr);
        const QImage shown = Shown(w->widget);
        ASSERT_FALSE(shown.isNull()) << "the screen's buffer is not an image";
        const QImage surface = w->surface.copy();
        InvalidateRect(viewer_, nullptr, TRUE);
        UpdateWindow(viewer_);
        w->vbar->update();
        Settle();
        EXPECT_TRUE(surface == w->surface) << name << ": the client image";
        const QImage fresh = Shown(w->widget);
        if (shown != fresh) {
            // Where they differ tells the band drawing from the bar's repaint.
            QRect differing;
            for (int y = 0; y < shown.height(); y++) {
                for (int x = 0; x < shown.width(); x++) {
                    if (shown.pixel(x, y) != fresh.pixel(x, y)) {
                        differing |= QRect(x, y, 1, 1);
                    }
                }
            }
            ADD_FAILURE() << name << ": the shown viewer differs from a fresh paint in columns "
                          << differing.left() << " to " << differing.right() << ", rows "
                          << differing.top() << " to " << differing.bottom();
        }
    }

    HWND host_ = nullptr;
    HWND viewer_ = nullptr;
};

// Sequences of steps from the middle of a long page, from its top and to its end, on
// the answers within each scale (2) and the critical items (3, every item answered 3).
TEST_F(ViewerScroll, AnyStepsShowWhatAFreshPaintShows)
{
    struct Case {
        const char* name;
        int page;
        int start; // thumb position first
        std::vector<WORD> steps;
    };
    const std::vector<WORD> tenDown(10, SB_LINEDOWN);
    std::vector<WORD> downAndUp = tenDown;
    downAndUp.insert(downAndUp.end(), 7, SB_LINEUP);
    std::vector<WORD> inTurn;
    for (int i = 0; i < 9; i++) {
        inTurn.push_back(i % 2 == 0 ? SB_LINEDOWN : SB_LINEUP);
    }
    const Case cases[] = {
        {"ten lines down", 2, 100, tenDown},
        {"ten down, seven up", 2, 100, downAndUp},
        {"down and up in turn", 2, 100, inTurn},
        {"page down, lines up", 2, 100, {SB_PAGEDOWN, SB_LINEUP, SB_LINEUP, SB_LINEUP}},
        {"wheel", 2, 100, {kViewerWheelDown, kViewerWheelDown, kViewerWheelUp}},
        {"off the top and back",
         2,
         0,
         {SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP, SB_LINEUP, SB_LINEDOWN}},
        {"to the end and up", 2, 100, {SB_BOTTOM, SB_LINEDOWN, SB_LINEUP, SB_LINEUP}},
        {"critical items", 3, 5, {SB_LINEDOWN, SB_LINEDOWN, SB_LINEUP, SB_PAGEDOWN}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetResult(AnswersOf(c.page == 3 ? '3' : '2'), 1);
        Show(c.page);
        ASSERT_GT(gViewer.length, c.start + 60) << "the page runs over several screens";
        SendMessage(viewer_, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, c.start), 0);
        Settle();
        for (WORD request : c.steps) {
            Step(request);
        }
        EXPECT_NE(gViewer.position, c.start) << "the steps moved the page";
        ExpectSameAsFreshPaint(c.name);
    }
}

} // namespace
