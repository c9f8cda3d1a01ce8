// The one placement of the system's dialogs: the size, centred on the desktop, and the
// control table.
#include "platform/dialog.h"
#include "platform/window.h"

// Sets the frame's size, position and stacking first, then moves the controls in table order.
void PlaceDialog(HWND dialog, const DialogPlacement& placement)
{
    RECT desktop = {0, 0, 0, 0};
    GetWindowRect(GetDesktopWindow(), &desktop);
    // This height moves only the top edge: on a desktop 1080 high, a height of 400 with
    // centreHeight 600 gives a top of 240 instead of 340, and the dialog stays 400 tall.
    const int centreHeight =
        placement.centreHeight != 0 ? placement.centreHeight : placement.height;
    SetWindowPos(dialog, placement.insertAfter,
                 (desktop.right - desktop.left - placement.width) / 2,
                 (desktop.bottom - desktop.top - centreHeight) / 2, placement.width,
                 placement.height, placement.flags);
    for (int i = 0; i < placement.controlCount; ++i) {
        const DialogControlPlace& p = placement.controls[i];
        HWND control = GetDlgItem(dialog, p.id);
        MoveWindow(control, p.x, p.y, p.cx, p.cy, TRUE);
        if (placement.showControls) {
            ShowWindow(control, SW_SHOW);
        }
    }
}
