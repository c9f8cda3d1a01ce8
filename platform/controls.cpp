// The control classes: names, widget makers and procedures by kind, notifications and
// mnemonics.
#include "platform/controls.h"

#include "platform/controls_internal.h"
#include "platform/dialog.h"
#include "platform/keys.h"
#include "platform/window.h"

#include <QWidget>

#include <strings.h>

// A single table ties each class name to a kind, a widget maker and a window procedure. A class
// name is resolved to its kind once, and the maker and procedure are then found by that kind. The
// remaining functions serve the control procedures and the dialog code: they report to the parent,
// pass keys on to the widget, and read or act on the "&" mnemonics in control texts.
const char* const WC_BUTTON = "Button";
const char* const WC_STATIC = "Static";
const char* const WC_EDIT = "Edit";
const char* const WC_LISTBOX = "ListBox";
const char* const WC_COMBOBOX = "ComboBox";
const char* const WC_LISTVIEW = "SysListView32";
const char* const WC_SCROLLBAR = "ScrollBar";

namespace
{

struct ControlKind {
    const char* name;
    WindowKind kind;
    QWidget* (*create)(Window* w, QWidget* parent);
    WNDPROC proc;
};

const ControlKind kControlKinds[] = {
    {"Button", KIND_BUTTON, CreateButtonWidget, ButtonProc},
    {"Static", KIND_STATIC, CreateStaticWidget, StaticProc},
    {"Edit", KIND_EDIT, CreateEditWidget, EditProc},
    {"ListBox", KIND_LISTBOX, CreateListBoxWidget, ListBoxProc},
    {"ComboBox", KIND_COMBOBOX, CreateComboBoxWidget, ComboBoxProc},
    {"SysListView32", KIND_LISTVIEW, CreateListViewWidget, ListViewProc},
    {"ScrollBar", KIND_SCROLLBAR, CreateScrollBarWidget, ScrollBarProc},
};

const ControlKind* KindRecord(WindowKind kind)
{
    for (const ControlKind& k : kControlKinds) {
        if (k.kind == kind) {
            return &k;
        }
    }
    return nullptr;
}

} // namespace

WindowKind ControlKindOfClass(const char* className)
{
    for (const ControlKind& k : kControlKinds) {
        if (strcasecmp(k.name, className) == 0) {
            return k.kind;
        }
    }
    // KIND_HOST has no row in the table, so the maker and procedure lookups return null for it.
    return KIND_HOST;
}

QWidget* CreateControlWidget(Window* w, QWidget* parent)
{
    const ControlKind* k = KindRecord(w->kind);
    return k != nullptr ? k->create(w, parent) : nullptr;
}

WNDPROC ControlProcOfKind(WindowKind kind)
{
    const ControlKind* k = KindRecord(kind);
    return k != nullptr ? k->proc : nullptr;
}

void NotifyParent(Window* w, WORD code)
{
    if (w->alive && w->parent != nullptr) {
        // The id shares wParam with the code, so only its low 16 bits arrive: 65537 is reported as
        // 1.
        SendMessage(HandleOf(w->parent), WM_COMMAND, MAKEWPARAM((WORD)w->id, code),
                    (LPARAM)HandleOf(w));
    }
}

void DeliverControlKey(Window* w, UINT, WPARAM virtualKey)
{
    // Tab is kept from the widget, since the toolkit would move the focus by itself.
    if (virtualKey == VK_TAB) {
        return;
    }
    DeliverCurrentInput(w);
}

std::string Utf8(const QString& s)
{
    return s.toUtf8().toStdString();
}

QString WithoutMnemonic(const char* text)
{
    QString in = QString::fromUtf8(text != nullptr ? text : "");
    QString out;
    for (int i = 0; i < in.size(); ++i) {
        // Drops the "&" and copies what follows unseen, so "&File" gives "File" and "A && B" gives
        // "A & B"; a lone "&" at the end stays.
        if (in[i] == QLatin1Char('&') && i + 1 < in.size()) {
            ++i;
        }
        out += in[i];
    }
    return out;
}

QChar MnemonicOf(Window* w)
{
    const std::string& t = w->text;
    // Scanning bytes is enough, as "&" never occurs inside a multi-byte UTF-8 character. "A && &b"
    // skips the pair and gives "B".
    for (size_t i = 0; i + 1 < t.size(); ++i) {
        if (t[i] == '&') {
            if (t[i + 1] == '&') {
                ++i;
                continue;
            }
            QString rest = QString::fromUtf8(t.c_str() + i + 1);
            return rest.isEmpty() ? QChar() : rest[0].toUpper();
        }
    }
    return QChar();
}

void ActivateMnemonic(Window* dialog, Window* control)
{
    // Group boxes are of the button kind too, but cannot be clicked, so they are treated like
    // labels.
    if (control->kind == KIND_BUTTON && (control->style & BS_TYPEMASK) != BS_GROUPBOX) {
        DWORD type = control->style & BS_TYPEMASK;
        // Push buttons are clicked without taking the focus; check boxes and radio buttons take it
        // first.
        if (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON) {
            SetFocus(HandleOf(control));
        }
        SendMessage(HandleOf(control), BM_CLICK, 0, 0);
        return;
    }
    // A label or group box hands the focus to the control after it.
    if (HWND next = GetNextDlgTabItem(HandleOf(dialog), HandleOf(control), FALSE)) {
        SetFocus(next);
    }
}
