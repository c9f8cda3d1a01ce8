// The frames of the session's full pages: the filled rectangles behind each page and the
// title strip over them, one table row per page.
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "session/draw_shared.h"
#include "session/session.h"

namespace
{

struct FrameFill {
    int left, top, right, bottom;
    COLORREF colour;
};

// The instruction and finished pages differ in the panel's bottom row (520 and 521).
const FrameFill kInstructionFills[] = {
    {0, 0, kClientWidth, kClientHeight, kColourBeige},
    {15, 35, 785, 526, kColourWhite},
    {20, 40, 780, 520, kColourLightBlue},
};
const FrameFill kItemPageFills[] = {
    {0, 0, kClientWidth, kClientHeight, kColourBeige},
    {7, 25, 792, 579, kColourWhite},
    {11, 30, 788, 574, kColourGrey},
    {11, 210, 788, 390, kColourLightBlue}, // the current item's band
    {11, 209, 788, 212, kColourBlack},
    {11, 389, 788, 392, kColourBlack},
};
const FrameFill kManualEntryFills[] = {
    {0, 0, kClientWidth, kClientHeight, kColourBeige},
    {15, 35, 785, 526, kColourWhite},
};
const FrameFill kFinishedFills[] = {
    {0, 0, kClientWidth, kClientHeight, kColourBeige},
    {15, 35, 785, 526, kColourWhite},
    {20, 40, 780, 521, kColourLightBlue},
};

struct FrameVariant {
    int outlined; // the rectangles and the title strip with a black pen, else with none
    const FrameFill* fills;
    int count;
};

template <int N>
constexpr FrameVariant Frame(int outlined, const FrameFill (&fills)[N])
{
    return FrameVariant{outlined, fills, N};
}

// Indexed by SessionFrame.
const FrameVariant kFrames[] = {
    Frame(0, kInstructionFills),
    Frame(0, kItemPageFills),
    Frame(1, kManualEntryFills),
    Frame(0, kFinishedFills),
};

} // namespace

void CopySessionPageFrame(HDC window, SessionFrame frame)
{
    ScopedMemoryDC memory(window);
    ScopedSelectObject bitmap(memory.dc,
                              CreateCompatibleBitmap(window, kClientWidth, kClientHeight), true);
    DrawSessionPageFrame(memory.dc, frame);
    CopyPageToWindow(window, memory.dc);
}

void DrawSessionPageFrame(HDC dc, SessionFrame frame)
{
    const FrameVariant& v = kFrames[frame];
    ScopedSelectObject pen(dc, GetStockObject(v.outlined ? BLACK_PEN : NULL_PEN));
    for (int i = 0; i < v.count; i++) {
        const FrameFill& f = v.fills[i];
        ScopedSelectObject brush(dc, CreateSolidBrush(f.colour), true);
        Rectangle(dc, f.left, f.top, f.right, f.bottom);
    }
    DrawTitleStrip(dc);
}
