// The single-line edit control: text limit in characters, password mask, upper-case
// only, selection, client edge. Typing reaches the widget through the control's
// procedure, so a subclassing procedure sees each key first.
#include "platform/controls.h"
#include "platform/controls_internal.h"
#include "platform/window.h"

#include <QLineEdit>

namespace
{

// The cast is unchecked, so the window's widget must be the one CreateEditWidget made; EditProc
// rules out a null widget before it calls this.
QLineEdit* EditOf(Window* w)
{
    return static_cast<QLineEdit*>(w->widget);
}

// Used both at creation and for WM_SETTEXT, so the two treat null text and ES_UPPERCASE alike.
void SetEditText(Window* w, const char* text)
{
    QString t = QString::fromUtf8(text != nullptr ? text : "");
    if (w->style & ES_UPPERCASE) {
        t = t.toUpper();
    }
    EditOf(w)->setText(t);
}

} // namespace

QWidget* CreateEditWidget(Window* w, QWidget* parent)
{
    Hosted<QLineEdit>* edit = new Hosted<QLineEdit>(parent);
    edit->win = HandleOf(w);
    w->deliver = &Hosted<QLineEdit>::Deliver;
    edit->setFocusPolicy(Qt::StrongFocus);
    edit->setFrame((w->style & WS_BORDER) || (w->exStyle & WS_EX_CLIENTEDGE));
    if (w->style & ES_PASSWORD) {
        edit->setEchoMode(QLineEdit::Password);
    }
    edit->setReadOnly((w->style & ES_READONLY) != 0);
    // The low two style bits hold one alignment value, not separate flags, so they are compared as
    // a whole.
    switch (w->style & 0x0003) {
        case ES_CENTER: edit->setAlignment(Qt::AlignCenter); break;
        case ES_RIGHT: edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter); break;
        default: edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter); break;
    }
    edit->setContextMenuPolicy(Qt::NoContextMenu);
    // Must come before SetEditText, which finds the edit through w->widget.
    w->widget = edit;
    SetEditText(w, w->text.c_str());
    // Connected only after the first text is set, so creation sends no EN_CHANGE; a later
    // WM_SETTEXT that alters the text does.
    QObject::connect(edit, &QLineEdit::textChanged, [w]() { NotifyParent(w, EN_CHANGE); });
    return edit;
}

LRESULT EditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return 0;
    }
    QLineEdit* edit = EditOf(w);
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP: DeliverControlKey(w, message, wParam); return 0;
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP: return 0; // Alt keys type nothing into an edit
        case WM_SETTEXT: SetEditText(w, (const char*)lParam); return TRUE;
        case WM_GETTEXT: return CopyText(Utf8(edit->text()), (char*)lParam, (int)wParam);
        // Counts UTF-8 bytes, while the selection messages count QString units: "é" is 2 here but
        // one position there.
        case WM_GETTEXTLENGTH: return (LRESULT)Utf8(edit->text()).size();
        case WM_SETFOCUS: NotifyParent(w, EN_SETFOCUS); return 0;
        case WM_KILLFOCUS: NotifyParent(w, EN_KILLFOCUS); return 0;
        // Zero lifts the limit to 32767, the default of QLineEdit; text already longer than a new
        // limit is cut.
        case EM_LIMITTEXT: edit->setMaxLength(wParam == 0 ? 32767 : (int)wParam); return 0;
        case EM_SETSEL: {
            int start = (int)(intptr_t)wParam;
            int end = (int)lParam;
            int length = (int)edit->text().size();
            if (start == -1) {
                edit->deselect();
            } else if (end == -1 || end > length) {
                // With 5 characters, start 2 and end -1 select the last 3.
                edit->setSelection(start, length - start);
            } else {
                // The ends may come in either order: 4 and 1 select 3 characters from position 1.
                edit->setSelection(std::min(start, end), std::abs(end - start));
            }
            return 0;
        }
        case EM_GETSEL: {
            // Without a selection both ends report the cursor position.
            int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
            int end = edit->hasSelectedText() ? edit->selectionEnd() : start;
            if (wParam != 0) {
                *(DWORD*)wParam = (DWORD)start;
            }
            if (lParam != 0) {
                *(DWORD*)lParam = (DWORD)end;
            }
            // The result keeps 16 bits of each position; the pointers receive them whole.
            return (LRESULT)MAKELPARAM((WORD)start, (WORD)end);
        }
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
