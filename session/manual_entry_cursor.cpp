// The entry grid's cursor: two 8-bit work bitmaps with the session colours, one that
// captures an item's boxes and one that receives them recoloured.
#include <cstring>

#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "session/draw_shared.h"
#include "session/manual_entry.h"
#include "session/session.h"

// The pixel inside the first box that shows its background.
constexpr int kReferenceX = 3;
constexpr int kReferenceY = 14;

// One work bitmap selected into its own memory device context.
struct WorkBitmap {
    HDC dc;
    HBITMAP bitmap;
    HGDIOBJ previous;
};

// The two work bitmaps: `capture` holds the area as it was on the device, `result` the
// same pixels with the background recoloured.
struct EntryCursorState {
    WorkBitmap result;
    WorkBitmap capture;
};
static EntryCursorState gCursor;

static void ReleaseWorkBitmap(WorkBitmap* work)
{
    if (work->dc != nullptr) {
        if (work->previous != nullptr) {
            SelectObject(work->dc, work->previous);
        }
        DeleteDC(work->dc);
    }
    if (work->bitmap != nullptr) {
        DeleteObject(work->bitmap);
    }
    *work = WorkBitmap{};
}

// Makes one work bitmap of the session colours. 1, or 0 with nothing left behind.
static int MakeWorkBitmap(const BITMAPINFO* info, WorkBitmap* work)
{
    *work = WorkBitmap{};
    work->dc = CreateCompatibleDC(nullptr);
    work->bitmap = CreateDIBSection(work->dc, info, DIB_RGB_COLORS);
    if (work->dc == nullptr || work->bitmap == nullptr) {
        ReleaseWorkBitmap(work);
        return 0;
    }
    work->previous = SelectObject(work->dc, work->bitmap);
    return 1;
}

int CreateEntryBitmaps()
{
    ReleaseEntryBitmaps();
    BITMAPINFO info;
    std::memset(&info, 0, sizeof info);
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = kEntryRowWidth;
    info.bmiHeader.biHeight = -kEntryRowHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 8;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biClrUsed = 256;
    PALETTEENTRY entries[256] = {};
    GetPaletteEntries(gSession.palette, 0, 256, entries);
    for (int i = 0; i < 256; i++) {
        info.bmiColors[i] = RGBQUAD{entries[i].peBlue, entries[i].peGreen, entries[i].peRed, 0};
    }
    if (!MakeWorkBitmap(&info, &gCursor.result) || !MakeWorkBitmap(&info, &gCursor.capture)) {
        ReleaseEntryBitmaps();
        return 0;
    }
    return 1;
}

void ReleaseEntryBitmaps()
{
    ReleaseWorkBitmap(&gCursor.result);
    ReleaseWorkBitmap(&gCursor.capture);
}

void ShowEntryCursor(HDC dc, int x, int y, int on)
{
    HDC result = gCursor.result.dc;
    HDC capture = gCursor.capture.dc;
    if (result == nullptr || capture == nullptr) {
        return;
    }
    BitBlt(capture, 0, 0, kEntryRowWidth, kEntryRowHeight, dc, x, y, SRCCOPY);
    BitBlt(result, 0, 0, kEntryRowWidth, kEntryRowHeight, capture, 0, 0, SRCCOPY);
    // Only the boxes' background takes the cursor colour; every other pixel (frames,
    // digits, crosses, and whatever lies beside the boxes) stays as it was.
    const COLORREF reference = GetPixel(capture, kReferenceX, kReferenceY);
    if (reference == CLR_INVALID) {
        return;
    }
    RecolourBitmap(result, reference, on ? kColourCursorYellow : kColourWhite);
    BitBlt(dc, x, y, kEntryRowWidth, kEntryRowHeight, result, 0, 0, SRCCOPY);
}
