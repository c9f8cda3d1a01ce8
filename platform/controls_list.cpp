// The list box (single, multiple or extended selection) and the drop-down list combo box.
// Only a person's choices notify the parent; what the program sets does not.
#include "platform/controls.h"
#include "platform/controls_internal.h"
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

LRESULT CopyOut(const QString& s, LPARAM buffer)
{
    std::string t = Utf8(s);
    if (buffer != 0) {
        memcpy((char*)buffer, t.c_str(), t.size() + 1);
    }
    return (LRESULT)t.size();
}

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
    list->win = w;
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

LRESULT ListBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return 0;
    }
    QListWidget* list = ListOf(w);
    int count = list->count();
    int index = (int)(intptr_t)wParam;
    bool inRange = index >= 0 && index < count;
    gProgramChange = true;
    LRESULT r = 0;
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
            gProgramChange = false;
            DeliverControlKey(w, message, wParam);
            break;
        case LB_ADDSTRING:
            list->addItem(QString::fromUtf8((const char*)lParam));
            r = list->count() - 1;
            break;
        case LB_INSERTSTRING:
            list->insertItem(index < 0 || index > count ? count : index,
                             QString::fromUtf8((const char*)lParam));
            r = index < 0 || index > count ? count : index;
            break;
        case LB_DELETESTRING:
            if (!inRange) {
                r = LB_ERR;
                break;
            }
            delete list->takeItem(index);
            r = list->count();
            break;
        case LB_RESETCONTENT: list->clear(); break;
        case LB_GETCOUNT: r = count; break;
        case LB_SETSEL: {
            int which = (int)lParam;
            for (int i = 0; i < count; ++i) {
                if (which == -1 || which == i) {
                    list->item(i)->setSelected(wParam != 0);
                }
            }
            r = which == -1 || (which >= 0 && which < count) ? 0 : LB_ERR;
            break;
        }
        case LB_GETSEL: r = inRange ? (list->item(index)->isSelected() ? 1 : 0) : LB_ERR; break;
        case LB_SETCURSEL:
            list->clearSelection();
            if (inRange) {
                list->setCurrentRow(index);
                list->item(index)->setSelected(true);
            }
            r = inRange ? index : LB_ERR;
            break;
        case LB_GETCURSEL: {
            QList<QListWidgetItem*> selected = list->selectedItems();
            r = selected.isEmpty() ? LB_ERR : list->row(selected.first());
            break;
        }
        case LB_GETTEXT: r = inRange ? CopyOut(list->item(index)->text(), lParam) : LB_ERR; break;
        case LB_GETTEXTLEN:
            r = inRange ? (LRESULT)Utf8(list->item(index)->text()).size() : LB_ERR;
            break;
        case LB_GETSELCOUNT: r = list->selectedItems().size(); break;
        case LB_GETSELITEMS: {
            int room = index;
            int* out = (int*)lParam;
            int n = 0;
            for (int i = 0; i < count && n < room; ++i) {
                if (list->item(i)->isSelected()) {
                    out[n++] = i;
                }
            }
            r = n;
            break;
        }
        case LB_SETITEMDATA:
            if (inRange) {
                list->item(index)->setData(Qt::UserRole, QVariant::fromValue<qlonglong>(lParam));
            }
            r = inRange ? 0 : LB_ERR;
            break;
        case LB_GETITEMDATA:
            r = inRange ? (LRESULT)list->item(index)->data(Qt::UserRole).toLongLong() : LB_ERR;
            break;
        default: r = DefWindowProc(hwnd, message, wParam, lParam); break;
    }
    gProgramChange = false;
    return r;
}

// ---- drop-down list combo box ------------------------------------------------------

QWidget* CreateComboBoxWidget(Window* w, QWidget* parent)
{
    Hosted<QComboBox>* combo = new Hosted<QComboBox>(parent);
    combo->win = w;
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

LRESULT ComboBoxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return 0;
    }
    QComboBox* combo = ComboOf(w);
    int count = combo->count();
    int index = (int)(intptr_t)wParam;
    bool inRange = index >= 0 && index < count;
    gProgramChange = true;
    LRESULT r = 0;
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_SYSKEYDOWN:
        case WM_SYSKEYUP:
            gProgramChange = false;
            DeliverControlKey(w, message, wParam);
            break;
        case CB_ADDSTRING:
            combo->addItem(QString::fromUtf8((const char*)lParam));
            r = combo->count() - 1;
            break;
        case CB_INSERTSTRING: {
            int at = index < 0 || index > count ? count : index;
            combo->insertItem(at, QString::fromUtf8((const char*)lParam));
            r = at;
            break;
        }
        case CB_DELETESTRING:
            if (!inRange) {
                r = CB_ERR;
                break;
            }
            combo->removeItem(index);
            r = combo->count();
            break;
        case CB_RESETCONTENT: combo->clear(); break;
        case CB_GETCOUNT: r = count; break;
        case CB_GETCURSEL: r = combo->currentIndex() >= 0 ? combo->currentIndex() : CB_ERR; break;
        case CB_SETCURSEL:
            combo->setCurrentIndex(inRange ? index : -1);
            r = inRange ? index : CB_ERR;
            break;
        case CB_GETLBTEXT: r = inRange ? CopyOut(combo->itemText(index), lParam) : CB_ERR; break;
        case CB_GETLBTEXTLEN:
            r = inRange ? (LRESULT)Utf8(combo->itemText(index)).size() : CB_ERR;
            break;
        case CB_SETITEMDATA:
            if (inRange) {
                combo->setItemData(index, QVariant::fromValue<qlonglong>(lParam));
            }
            r = inRange ? 0 : CB_ERR;
            break;
        case CB_GETITEMDATA:
            r = inRange ? (LRESULT)combo->itemData(index).toLongLong() : CB_ERR;
            break;
        case CB_SHOWDROPDOWN:
            if (wParam != 0) {
                combo->showPopup();
            } else {
                combo->hidePopup();
            }
            r = TRUE;
            break;
        default: r = DefWindowProc(hwnd, message, wParam, lParam); break;
    }
    gProgramChange = false;
    return r;
}
