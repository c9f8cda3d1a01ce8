// Dialogs from templates: modal dialogs with their nested loops, modeless dialogs, the
// dialog manager's keys (Tab, arrows within a group of radio buttons, Alt+letter) and
// the dialog item calls.
#include "platform/dialog.h"

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/hooks.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/resource.h"
#include "platform/seam.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QFont>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace
{

// EnsureDialogClass registers this name and MakeDialog creates windows with it, so both must use
// the same string.
const char* const kDialogClass = "#dialog";
// Base units of the dialog font: dialog units are quarters (x) and eighths (y) of them.
constexpr int kBaseUnitX = 6;
// Fixed numbers: a template's own font changes the text of a dialog but not the size of its units.
constexpr int kBaseUnitY = 13;
// The background of dialogs until a program changes the class brush.
constexpr COLORREF kDialogBackground = RGB(240, 240, 240);

std::vector<Window*> gModal; // running modal dialogs, innermost last

// Adding half the divisor rounds to the nearest pixel: 7 units give (42 + 2) / 4 = 11, where plain
// division would give 10.
int UnitsToX(int units)
{
    return (units * kBaseUnitX + 2) / 4;
}

// Rounds in the same way: 14 units give (182 + 4) / 8 = 23.
int UnitsToY(int units)
{
    return (units * kBaseUnitY + 4) / 8;
}

void EnsureDialogClass()
{
    static bool registered = false;
    if (registered) {
        return;
    }
    WNDCLASS wc = {0,
                   DialogWindowProc,
                   0,
                   0,
                   nullptr,
                   nullptr,
                   LoadCursor(nullptr, IDC_ARROW),
                   CreateSolidBrush(kDialogBackground),
                   nullptr,
                   kDialogClass};
    // Set only when registration succeeds, so after a failure the next dialog tries again.
    registered = RegisterClass(&wc) != 0;
}

// A window counts as its own descendant, so IsDialogMessage also accepts messages sent to the
// dialog itself.
bool IsDescendant(const Window* ancestor, const Window* w)
{
    for (const Window* p = w; p != nullptr; p = p->parent) {
        if (p == ancestor) {
            return true;
        }
    }
    return false;
}

bool IsPushButton(const Window* w)
{
    // The button types are numbers in the masked bits and not separate flags, so they are compared
    // as a whole.
    DWORD type = w->style & BS_TYPEMASK;
    return w->kind == KIND_BUTTON && (type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON);
}

// Enter: the focused push button, else the default push button, else IDOK.
void PressDefault(Window* d, Window* focus)
{
    Window* target = nullptr;
    if (focus != nullptr && focus != d && IsPushButton(focus)) {
        target = focus;
    } else {
        for (Window* c : d->children) {
            if (c->kind == KIND_BUTTON && (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                target = c;
                break;
            }
        }
    }
    // The id is settled before the IDOK lookup below, which serves to find a control whose
    // disabled state blocks the key and whose handle goes in lParam. A dialog with no IDOK control
    // still gets the IDOK command.
    int id = target != nullptr ? target->id : IDOK;
    if (target == nullptr) {
        target = LiveWindow(GetDlgItem(HandleOf(d), IDOK));
    }
    // A disabled button swallows Enter; no other button is tried.
    if (target != nullptr && !target->enabled) {
        return;
    }
    SendMessage(HandleOf(d), WM_COMMAND, MAKEWPARAM((WORD)id, BN_CLICKED),
                (LPARAM)HandleOf(target));
}

// Serves both Escape and WM_CLOSE. A disabled IDCANCEL control blocks both, while a dialog without
// such a control still gets the command.
void PressCancel(Window* d)
{
    Window* cancel = LiveWindow(GetDlgItem(HandleOf(d), IDCANCEL));
    if (cancel != nullptr && !cancel->enabled) {
        return;
    }
    SendMessage(HandleOf(d), WM_COMMAND, MAKEWPARAM((WORD)IDCANCEL, BN_CLICKED),
                (LPARAM)HandleOf(cancel));
}

// Alt+letter: the first visible, enabled control whose text marks that letter.
bool PressMnemonic(Window* d, UINT vk)
{
    // The virtual-key codes of letters and digits equal their upper-case ASCII codes, so the key
    // can be compared as a character. MnemonicOf must therefore give upper-case letters.
    if (!((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9'))) {
        return false;
    }
    QChar letter((ushort)vk);
    for (Window* c : d->children) {
        if ((c->kind == KIND_BUTTON || c->kind == KIND_STATIC) && c->enabled &&
            IsWindowVisible(HandleOf(c)) && MnemonicOf(c) == letter) {
            ActivateMnemonic(d, c);
            return true;
        }
    }
    return false;
}

// Gives `w` the focus as a key does, so the style marks the focused control.
void FocusByKey(Window* w, bool back)
{
    // The window focus moves first; the second call, on the widget, then tells Qt that a Tab key
    // was the reason. `back` chooses only that reason, not the control.
    SetFocus(HandleOf(w));
    if (w->widget != nullptr) {
        w->widget->setFocus(back ? Qt::BacktabFocusReason : Qt::TabFocusReason);
        // The style draws the focus mark only in a window whose focus a key has moved.
        w->widget->window()->setAttribute(Qt::WA_KeyboardFocusChange, true);
        w->widget->update();
    }
}

bool IsRadioButton(const Window* w)
{
    const DWORD type = w->style & BS_TYPEMASK;
    return w->kind == KIND_BUTTON && (type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON);
}

// An arrow key on a radio button: the next (or previous) visible, enabled radio button of
// its group (the siblings from the last WS_GROUP at or before it to the next WS_GROUP),
// round the end, takes the focus and is clicked, so the choice moves with the focus.
// False when the focus is on no radio button, so the key goes on to the control.
bool MoveInRadioGroup(Window* d, Window* focus, bool back)
{
    // The focus must be a direct child, because its place is looked up in d->children and the
    // index is used without a further test.
    if (focus == nullptr || focus->parent != d || !IsRadioButton(focus)) {
        return false;
    }
    const std::vector<Window*>& c = d->children;
    const int at = (int)(std::find(c.begin(), c.end(), focus) - c.begin());
    int first = at;
    while (first > 0 && !(c[first]->style & WS_GROUP)) {
        --first;
    }
    // Starts after the focused button, so a WS_GROUP on that button opens its group and does not
    // end it. `end` is one past the last member.
    int end = at + 1;
    while (end < (int)c.size() && !(c[end]->style & WS_GROUP)) {
        ++end;
    }
    const int n = end - first;
    for (int k = 1; k < n; ++k) {
        // Positions count from the group's start and wrap by n. For a group at 2 to 5 with the
        // focus at 3, forward tries 4, 5, 2 and back tries 2, 5, 4. Since k stays below n, the
        // focused button itself is never tried.
        Window* w = c[first + ((at - first) + (back ? n - k : k)) % n];
        if (IsRadioButton(w) && w->enabled && w->shown) {
            FocusByKey(w, back);
            SendMessage(HandleOf(w), BM_CLICK, 0, 0);
            return true;
        }
    }
    // The key is used up even if no other button can take the focus, so it does not reach the
    // control.
    return true;
}

// Makes the dialog window and its controls and runs WM_INITDIALOG. Returns null when the
// template is missing or the procedure destroyed the dialog.
Window* MakeDialog(HINSTANCE instance, const DLGTEMPLATE* t, HWND owner, DLGPROC proc, LPARAM param)
{
    if (t == nullptr || qApp == nullptr) {
        return nullptr;
    }
    EnsureDialogClass();
    // WS_VISIBLE is held back so that the controls exist and WM_INITDIALOG has run before a caller
    // shows the window. A template that asks for a child window still becomes a popup.
    DWORD style = (t->style & ~(WS_VISIBLE | WS_CHILD)) | WS_POPUP;
    int x = UnitsToX(t->x);
    int y = UnitsToY(t->y);
    int cx = UnitsToX(t->cx);
    int cy = UnitsToY(t->cy);
    if (t->style & DS_CENTER) {
        QRect screen = QGuiApplication::primaryScreen()->geometry();
        // A template 200 units wide is 300 pixels, so on a screen 1920 wide x is 810. Centring
        // ignores the template's own x and y, and the owner.
        x = (screen.width() - cx) / 2;
        y = (screen.height() - cy) / 2;
    } else if (Window* o = LiveWindow(owner)) {
        // With a live owner, the template position counts from the client area of the owner's
        // top-level window; without one it is a screen position.
        POINT p = {x, y};
        ClientToScreen(HandleOf(TopLevelOf(o)), &p);
        x = p.x;
        y = p.y;
    }
    HWND hwnd = CreateWindowEx(t->exStyle, kDialogClass, t->caption, style, x, y, cx, cy, owner,
                               nullptr, instance, nullptr);
    Window* d = LiveWindow(hwnd);
    if (d == nullptr) {
        return nullptr;
    }
    d->isDialog = true;
    // Set only once the window exists, so the program's procedure does not see messages sent
    // during CreateWindowEx.
    d->dialogProc = proc;
    if (t->fontFace != nullptr && d->widget != nullptr) {
        QFont font(QString::fromUtf8(t->fontFace));
        // A size of zero or less falls back to 8 points. Child widgets inherit the font from the
        // dialog's widget.
        font.setPointSize(t->fontPointSize > 0 ? t->fontPointSize : 8);
        d->widget->setFont(font);
    }
    for (int i = 0; i < t->itemCount; ++i) {
        const DLGITEMTEMPLATE& item = t->items[i];
        // For a child window the menu argument carries the control id, which GetDlgItem later
        // searches for.
        CreateWindowEx(item.exStyle, item.className, item.text, item.style | WS_CHILD,
                       UnitsToX(item.x), UnitsToY(item.y), UnitsToX(item.cx), UnitsToY(item.cy),
                       hwnd, (HMENU)(intptr_t)item.id, instance, nullptr);
    }
    HWND first = GetNextDlgTabItem(hwnd, nullptr, FALSE);
    // The procedure gets the first tab stop in wParam. A nonzero answer lets the focus go there;
    // zero means it has placed the focus itself or wants none set.
    LRESULT r = SendMessage(hwnd, WM_INITDIALOG, (WPARAM)first, param);
    // The procedure may have destroyed the window. Reading `alive` here, as in the modal loop,
    // needs the Window object to stay allocated after that.
    if (!d->alive) {
        return nullptr;
    }
    if (r != 0 && first != nullptr) {
        SetFocus(first);
    }
    return d;
}

} // namespace

Window* InnermostModalDialog()
{
    return gModal.empty() ? nullptr : gModal.back();
}

// A nonzero result from the program's procedure is final. Zero means "not handled" and passes the
// message to DefDlgProc, so a procedure cannot answer zero and also stop the default handling.
LRESULT DialogWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* d = LiveWindow(hwnd);
    if (d != nullptr && d->dialogProc != nullptr) {
        LRESULT r = CallProc(d->dialogProc, hwnd, message, wParam, lParam);
        if (r != 0) {
            return r;
        }
    }
    return DefDlgProc(hwnd, message, wParam, lParam);
}

LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        // Closing destroys nothing here. It becomes an IDCANCEL command, and the procedure decides
        // whether to call EndDialog.
        case WM_CLOSE: {
            Window* d = LiveWindow(dialog);
            if (d != nullptr) {
                PressCancel(d);
            }
            return 0;
        }
        case WM_INITDIALOG: return 0;
        default: return DefWindowProc(dialog, message, wParam, lParam);
    }
}

// Runs its own message loop until EndDialog sets dialogEnded, the window dies or a quit message
// arrives, then returns dialogResult. It returns -1 when MakeDialog gives no dialog.
INT_PTR DialogBoxIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND ownerHwnd,
                               DLGPROC proc, LPARAM param)
{
    // The whole top-level window is disabled, even if the caller named a control inside it. The
    // desktop counts as no owner, so it is never disabled here.
    Window* owner = TopLevelOf(LiveWindow(ownerHwnd));
    if (owner != nullptr && owner->kind == KIND_DESKTOP) {
        owner = nullptr;
    }
    Window* d = MakeDialog(instance, dialog, HandleOf(owner), proc, param);
    if (d == nullptr) {
        return -1;
    }
    // Remembers whether this call did the disabling. An owner that was already disabled, say by an
    // outer dialog, stays so when this one ends.
    bool ownerDisabled = false;
    if (owner != nullptr && owner->enabled) {
        EnableWindow(HandleOf(owner), FALSE);
        ownerDisabled = true;
    }
    // EndDialog may already have been called from WM_INITDIALOG. The dialog is then never shown
    // and the loop below does not run.
    if (!d->dialogEnded) {
        ShowWindow(HandleOf(d), SW_SHOW);
    }
    gModal.push_back(d);
    MSG msg;
    while (d->alive && !d->dialogEnded) {
        if (TakeMessage(&msg, true, true) == 2) {
            // The quit message ends this loop and goes on to the one outside.
            PostQuitMessage((int)msg.wParam);
            break;
        }
        // The message filter looks first; a message it takes reaches neither the dialog keys nor
        // the window.
        if (CallMsgFilter(&msg, MSGF_DIALOGBOX)) {
            continue;
        }
        if (!IsDialogMessage(HandleOf(d), &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    gModal.erase(std::find(gModal.begin(), gModal.end(), d));
    INT_PTR result = d->dialogResult;
    // The owner comes back before the dialog goes, so it gets the activation.
    if (ownerDisabled && LiveWindow(HandleOf(owner)) != nullptr) {
        EnableWindow(HandleOf(owner), TRUE);
    }
    // A procedure may have destroyed the window itself, which also ends the loop.
    if (d->alive) {
        DestroyWindow(HandleOf(d));
    }
    // Tested once more, since destroying the dialog can run program code that destroys or hides
    // the owner.
    if (LiveWindow(HandleOf(owner)) != nullptr && IsWindowVisible(HandleOf(owner))) {
        ActivateTopLevel(owner);
    }
    return result;
}

INT_PTR DialogBoxParam(HINSTANCE instance, UINT templateId, HWND owner, DLGPROC proc, LPARAM param)
{
    const DLGTEMPLATE* t = FindDialogTemplate(instance, templateId);
    return DialogBoxIndirectParam(instance, t, owner, proc, param);
}

// Makes a modeless dialog: it returns at once, leaves the owner enabled and runs no loop. Tab,
// Enter and the other dialog keys work only if the program's loop passes its messages to
// IsDialogMessage.
HWND CreateDialogIndirectParam(HINSTANCE instance, const DLGTEMPLATE* dialog, HWND owner,
                               DLGPROC proc, LPARAM param)
{
    Window* d = MakeDialog(instance, dialog, owner, proc, param);
    if (d == nullptr) {
        return nullptr;
    }
    // MakeDialog has already refused a null template, so it can be read here. Unlike a modal
    // dialog, this one is shown only if the template has WS_VISIBLE.
    if (dialog->style & WS_VISIBLE) {
        ShowWindow(HandleOf(d), SW_SHOW);
    }
    return HandleOf(d);
}

HWND CreateDialog(HINSTANCE instance, const char* templateName, HWND owner, DLGPROC proc)
{
    return CreateDialogIndirectParam(instance, FindDialogTemplateByName(instance, templateName),
                                     owner, proc, 0);
}

// Only records the result and the end; the modal loop destroys the window after the current
// handler returns. For a modeless dialog nothing here hides or destroys it.
BOOL EndDialog(HWND dialog, INT_PTR result)
{
    Window* d = LiveWindow(dialog);
    if (d == nullptr || !d->isDialog) {
        return FALSE;
    }
    d->dialogResult = result;
    d->dialogEnded = true;
    // Wakes a loop that waits, so it sees the end without further input.
    PostMessage(HandleOf(d), WM_NULL, 0, 0);
    return TRUE;
}

// TRUE means the message is finished, because ordinary messages are translated and dispatched here
// as well. A caller must dispatch only after FALSE, or the window would get the message twice.
BOOL IsDialogMessage(HWND dialog, MSG* msg)
{
    Window* d = LiveWindow(dialog);
    Window* target = msg != nullptr ? LiveWindow(msg->hwnd) : nullptr;
    if (d == nullptr || target == nullptr || !IsDescendant(d, target)) {
        return FALSE;
    }
    if (msg->message == WM_KEYDOWN) {
        switch (msg->wParam) {
            case VK_ESCAPE: PressCancel(d); return TRUE;
            case VK_RETURN: PressDefault(d, target); return TRUE;
            case VK_TAB: {
                bool back = GetKeyState(VK_SHIFT) < 0;
                Window* focus = LiveWindow(GetFocus());
                // With the focus outside the dialog or on the dialog itself, `from` is null and
                // the search starts at the first or last control.
                HWND from = focus != nullptr && focus != d && IsDescendant(d, focus)
                                ? HandleOf(focus)
                                : nullptr;
                if (HWND next = GetNextDlgTabItem(HandleOf(d), from, back ? TRUE : FALSE)) {
                    FocusByKey(LiveWindow(next), back);
                    if (LiveWindow(next)->kind == KIND_EDIT) {
                        // Selects the whole text, so typing after Tab replaces it.
                        SendMessage(next, EM_SETSEL, 0, -1);
                    }
                }
                return TRUE;
            }
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                // Off a radio button this is false, and the arrow key goes on to the dispatch
                // below, for example to move the caret in an edit control.
                if (MoveInRadioGroup(d, target, msg->wParam == VK_LEFT || msg->wParam == VK_UP)) {
                    return TRUE;
                }
                break;
            default: break;
        }
    } else if (msg->message == WM_SYSKEYDOWN && msg->wParam != VK_F4 && msg->wParam != VK_MENU) {
        PressMnemonic(d, (UINT)msg->wParam);
        return TRUE;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
    return TRUE;
}

// Searches direct children only; if several share an id, the first in the list wins.
HWND GetDlgItem(HWND dialog, int id)
{
    Window* d = LiveWindow(dialog);
    if (d == nullptr) {
        return nullptr;
    }
    for (Window* c : d->children) {
        if (c->id == id) {
            return HandleOf(c);
        }
    }
    return nullptr;
}

int GetDlgCtrlID(HWND control)
{
    Window* w = LiveWindow(control);
    // Zero can mean either a dead window or a control whose id is 0.
    return w != nullptr ? w->id : 0;
}

BOOL SetDlgItemText(HWND dialog, int id, const char* text)
{
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SetWindowText(item, text) : FALSE;
}

UINT GetDlgItemText(HWND dialog, int id, char* out, int size)
{
    // Emptied first, so the caller reads an empty string when the control does not exist.
    if (out != nullptr && size > 0) {
        out[0] = '\0';
    }
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? (UINT)GetWindowText(item, out, size) : 0;
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND item = GetDlgItem(dialog, id);
    return item != nullptr ? SendMessage(item, message, wParam, lParam) : 0;
}

BOOL CheckDlgButton(HWND dialog, int id, UINT state)
{
    HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        return FALSE;
    }
    SendMessage(item, BM_SETCHECK, state, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND dialog, int id)
{
    return (UINT)SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0);
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check)
{
    if (LiveWindow(dialog) == nullptr) {
        return FALSE;
    }
    // Both ends are included and ids without a control are passed over. A `check` outside the
    // range leaves all the buttons unchecked.
    for (int id = first; id <= last; ++id) {
        CheckDlgButton(dialog, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    }
    return TRUE;
}

HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous)
{
    Window* d = LiveWindow(dialog);
    if (d == nullptr || d->children.empty()) {
        return nullptr;
    }
    const std::vector<Window*>& c = d->children;
    int n = (int)c.size();
    int at = -1;
    for (int i = 0; i < n; ++i) {
        if (c[i]->handle == control) {
            at = i;
        }
    }
    int step = previous ? -1 : 1;
    // With no known control the start lies one step before the wanted end: n - 1 makes forward
    // begin at 0, and 0 makes backward begin at n - 1.
    int start = at >= 0 ? at : (previous ? 0 : n - 1);
    for (int k = 1; k <= n; ++k) {
        // Adding n * 2 keeps the sum from going negative. With n 4, back from 0 gives (0 - 1 + 8)
        // % 4 = 3. The last step, k = n, returns to the start, so a sole tab stop finds itself.
        Window* w = c[(start + step * k + n * 2) % n];
        // The control's own visibility: the dialog itself may not be shown yet.
        if ((w->style & WS_TABSTOP) && w->enabled && w->shown) {
            return HandleOf(w);
        }
    }
    return nullptr;
}
