// Buttons: push and default push buttons, check boxes, radio buttons and group boxes.
// Clicks tell the parent BN_CLICKED; automatic boxes change their own state first, the
// others leave it to the program.
#include "platform/controls.h"
#include "platform/controls_internal.h"
#include "platform/window.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

namespace
{

DWORD TypeOf(const Window* w)
{
    return w->style & BS_TYPEMASK;
}

bool IsAuto(const Window* w)
{
    return TypeOf(w) == BS_AUTOCHECKBOX || TypeOf(w) == BS_AUTORADIOBUTTON;
}

// Boxes that toggle only when the style says they do.
class CheckBoxWidget : public QCheckBox
{
  public:
    explicit CheckBoxWidget(QWidget* parent) : QCheckBox(parent) {}
    bool automatic = false;

  protected:
    void nextCheckState() override
    {
        if (automatic) {
            QCheckBox::nextCheckState();
        }
    }
};

class RadioWidget : public QRadioButton
{
  public:
    explicit RadioWidget(QWidget* parent) : QRadioButton(parent) {}
    bool automatic = false;

  protected:
    void nextCheckState() override
    {
        if (automatic) {
            setChecked(true);
        }
    }
};

// Clears the other automatic radio buttons of the group `w` belongs to: the siblings from
// the last one with WS_GROUP at or before it up to the next one with WS_GROUP.
void ClearGroup(Window* w)
{
    if (w->parent == nullptr) {
        return;
    }
    const std::vector<Window*>& siblings = w->parent->children;
    size_t at = 0;
    while (at < siblings.size() && siblings[at] != w) {
        ++at;
    }
    size_t first = at;
    while (first > 0 && !(siblings[first]->style & WS_GROUP)) {
        --first;
    }
    for (size_t i = first; i < siblings.size(); ++i) {
        Window* s = siblings[i];
        if (i > first && (s->style & WS_GROUP)) {
            break;
        }
        if (s != w && s->kind == KIND_BUTTON && TypeOf(s) == BS_AUTORADIOBUTTON) {
            SendMessage(HandleOf(s), BM_SETCHECK, BST_UNCHECKED, 0);
        }
    }
}

void OnClicked(Window* w)
{
    if (!w->alive) {
        return;
    }
    if (TypeOf(w) == BS_AUTORADIOBUTTON) {
        ClearGroup(w);
    }
    NotifyParent(w, BN_CLICKED);
}

void SetButtonText(Window* w, const char* text)
{
    QString shown = QString::fromUtf8(text != nullptr ? text : "");
    if (QGroupBox* g = qobject_cast<QGroupBox*>(w->widget)) {
        g->setTitle(WithoutMnemonic(text));
    } else if (QAbstractButton* b = qobject_cast<QAbstractButton*>(w->widget)) {
        b->setText(shown);
        // The underline stays; the toolkit's own mnemonic shortcut goes, since the
        // dialog manager and accelerator tables decide what Alt+letter does.
        b->setShortcut(QKeySequence());
    }
}

} // namespace

QWidget* CreateButtonWidget(Window* w, QWidget* parent)
{
    QAbstractButton* button = nullptr;
    switch (TypeOf(w)) {
        case BS_GROUPBOX: {
            Hosted<QGroupBox>* g = new Hosted<QGroupBox>(parent);
            g->win = HandleOf(w);
            g->setFocusPolicy(Qt::NoFocus);
            w->deliver = &Hosted<QGroupBox>::Deliver;
            g->setTitle(WithoutMnemonic(w->text.c_str()));
            return g;
        }
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX: {
            Hosted<CheckBoxWidget>* c = new Hosted<CheckBoxWidget>(parent);
            c->win = HandleOf(w);
            c->automatic = IsAuto(w);
            w->deliver = &Hosted<CheckBoxWidget>::Deliver;
            button = c;
            break;
        }
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON: {
            Hosted<RadioWidget>* r = new Hosted<RadioWidget>(parent);
            r->win = HandleOf(w);
            r->automatic = IsAuto(w);
            r->setAutoExclusive(false);
            w->deliver = &Hosted<RadioWidget>::Deliver;
            button = r;
            break;
        }
        default: {
            Hosted<QPushButton>* p = new Hosted<QPushButton>(parent);
            p->win = HandleOf(w);
            p->setAutoDefault(false);
            // Shown as the default; Enter never reaches the widget, the dialog manager acts.
            p->setDefault(TypeOf(w) == BS_DEFPUSHBUTTON);
            w->deliver = &Hosted<QPushButton>::Deliver;
            button = p;
            break;
        }
    }
    button->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(button, &QAbstractButton::clicked, [w]() { OnClicked(w); });
    w->widget = button;
    SetButtonText(w, w->text.c_str());
    return button;
}

LRESULT ButtonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return 0;
    }
    QAbstractButton* button = qobject_cast<QAbstractButton*>(w->widget);
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
            // Only Space presses a button; Enter and the arrows are the dialog's business.
            if (wParam == 0x20 && button != nullptr) {
                DeliverCurrentInput(w);
            }
            return 0;
        case WM_SETTEXT:
            DefWindowProc(hwnd, message, wParam, lParam);
            SetButtonText(w, w->text.c_str());
            return TRUE;
        case BM_GETCHECK:
            return button != nullptr && button->isCheckable() && button->isChecked()
                       ? BST_CHECKED
                       : BST_UNCHECKED;
        case BM_SETCHECK:
            if (button != nullptr && button->isCheckable()) {
                button->setChecked(wParam == BST_CHECKED);
            }
            return 0;
        case BM_CLICK:
            if (button != nullptr && w->enabled) {
                button->click();
            }
            return 0;
        case BM_SETSTYLE:
            w->style = (w->style & ~BS_TYPEMASK) | ((DWORD)wParam & BS_TYPEMASK);
            if (QPushButton* push = qobject_cast<QPushButton*>(w->widget)) {
                push->setDefault(TypeOf(w) == BS_DEFPUSHBUTTON);
            }
            return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
