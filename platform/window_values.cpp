// A window's text, its per-window and per-class values, cursors and icons, and the
// default handling of messages.
#include "platform/window.h"

#include "platform/gdi_internal.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/text_internal.h"
#include "platform/window_internal.h"

#include <QWidget>

#include <vector>

// Holds the values attached to a window or its class and supplies the default answer to messages.
// Text calls go out as messages, so a window procedure can answer them itself; those it passes on
// reach DefWindowProc, which works on the record's text. The value setters return the previous
// value and the getters the current one, with zero for a dead handle or an unknown index. Cursor
// and icon handles are pointers to small records that stay allocated.
const char* const IDC_ARROW = "arrow";

struct Cursor {
    int unused;
};
struct Icon {
    UINT id;
};

namespace
{

Cursor gArrow = {0};

} // namespace

int CopyText(const std::string& text, char* out, int size)
{
    // Testing the size first also keeps a negative one from becoming a huge size_t.
    return size > 0 ? (int)CopyUtf8(out, (size_t)size, text.data(), text.size()) : 0;
}

// ---- text --------------------------------------------------------------------------

BOOL SetWindowText(HWND hwnd, const char* text)
{
    if (LiveWindow(hwnd) == nullptr) {
        return FALSE;
    }
    // The receiver gets a valid string even for null. DefWindowProc copies it, so the caller's
    // buffer need not outlive the call.
    return (BOOL)SendMessage(hwnd, WM_SETTEXT, 0, (LPARAM)(text != nullptr ? text : ""));
}

int GetWindowText(HWND hwnd, char* out, int size)
{
    // Leaves an empty string for a dead handle or for a window procedure that doesn't fill the
    // buffer.
    if (out != nullptr && size > 0) {
        out[0] = '\0';
    }
    if (LiveWindow(hwnd) == nullptr) {
        return 0;
    }
    return (int)SendMessage(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)out);
}

int GetWindowTextLength(HWND hwnd)
{
    if (LiveWindow(hwnd) == nullptr) {
        return 0;
    }
    return (int)SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

// ---- per-window and per-class values ------------------------------------------------

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = LiveWindow(hwnd);
    // The desktop's values can be read through GetWindowLongPtr but not changed.
    if (w == nullptr || w->kind == KIND_DESKTOP) {
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
        case GWLP_WNDPROC:
            old = (LONG_PTR)w->proc;
            // Zero leaves the procedure in place, so a window can't lose it. The returned old
            // procedure is what a replacement passes to CallWindowProc for messages it doesn't
            // handle.
            if (value != 0) {
                w->proc = (WNDPROC)value;
            }
            break;
        case GWLP_USERDATA:
            old = w->userData;
            w->userData = value;
            break;
        case DWLP_USER:
            old = w->dialogUser;
            w->dialogUser = value;
            break;
        case GWLP_ID:
            old = w->id;
            w->id = (int)value;
            break;
        // Only the stored bits change. The frame width was worked out from the styles at creation
        // and isn't recomputed, and the widget's flags stay as they are.
        case GWL_STYLE:
            old = (LONG_PTR)w->style;
            w->style = (DWORD)value;
            break;
        case GWL_EXSTYLE:
            old = (LONG_PTR)w->exStyle;
            w->exStyle = (DWORD)value;
            break;
        case GWLP_HINSTANCE:
            old = (LONG_PTR)w->instance;
            w->instance = (HINSTANCE)value;
            break;
        default: break;
    }
    return old;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr) {
        return 0;
    }
    switch (index) {
        case GWLP_WNDPROC: return (LONG_PTR)w->proc;
        case GWLP_USERDATA: return w->userData;
        case DWLP_USER: return w->dialogUser;
        case GWLP_ID: return w->id;
        case GWL_STYLE: return (LONG_PTR)w->style;
        case GWL_EXSTYLE: return (LONG_PTR)w->exStyle;
        case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
        default: return 0;
    }
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (proc == nullptr) {
        return 0;
    }
    return CallProc(proc, hwnd, message, wParam, lParam);
}

LONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->cls == nullptr) {
        return 0;
    }
    // The class record is shared, so a new brush, cursor or icon applies to every window of the
    // class, and for a control to every control of its kind.
    LONG_PTR old = 0;
    switch (index) {
        case GCLP_HBRBACKGROUND:
            old = (LONG_PTR)w->cls->brush;
            w->cls->brush = (HBRUSH)value;
            break;
        case GCLP_HCURSOR:
            old = (LONG_PTR)w->cls->cursor;
            w->cls->cursor = (HCURSOR)value;
            break;
        case GCLP_HICON:
            old = (LONG_PTR)w->cls->icon;
            w->cls->icon = (HICON)value;
            break;
        case GCLP_WNDPROC:
            old = (LONG_PTR)w->cls->proc;
            // A window copies the class procedure when it is created, so a change here reaches
            // only windows created later. Existing ones are changed through SetWindowLongPtr.
            if (value != 0) {
                w->cls->proc = (WNDPROC)value;
            }
            break;
        default: break;
    }
    return old;
}

LONG_PTR GetClassLongPtr(HWND hwnd, int index)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->cls == nullptr) {
        return 0;
    }
    switch (index) {
        case GCLP_HBRBACKGROUND: return (LONG_PTR)w->cls->brush;
        case GCLP_HCURSOR: return (LONG_PTR)w->cls->cursor;
        case GCLP_HICON: return (LONG_PTR)w->cls->icon;
        case GCLP_WNDPROC: return (LONG_PTR)w->cls->proc;
        default: return 0;
    }
}

HCURSOR LoadCursor(HINSTANCE, const char*)
{
    // Every request gets the same shared object, whatever the arguments; callers must not free it.
    return &gArrow;
}

HICON LoadIcon(HINSTANCE, UINT id)
{
    // One record per id, kept until the program ends: loading an id twice gives the same handle,
    // so handles can be compared and stay valid.
    static std::vector<Icon*> icons;
    for (Icon* i : icons) {
        if (i->id == id) {
            return i;
        }
    }
    Icon* icon = new Icon{id};
    icons.push_back(icon);
    return icon;
}

// ---- default handling --------------------------------------------------------------

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr) {
        return 0;
    }
    switch (message) {
        // The begin and end pair runs although nothing is drawn, so that the paint request is
        // still answered.
        case WM_PAINT: {
            PAINTSTRUCT ps;
            if (BeginPaint(hwnd, &ps) != nullptr) {
                EndPaint(hwnd, &ps);
            }
            return 0;
        }
        // The window is gone when this returns; a procedure that wants to stay open must handle
        // WM_CLOSE itself.
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_SYSKEYDOWN:
            if (wParam == VK_F4) {
                Window* top = TopLevelOf(w);
                // Posted rather than sent, so the key message is finished before the window is
                // closed. The key may arrive at a child, but the whole top-level window is asked
                // to close.
                PostMessage(HandleOf(top), WM_CLOSE, 0, 0);
            }
            return 0;
        case WM_SETTEXT:
            w->text = lParam != 0 ? (const char*)lParam : "";
            // Only a window without a parent has a title bar to update.
            if (w->parent == nullptr && w->widget != nullptr) {
                w->widget->setWindowTitle(QString::fromUtf8(w->text.c_str()));
            }
            return TRUE;
        case WM_GETTEXT: return CopyText(w->text, (char*)lParam, (int)wParam);
        // Counts UTF-8 bytes, not characters: a text of one "é" has length 2.
        case WM_GETTEXTLENGTH: return (LRESULT)w->text.size();
        case WM_SETFONT:
            w->font = (HFONT)wParam;
            // A host window only remembers the font for WM_GETFONT. A control's widget is given it
            // too, but a null font leaves the widget's present one.
            if (w->widget != nullptr && w->kind != KIND_HOST && wParam != 0) {
                w->widget->setFont(PlatformFontOf((HFONT)wParam));
            }
            return 0;
        case WM_GETFONT: return (LRESULT)w->font;
        case WM_MOUSEWHEEL:
            // An unhandled wheel message climbs one parent at a time, each procedure getting its
            // chance, and ends with 0 at the top-level window. Owners aren't asked.
            if (w->parent != nullptr) {
                return SendMessage(HandleOf(w->parent), message, wParam, lParam);
            }
            return 0;
        default: return 0;
    }
}
