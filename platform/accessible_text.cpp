// The device-context side of the drawn text that assistive technology reads: which text
// is for reading, and which texts form a list.
#include "platform/accessible.h"

#include "platform/gdi_internal.h"
#include "platform/gdi_records.h"
#include "platform/page_text.h"

BOOL SetTextReadable(HDC handle, BOOL readable)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    const BOOL previous = dc->unreadable ? FALSE : TRUE;
    dc->unreadable = readable == FALSE;
    return previous;
}

namespace
{

// The context of `handle` when it draws on a window image or bitmap, else null.
DcRecord* ScreenContextOf(HDC handle)
{
    DcRecord* dc = DeviceContextOf(handle);
    return dc != nullptr && dc->kind != DC_PRINTER && dc->target != nullptr ? dc : nullptr;
}

QRect DeviceArea(const DcRecord* dc, const RECT& area)
{
    const int left = ToDeviceX(dc, area.left);
    const int top = ToDeviceY(dc, area.top);
    return QRect(left, top, ToDeviceX(dc, area.right) - left, ToDeviceY(dc, area.bottom) - top);
}

} // namespace

BOOL SetPictureText(HDC handle, const RECT* area, const char* text)
{
    DcRecord* dc = ScreenContextOf(handle);
    if (dc == nullptr || area == nullptr || text == nullptr || dc->unreadable) {
        return FALSE;
    }
    const QRect device = DeviceArea(dc, *area);
    const QRect drawable = dc->hasClip ? dc->clip & dc->target->rect() : dc->target->rect();
    return PageTextDrawn(dc->target, device, QString::fromUtf8(text), drawable) ? TRUE : FALSE;
}

int MarkTextList(HDC handle, const RECT* area, int selected)
{
    DcRecord* dc = ScreenContextOf(handle);
    if (dc == nullptr || area == nullptr) {
        return 0;
    }
    return PageTextMarkList(dc->target, DeviceArea(dc, *area), selected);
}

void KeepDrawnText(BOOL keep)
{
    SetPageTextKept(keep != FALSE);
}
