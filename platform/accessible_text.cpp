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

int MarkTextList(HDC handle, const RECT* area, int selected)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr || area == nullptr || dc->kind == DC_PRINTER || dc->target == nullptr) {
        return 0;
    }
    const int left = ToDeviceX(dc, area->left);
    const int top = ToDeviceY(dc, area->top);
    const QRect device(left, top, ToDeviceX(dc, area->right) - left,
                       ToDeviceY(dc, area->bottom) - top);
    return PageTextMarkList(dc->target, device, selected);
}

void KeepDrawnText(BOOL keep)
{
    SetPageTextKept(keep != FALSE);
}
