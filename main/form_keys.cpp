// Keyboard handling of the background form: moving through the fields, and the filter
// that keeps the sex and age fields to the keys they can take.
#include "main/form.h"
#include "main/program.h"

#include "platform/controls.h"
#include "platform/hooks.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/seam.h"
#include "platform/services.h"
#include "platform/window.h"

// The index of a form field, or -1 for any other window.
static int FieldIndex(HWND hwnd)
{
    for (int i = 0; i < kFieldCount; ++i) {
        if (gForm.fields[i] == hwnd && hwnd != nullptr) {
            return i;
        }
    }
    return -1;
}

static void FocusField(int index)
{
    SetFocus(gForm.fields[index]);
    SendMessage(gForm.fields[index], EM_SETSEL, 0, -1);
}

LRESULT FormFieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    const int index = FieldIndex(hwnd);
    if (index < 0) {
        return DefWindowProc(hwnd, message, wParam, lParam);
    }
    const WNDPROC previous = gForm.previousProc[index];
    switch (message) {
        case WM_SETFOCUS:
            gForm.focusedField = index;
            SendMessage(hwnd, EM_SETSEL, 0, -1);
            break;
        case WM_KEYDOWN:
            if (wParam == VK_TAB || wParam == VK_RETURN) {
                const bool back = GetKeyState(VK_SHIFT) < 0;
                FocusField(back ? (index + kFieldCount - 1) % kFieldCount
                                : (index + 1) % kFieldCount);
                if (wParam == VK_RETURN && index == kFieldOther) {
                    SendMessage(gProgram.mainWindow, WM_COMMAND,
                                MAKEWPARAM(kButtonMain, BN_CLICKED), (LPARAM)DoButton(kButtonMain));
                }
            }
            break;
    }
    return CallWindowProc(previous, hwnd, message, wParam, lParam);
}

// Whether a key may reach the sex field (control keys and K, M) or the age field
// (control keys and digits of both kinds).
static bool KeyPasses(int field, UINT key)
{
    if (field == kFieldSex) {
        return key <= 0x2F || key == 'K' || key == 'M';
    }
    return key <= 0x39 || (key >= VK_NUMPAD0 && key <= VK_NUMPAD9);
}

LRESULT FormKeyFilter(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HC_ACTION && gForm.exists && gProgram.screenState == kScreenForm) {
        const int field = FieldIndex(GetFocus());
        if ((field == kFieldSex || field == kFieldAge) && !KeyPasses(field, (UINT)wParam)) {
            // One beep per key pressed, with the warning beep on just for it.
            if ((lParam & KF_UP_BIT) == 0) {
                SystemParametersInfo(SPI_SETBEEP, TRUE, nullptr, 0);
                MessageBeep(MB_OK);
                SystemParametersInfo(SPI_SETBEEP, FALSE, nullptr, 0);
            }
            return 1;
        }
    }
    return CallNextHookEx(gForm.keyFilter, code, wParam, lParam);
}
