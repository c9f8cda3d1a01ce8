// The list box (single, multiple or extended selection) and the drop-down list combo box.
// Only a person's choices notify the parent; what the program sets does not.
#include "platform/controls.h"
#include "platform/controls_internal.h"
#include "platform/text_internal.h"
#include "platform/window.h"

#include <QComboBox>
#include <QInputEvent>
#include <QListWidget>

#include <cstring>

namespace
{

// True while the program changes a list, so the change is not told back to it.
bool gProgramChange = false;

QListWidget* ListOf(Window* w)
{
    return static_cast<QListWidget*>(w->widget);
}

QComboBox* ComboOf(Window* w)
{
    return static_cast<QComboBox*>(w->widget);
}

// Copies an item's text for CB_GETLBTEXT, whose caller gives room for CB_GETLBTEXTLEN + 1.
LRESULT CopyOut(const QString& s, LPARAM buffer)
{
    std::string t = Utf8(s);
    if (buffer != 0) {
        memcpy((char*)buffer, t.c_str(), t.size() + 1);
    }
    return (LRESULT)t.size();
}

// What sets the list box and the combo box apart; the messages they share (adding an item,
// emptying, counting) and the handling of keys and of the program's own changes are one
// procedure, ItemListProc.
struct ItemListKind {
    UINT addString;
    UINT resetContent;
    UINT getCount;
    bool deliversAltKeys; // a combo box opens its list with Alt+Down
    int (*count)(Window* w);
    void (*add)(Window* w, const QString& text);
    void (*clear)(Window* w);
    // The kind's own messages; false when the message is none of them.
    bool (*own)(Window* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
};

LRESULT ItemListProc(const ItemListKind& kind, HWND hwnd, UINT message, WPARAM wParam,
                     LPARAM lParam)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return 0;
    }
    const bool key = message == WM_KEYDOWN || message == WM_KEYUP ||
                     (kind.deliversAltKeys && (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP));
    if (key) {
        DeliverControlKey(w, message, wParam);
        return 0;
    }
    gProgramChange = true;
    LRESULT r = 0;
    if (message == kind.addString) {
        kind.add(w, QString::fromUtf8((const char*)lParam));
        r = kind.count(w) - 1;
    } else if (message == kind.resetContent) {
        kind.clear(w);
    } else if (message == kind.getCount) {
        r = kind.count(w);
    } else if (!kind.own(w, message, wParam, lParam, &r)) {
        r = DefWindowProc(hwnd, message, wParam, lParam);
    }
    gProgramChange = false;
    return r;
}

// ---- list box messages ---------------------------------------------------------------

int ListCount(Window* w)
{
    return ListOf(w)->count();
}

void ListAdd(Window* w, const QString& text)
{
    ListOf(w)->addItem(text);
}

void ListClear(Window* w)
{
    ListOf(w)->clear();
}

// Selects or clears item `which` (-1: every item).
LRESULT ListSetSel(QListWidget* list, bool on, int which)
{
    for (int i = 0; i < list->count(); ++i) {
        if (which == -1 || which == i) {
            list->item(i)->setSelected(on);
        }
    }
    return which == -1 || (which >= 0 && which < list->count()) ? 0 : LB_ERR;
}

// Copies the indices of at most `room` selected items into `out`; returns how many.
LRESULT ListSelItems(QListWidget* list, int room, int* out)
{
    int n = 0;
    for (int i = 0; i < list->count() && n < room; ++i) {
        if (list->item(i)->isSelected()) {
            out[n++] = i;
        }
    }
    return n;
}

bool ListOwn(Window* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* r)
{
    QListWidget* list = ListOf(w);
    int index = (int)(intptr_t)wParam;
    bool inRange = index >= 0 && index < list->count();
    switch (message) {
        case LB_SETSEL: *r = ListSetSel(list, wParam != 0, (int)lParam); return true;
        case LB_GETSEL:
            *r = inRange ? (list->item(index)->isSelected() ? 1 : 0) : LB_ERR;
            return true;
        case LB_GETTEXT: {
            if (!inRange || lParam == 0) {
                *r = LB_ERR;
                return true;
            }
            std::string text = Utf8(list->item(index)->text());
            *r = (LRESULT)CopyUtf8((char*)lParam, kListTextBytes, text.c_str(), text.size());
            return true;
        }
        case LB_GETSELCOUNT: *r = list->selectedItems().size(); return true;
        case LB_GETSELITEMS: *r = ListSelItems(list, index, (int*)lParam); return true;
        default: return false;
    }
}

const ItemListKind kListBox = {LB_ADDSTRING, LB_RESETCONTENT, LB_GETCOUNT, false,
                               ListCount,    ListAdd,         ListClear,   ListOwn};

// ---- combo box messages --------------------------------------------------------------

int ComboCount(Window* w)
{
    return ComboOf(w)->count();
}

void ComboAdd(Window* w, const QString& text)
{
    ComboOf(w)->addItem(text);
}

void ComboClear(Window* w)
{
    ComboOf(w)->clear();
}

bool ComboOwn(Window* w, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* r)
{
    QComboBox* combo = ComboOf(w);
    int index = (int)(intptr_t)wParam;
    bool inRange = index >= 0 && index < combo->count();
    switch (message) {
        case CB_GETCURSEL:
            *r = combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR;
            return true;
        case CB_SETCURSEL:
            combo->setCurrentIndex(inRange ? index : -1);
            *r = inRange ? index : CB_ERR;
            return true;
        case CB_GETLBTEXT:
            *r = inRange ? CopyOut(combo->itemText(index), lParam) : CB_ERR;
            return true;
        case CB_GETLBTEXTLEN:
            *r = inRange ? (LRESULT)Utf8(combo->itemText(index)).size() : CB_ERR;
            return true;
        default: return false;
    }
}

const ItemListKind kComboBox = {CB_ADDSTRING, CB_RESETCONTENT, CB_GETCOUNT, true,
                                ComboCount,   ComboAdd,        ComboClear,  ComboOwn};

// Shift without Ctrl selects from the anchor to the item and nothing else, as list boxes
// with extended selection do (the toolkit would keep the earlier selection).
class ListBoxWidget : public QListWidget
{
  public:
    explicit ListBoxWidget(QWidget* parent) : QListWidget(parent) {}

  protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override
    {
        QItemSelectionModel::SelectionFlags flags = QListWidget::selectionCommand(index, event);
        const QInputEvent* input = dynamic_cast<const QInputEvent*>(event);
        if (input != nullptr && selectionMode() == ExtendedSelection &&
            (input->modifiers() & Qt::ShiftModifier) &&
            !(input->modifiers() & Qt::ControlModifier) && (flags & QItemSelectionModel::Current)) {
            flags |= QItemSelectionModel::Clear;
        }
        return flags;
    }
};

} // namespace

// ---- list box ----------------------------------------------------------------------

QWidget* CreateListBoxWidget(Window* w, QWidget* parent)
{
    Hosted<ListBoxWidget>* list = new Hosted<ListBoxWidget>(parent);
    list->win = HandleOf(w);
    w->deliver = &Hosted<ListBoxWidget>::Deliver;
    if (w->style & LBS_EXTENDEDSEL) {
        list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    } else if (w->style & LBS_MULTIPLESEL) {
        list->setSelectionMode(QAbstractItemView::MultiSelection);
    } else {
        list->setSelectionMode(QAbstractItemView::SingleSelection);
    }
    list->setSortingEnabled((w->style & LBS_SORT) != 0);
    list->setFrameShape((w->style & WS_BORDER) || (w->exStyle & WS_EX_CLIENTEDGE)
                            ? QFrame::StyledPanel
                            : QFrame::NoFrame);
    list->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(list, &QListWidget::itemSelectionChanged, [w]() {
        if (!gProgramChange && (w->style & LBS_NOTIFY)) {
            NotifyParent(w, LBN_SELCHANGE);
        }
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, [w]() {
        if (w->style & LBS_NOTIFY) {
            NotifyParent(w, LBN_DBLCLK);
        }
    });
    return list;
}

// ---- drop-down list combo box ------------------------------------------------------

QWidget* CreateComboBoxWidget(Window* w, QWidget* parent)
{
    Hosted<QComboBox>* combo = new Hosted<QComboBox>(parent);
    combo->win = HandleOf(w);
    w->deliver = &Hosted<QComboBox>::Deliver;
    combo->setEditable(false);
    combo->setFocusPolicy(Qt::StrongFocus);
    QObject::connect(combo, &QComboBox::currentIndexChanged, [w]() {
        if (!gProgramChange) {
            NotifyParent(w, CBN_SELCHANGE);
        }
    });
    // A person's choice, by mouse or keyboard, is confirmed at once.
    QObject::connect(combo, &QComboBox::activated, [w]() {
        if (!gProgramChange) {
            NotifyParent(w, CBN_SELENDOK);
        }
    });
    return combo;
}

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ItemListProc(kListBox, hwnd, message, wParam, lParam);
}

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return ItemListProc(kComboBox, hwnd, message, wParam, lParam);
}
