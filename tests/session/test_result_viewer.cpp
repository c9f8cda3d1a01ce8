// The result viewer inside the session dialog (mode 5, a stored result): scrolling by
// keys, wheel and thumb with its clamping, the report change that starts at the top, the
// pixels of the scrolled page against the same page drawn off screen, and the dialog's
// painting around the viewer.
#include <QTest>

#include <string>
#include <vector>

#include "instrument/scoring.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "reports/viewer.h"
#include "resources/ids_module.h"
#include "resources/metrics.h"
#include "session/context.h"
#include "session/session.h"
#include "test_session_driver.h"

namespace
{

// Reads the position from the scroll bar itself, not from gViewer, so a test can catch the bar and
// the viewer disagreeing.
int BarPosition(HWND viewer)
{
    // GetScrollInfo requires cbSize to be set and fills just what the mask asks for; with SIF_POS
    // that is nPos.
    SCROLLINFO info = {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, 0, 0};
    GetScrollInfo(viewer, SB_VERT, &info);
    return info.nPos;
}

class ResultViewer : public SessionTest
{
};

// Builds a 91-character answer string with the same answer for items 1 to 90. Index 0 belongs to
// no item, so it is set apart from the fill.
std::string Answers(char fill)
{
    std::string answers(91, fill);
    answers[0] = '0';
    return answers;
}

void ChooseReport(HWND top, int index)
{
    // By the Win32 convention CB_SETCURSEL changes the selection without notifying the parent, so
    // the CBN_SELENDOK a user's choice would cause is sent by hand. Without it the dialog would
    // not hear of the new report.
    HWND combo = GetDlgItem(top, kIdReportCombo);
    SendMessage(combo, CB_SETCURSEL, (WPARAM)index, 0);
    SendMessage(top, WM_COMMAND, MAKEWPARAM(kIdReportCombo, CBN_SELENDOK), (LPARAM)combo);
}

void Wheel(HWND viewer, int delta)
{
    // The wheel delta travels as a signed 16-bit value in the high word: -120 becomes 0xFF88. The
    // zero low word means no key or button is held.
    SendMessage(viewer, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)(int16_t)delta), 0);
}

// The number of sampled pixels of the viewer's client area that differ from the page
// drawn at `position` on a white memory surface of the same size.
int DifferingPixels(HWND viewer, int position)
{
    RECT client = {};
    GetClientRect(viewer, &client);
    HDC screen = CreateScreenDC();
    int differing = 0;
    {
        // The inner block ends the memory DC and its selections before the screen DC they were
        // made from is deleted.
        ScopedMemoryDC memory(screen);
        ScopedSelectObject bitmap(
            memory.dc, CreateCompatibleBitmap(screen, client.right, client.bottom), true);
        {
            // With the null pen a rectangle comes out one pixel short on the right and bottom,
            // hence the + 1 on both sides below. This brush and pen are deselected again before
            // the page is drawn.
            ScopedSelectObject brush(memory.dc, GetStockObject(WHITE_BRUSH));
            ScopedSelectObject pen(memory.dc, GetStockObject(NULL_PEN));
            Rectangle(memory.dc, 0, 0, client.right + 1, client.bottom + 1);
        }
        SetBkMode(memory.dc, TRANSPARENT);
        // The page is whichever report the viewer shows at this moment, so the call belongs inside
        // a running session step, after the report has been chosen.
        DrawViewerPage(memory.dc, gViewer.ViewerPage, position);
        HDC window = GetDC(viewer);
        // Every second row and every third column is compared, about a sixth of the area: a 300 by
        // 200 client gives 100 × 100 samples.
        for (int y = 0; y < client.bottom; y += 2) {
            for (int x = 0; x < client.right; x += 3) {
                differing += GetPixel(window, x, y) != GetPixel(memory.dc, x, y) ? 1 : 0;
            }
        }
        ReleaseDC(viewer, window);
    }
    DeleteDC(screen);
    return differing;
}

// Every step of a long page, in order, with the position it must leave; L is the page's
// length. Keys go to the viewer, which has the focus after a click into it.
TEST_F(ResultViewer, ScrollStepsClampToThePage)
{
    int id = StoreResult(Answers('2').c_str());
    struct Step {
        const char* name;
        std::function<void(HWND viewer)> act;
        int fromEnd; // -1: `position` is absolute; else the position is L - 30 - fromEnd
        int position;
    };
    // qtKey is captured by value because the returned function runs long after this call has
    // ended.
    auto key = [](int qtKey) { return [qtKey](HWND viewer) { TypeKey(viewer, qtKey); }; };
    // Each entry starts where the one before it stopped, so inserting or moving one changes the
    // positions expected after it. A line is 1, a wheel message 5 whatever its size, and a page
    // 32: 1 + 5 = 6, 6 + 32 = 38, then 240 of wheel gives 33 and Page Up 1.
    const std::vector<Step> steps = {
        {"Up at the top", key(Qt::Key_Up), -1, 0},
        {"Page Up at the top", key(Qt::Key_PageUp), -1, 0},
        {"Home at the top", key(Qt::Key_Home), -1, 0},
        {"wheel up at the top", [](HWND v) { Wheel(v, 120); }, -1, 0},
        {"Down", key(Qt::Key_Down), -1, 1},
        {"wheel down", [](HWND v) { Wheel(v, -120); }, -1, 6},
        {"zero wheel", [](HWND v) { Wheel(v, 0); }, -1, 6},
        {"Page Down", key(Qt::Key_PageDown), -1, 38},
        {"Left", key(Qt::Key_Left), -1, 38},
        {"Right", key(Qt::Key_Right), -1, 38},
        {"wheel up", [](HWND v) { Wheel(v, 240); }, -1, 33},
        {"Page Up", key(Qt::Key_PageUp), -1, 1},
        {"End", key(Qt::Key_End), 0, 0},
        {"Down at the end", key(Qt::Key_Down), 0, 0},
        {"Page Down at the end", key(Qt::Key_PageDown), 0, 0},
        {"End at the end", key(Qt::Key_End), 0, 0},
        {"wheel down at the end", [](HWND v) { Wheel(v, -120); }, 0, 0},
        {"Up from the end", key(Qt::Key_Up), 1, 0},
        {"thumb to 10 before the end",
         [](HWND v) {
             // The length is read when the step runs, since the table is built before the dialog
             // exists. L - 40 is 10 short of the last position, L - 30, so the Page Down that
             // follows must clamp.
             SendMessage(v, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, (WORD)(gViewer.length - 40)),
                         0);
         },
         10, 0},
        {"Page Down near the end", key(Qt::Key_PageDown), 0, 0},
        {"Home", key(Qt::Key_Home), -1, 0},
    };
    struct Seen {
        int position, barPosition, differing;
    };
    // Readings are collected while the dialog runs and judged after it has closed.
    std::vector<Seen> seen;
    int length = 0;
    SCROLLINFO bar = {sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    std::vector<SessionStep> session = {
        [](HWND top) { ChooseReport(top, 1); },
        [&](HWND top) {
            HWND viewer = GetDlgItem(top, kIdViewer);
            ClickAt(viewer, 300, 100);
            length = gViewer.length;
            GetScrollInfo(viewer, SB_VERT, &bar);
        },
    };
    // Each entry becomes two session steps, one that acts and one that reads. The first keeps a
    // reference into `steps`, which must therefore stay unchanged until RunZorb returns.
    for (const Step& step : steps) {
        session.push_back([&step](HWND top) { step.act(GetDlgItem(top, kIdViewer)); });
        session.push_back([&](HWND top) {
            HWND viewer = GetDlgItem(top, kIdViewer);
            seen.push_back(
                {gViewer.position, BarPosition(viewer), DifferingPixels(viewer, gViewer.position)});
        });
    }
    session.push_back([](HWND top) { EndDialog(top, 1); });
    EXPECT_EQ(RunZorb(5, id, session), 1);

    // A shorter page would clamp the absolute positions too: with L = 60 the last position is 30
    // and Page Down could never reach 38.
    ASSERT_GT(length, 100) << "the answers within each scale run over many screens";
    EXPECT_EQ(bar.nMin, 0);
    EXPECT_EQ(bar.nMax, length - 1);
    EXPECT_EQ(bar.nPage, 30u);
    ASSERT_EQ(seen.size(), steps.size());
    for (size_t i = 0; i < steps.size(); i++) {
        const Step& step = steps[i];
        // With L = 200, End expects 170, Up from the end 169 and the thumb step 160.
        const int want = step.fromEnd < 0 ? step.position : length - 30 - step.fromEnd;
        EXPECT_EQ(seen[i].position, want) << step.name;
        EXPECT_EQ(seen[i].barPosition, want) << step.name;
        EXPECT_EQ(seen[i].differing, 0)
            << step.name << ": the viewer is not the page at its position";
    }
}

// A page of 30 lines or fewer does not scroll at all; a new report starts at its top.
TEST_F(ResultViewer, ShortPageAndReportChange)
{
    int id = StoreResult(Answers('1').c_str());
    int frequencyLength = 0;
    std::vector<int> positions;
    // Starting at -1 keeps a step that never ran from passing as position 0.
    int afterChange = -1, barAfterChange = -1, lengthAfterChange = -1;
    RunZorb(5, id,
            {
                [](HWND top) { ChooseReport(top, 3); },
                [&](HWND top) {
                    HWND viewer = GetDlgItem(top, kIdViewer);
                    frequencyLength = gViewer.length;
                    ClickAt(viewer, 300, 100);
                    for (int qtKey : {Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End}) {
                        TypeKey(viewer, qtKey);
                        positions.push_back(gViewer.position);
                    }
                    // The wheel and SB_BOTTOM share one reading, the fourth of the zeros expected
                    // below.
                    Wheel(viewer, -120);
                    SendMessage(viewer, WM_VSCROLL, MAKEWPARAM(SB_BOTTOM, 0), 0);
                    positions.push_back(gViewer.position);
                },
                [](HWND top) { ChooseReport(top, 1); },
                [](HWND top) {
                    // Scrolls report 1 away from the top first; otherwise a position of 0 after
                    // the change would show nothing.
                    SendMessage(GetDlgItem(top, kIdViewer), WM_VSCROLL,
                                MAKEWPARAM(SB_THUMBPOSITION, 50), 0);
                },
                [](HWND top) { ChooseReport(top, 2); },
                [&](HWND top) {
                    afterChange = gViewer.position;
                    barAfterChange = BarPosition(GetDlgItem(top, kIdViewer));
                    lengthAfterChange = gViewer.length;
                },
                [](HWND top) { EndDialog(top, 1); },
            });
    EXPECT_GT(frequencyLength, 0);
    EXPECT_LE(frequencyLength, 30);
    EXPECT_EQ(positions, (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(afterChange, 0);
    EXPECT_EQ(barAfterChange, 0);
    EXPECT_GT(lengthAfterChange, 0) << "the critical-items page reported its length";
}

// The profile in the viewer: markers at (120 + 43k, 140 + (90 − T) × 4) of the viewer,
// the field and the band; around the viewer the dialog's bands, strip and header.
TEST_F(ResultViewer, ProfileAndDialogAroundIt)
{
    int id = StoreResult(Answers('1').c_str());
    ScoreSet scores = {};
    std::vector<COLORREF> markers;
    COLORREF field = 0, band = 0, above = 0, white = 0, beige = 0, strip = 0;
    int split = 0;
    RunZorb(5, id,
            {
                [&](HWND top) {
                    scores = gScoreSet;
                    HWND viewer = GetDlgItem(top, kIdViewer);
                    // Maps the twelve columns to score indexes, leaving out 10: column 9 reads
                    // m[9], but column 10 reads m[11].
                    const int measures[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};
                    for (int k = 1; k <= 12; k++) {
                        const int t = scores.m[measures[k - 1]].t;
                        // A column without a T score counts as black, which keeps `markers` in
                        // step with the column numbers. For column 1 with T = 50 the sampled pixel
                        // is (165, 297), slightly right of and above the marker's point at (163,
                        // 300).
                        markers.push_back(
                            t == 0 ? kColourBlack
                                   : PixelAt(viewer, 120 + 43 * k + 2, 140 + (90 - t) * 4 - 3));
                    }
                    // x = 300 falls between the markers of column 4 (292) and column 5 (335), so
                    // neither sample hits one.
                    field = PixelAt(viewer, 300, 142);
                    band = PixelAt(viewer, 300, 265);
                    RECT client = {};
                    GetClientRect(top, &client);
                    // The lower band is measured from the client's bottom edge; the three samples
                    // around the split cross from light blue through a thin white line into beige.
                    split = client.bottom - 80;
                    above = PixelAt(top, 5, split - 1);
                    white = PixelAt(top, 5, split + 2);
                    beige = PixelAt(top, 5, split + 6);
                    strip = PixelAt(top, 200, 10);
                },
                [](HWND top) { EndDialog(top, 1); },
            });
    // Columns with T = 0 pass the marker check unseen, so this makes sure that at least the first
    // was really sampled.
    EXPECT_NE(scores.m[1].t, 0) << "the stored result was scored with the norms";
    for (size_t k = 0; k < markers.size(); k++) {
        EXPECT_EQ(markers[k], kColourBlack) << "column " << k + 1;
    }
    EXPECT_EQ(field, RGB(216, 216, 232));
    EXPECT_EQ(band, kColourWhite);
    EXPECT_EQ(above, kColourLightBlue);
    EXPECT_EQ(white, kColourWhite);
    EXPECT_EQ(beige, kColourBeige);
    EXPECT_EQ(strip, kColourTitle);
}

} // namespace
