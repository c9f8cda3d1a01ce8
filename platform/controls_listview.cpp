// The report-view list: columns with header texts and widths, rows with cell texts and
// item data, selection (shown also without the focus when asked), and a column click
// told to the parent as WM_NOTIFY LVN_COLUMNCLICK with the column index.
#include "platform/controls.h"
#include "platform/controls_internal.h"
#include "platform/window.h"

#include <QHeaderView>
#include <QPalette>
#include <QTreeWidget>

#include <cstring>

namespace
{

const int kDataRole = Qt::UserRole;

QTreeWidget* TreeOf(Window* w)
{
    return static_cast<QTreeWidget*>(w->widget);
}

Qt::Alignment ColumnAlignment(int fmt)
{
    switch (fmt & 0x3) {
        case LVCFMT_RIGHT: return Qt::AlignRight | Qt::AlignVCenter;
        case LVCFMT_CENTER: return Qt::AlignHCenter | Qt::AlignVCenter;
        default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

void OnColumnClick(Window* w, int column)
{
    if (!w->alive || w->parent == nullptr) {
        return;
    }
    NMLISTVIEW nm = {};
    nm.hdr = NMHDR{w, (uintptr_t)w->id, LVN_COLUMNCLICK};
    nm.iItem = -1;
    nm.iSubItem = column;
    SendMessage(w->parent, WM_NOTIFY, (WPARAM)w->id, (LPARAM)&nm);
}

// The header item holds one cell per column; a new list has none.
int ColumnCount(QTreeWidget* tree)
{
    return tree->headerItem()->columnCount();
}

int InsertColumn(QTreeWidget* tree, int index, const LVCOLUMN* column)
{
    if (column == nullptr || index < 0) {
        return -1;
    }
    int count = ColumnCount(tree);
    if (index > count) {
        index = count;
    }
    tree->setColumnCount(count + 1);
    QTreeWidgetItem* header = tree->headerItem();
    // Columns after the new one move one place right, header and cells alike.
    for (int c = count; c > index; --c) {
        header->setText(c, header->text(c - 1));
        header->setTextAlignment(c, Qt::Alignment(header->textAlignment(c - 1)));
        tree->header()->resizeSection(c, tree->header()->sectionSize(c - 1));
        for (int r = 0; r < tree->topLevelItemCount(); ++r) {
            QTreeWidgetItem* item = tree->topLevelItem(r);
            item->setText(c, item->text(c - 1));
            item->setTextAlignment(c, Qt::Alignment(item->textAlignment(c - 1)));
        }
    }
    header->setText(index, (column->mask & LVCF_TEXT) && column->pszText != nullptr
                               ? QString::fromUtf8(column->pszText)
                               : QString());
    int fmt = (column->mask & LVCF_FMT) ? column->fmt : LVCFMT_LEFT;
    header->setTextAlignment(index, ColumnAlignment(fmt));
    for (int r = 0; r < tree->topLevelItemCount(); ++r) {
        tree->topLevelItem(r)->setText(index, QString());
        tree->topLevelItem(r)->setTextAlignment(index, ColumnAlignment(fmt));
    }
    tree->header()->resizeSection(index, (column->mask & LVCF_WIDTH) ? column->cx : 100);
    return index;
}

QTreeWidgetItem* ItemAt(QTreeWidget* tree, int index)
{
    if (index < 0 || index >= tree->topLevelItemCount()) {
        return nullptr;
    }
    return tree->topLevelItem(index);
}

void ApplyState(QTreeWidget* tree, QTreeWidgetItem* item, UINT state, UINT mask)
{
    if (mask & LVIS_SELECTED) {
        item->setSelected((state & LVIS_SELECTED) != 0);
    }
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
        QModelIndex at = tree->indexFromItem(item);
        tree->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    }
}

void SetItem(QTreeWidget* tree, QTreeWidgetItem* item, const LVITEM* in)
{
    if ((in->mask & LVIF_TEXT) && in->iSubItem >= 0) {
        QString text = in->pszText != nullptr ? QString::fromUtf8(in->pszText) : QString();
        if (item->treeWidget() == nullptr) {
            item->setText(in->iSubItem, text);
        } else {
            // A change signal per cell costs more than the text itself when a list is
            // filled cell by cell; the view repaints the row from the model instead.
            QAbstractItemModel* model = tree->model();
            bool blocked = model->blockSignals(true);
            item->setText(in->iSubItem, text);
            model->blockSignals(blocked);
            tree->viewport()->update();
        }
    }
    if (in->mask & LVIF_PARAM) {
        item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(in->lParam));
    }
    if (in->mask & LVIF_STATE) {
        ApplyState(tree, item, in->state, in->stateMask);
    }
}

int CopyCell(QTreeWidgetItem* item, LVITEM* out)
{
    if (out->pszText == nullptr || out->cchTextMax <= 0) {
        return 0;
    }
    return CopyText(Utf8(item->text(out->iSubItem)), out->pszText, out->cchTextMax);
}

} // namespace

QWidget* CreateListViewWidget(Window* w, QWidget* parent)
{
    Hosted<QTreeWidget>* tree = new Hosted<QTreeWidget>(parent);
    tree->win = w;
    w->deliver = &Hosted<QTreeWidget>::Deliver;
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setUniformRowHeights(true);
    tree->setAllColumnsShowFocus(true);
    tree->setSortingEnabled(false);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setSelectionMode((w->style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                      : QAbstractItemView::ExtendedSelection);
    tree->setColumnCount(0);
    tree->setFrameShape((w->style & WS_BORDER) || (w->exStyle & WS_EX_CLIENTEDGE)
                            ? QFrame::StyledPanel
                            : QFrame::NoFrame);
    tree->setFocusPolicy(Qt::StrongFocus);
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionsMovable(false);
    tree->header()->setSectionsClickable(!(w->style & LVS_NOSORTHEADER));
    tree->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (w->style & LVS_SHOWSELALWAYS) {
        QPalette p = tree->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight,
                   p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::HighlightedText));
        tree->setPalette(p);
    }
    QObject::connect(tree->header(), &QHeaderView::sectionClicked,
                     [w](int column) { OnColumnClick(w, column); });
    return tree;
}

LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return 0;
    }
    QTreeWidget* tree = TreeOf(w);
    int index = (int)(intptr_t)wParam;
    int count = tree->topLevelItemCount();
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP: DeliverControlKey(w, message, wParam); return 0;
        case LVM_INSERTCOLUMN: return InsertColumn(tree, index, (const LVCOLUMN*)lParam);
        case LVM_GETCOLUMNWIDTH:
            return index >= 0 && index < ColumnCount(tree) ? tree->header()->sectionSize(index) : 0;
        case LVM_GETCOLUMNCOUNT: return ColumnCount(tree);
        case LVM_GETITEMCOUNT: return count;
        case LVM_INSERTITEM: {
            const LVITEM* in = (const LVITEM*)lParam;
            if (in == nullptr || in->iSubItem != 0) {
                return -1;
            }
            int at = in->iItem < 0 || in->iItem > count ? count : in->iItem;
            QTreeWidgetItem* item = new QTreeWidgetItem();
            item->setData(0, kDataRole, QVariant::fromValue<qlonglong>(0));
            QTreeWidgetItem* header = tree->headerItem();
            for (int c = 0; c < ColumnCount(tree); ++c) {
                item->setTextAlignment(c, Qt::Alignment(header->textAlignment(c)));
            }
            LVITEM content = *in;
            content.mask &= ~LVIF_STATE;
            SetItem(tree, item, &content);
            tree->insertTopLevelItem(at, item);
            if (in->mask & LVIF_STATE) {
                ApplyState(tree, item, in->state, in->stateMask);
            }
            return at;
        }
        case LVM_SETITEM: {
            const LVITEM* in = (const LVITEM*)lParam;
            QTreeWidgetItem* item = in != nullptr ? ItemAt(tree, in->iItem) : nullptr;
            if (item == nullptr) {
                return FALSE;
            }
            SetItem(tree, item, in);
            return TRUE;
        }
        case LVM_SETITEMTEXT: {
            LVITEM in = lParam != 0 ? *(const LVITEM*)lParam : LVITEM{};
            QTreeWidgetItem* item = ItemAt(tree, index);
            if (item == nullptr || lParam == 0) {
                return FALSE;
            }
            in.mask = LVIF_TEXT;
            SetItem(tree, item, &in);
            return TRUE;
        }
        case LVM_GETITEM: {
            LVITEM* out = (LVITEM*)lParam;
            QTreeWidgetItem* item = out != nullptr ? ItemAt(tree, out->iItem) : nullptr;
            if (item == nullptr) {
                return FALSE;
            }
            if (out->mask & LVIF_TEXT) {
                CopyCell(item, out);
            }
            if (out->mask & LVIF_PARAM) {
                out->lParam = (LPARAM)item->data(0, kDataRole).toLongLong();
            }
            if (out->mask & LVIF_STATE) {
                UINT state = item->isSelected() ? LVIS_SELECTED : 0;
                if (tree->currentItem() == item) {
                    state |= LVIS_FOCUSED;
                }
                out->state = state & out->stateMask;
            }
            return TRUE;
        }
        case LVM_GETITEMTEXT: {
            QTreeWidgetItem* item = ItemAt(tree, index);
            return item != nullptr && lParam != 0 ? CopyCell(item, (LVITEM*)lParam) : 0;
        }
        case LVM_DELETEITEM: {
            QTreeWidgetItem* item = ItemAt(tree, index);
            delete item;
            return item != nullptr ? TRUE : FALSE;
        }
        case LVM_DELETEALLITEMS: tree->clear(); return TRUE;
        case LVM_GETNEXTITEM: {
            for (int i = index + 1; i < count; ++i) {
                if (!(lParam & LVNI_SELECTED) || tree->topLevelItem(i)->isSelected()) {
                    return i;
                }
            }
            return -1;
        }
        case LVM_SETITEMSTATE: {
            const LVITEM* in = (const LVITEM*)lParam;
            if (in == nullptr) {
                return FALSE;
            }
            for (int i = 0; i < count; ++i) {
                if (index == -1 || index == i) {
                    ApplyState(tree, tree->topLevelItem(i), in->state, in->stateMask);
                }
            }
            return index == -1 || (index >= 0 && index < count) ? TRUE : FALSE;
        }
        case LVM_FINDITEM: {
            const LVFINDINFO* find = (const LVFINDINFO*)lParam;
            if (find == nullptr) {
                return -1;
            }
            for (int i = index + 1; i < count; ++i) {
                QTreeWidgetItem* item = tree->topLevelItem(i);
                if ((find->flags & LVFI_PARAM)
                        ? item->data(0, kDataRole).toLongLong() == (qlonglong)find->lParam
                        : find->psz != nullptr && item->text(0) == QString::fromUtf8(find->psz)) {
                    return i;
                }
            }
            return -1;
        }
        case LVM_ENSUREVISIBLE:
            if (QTreeWidgetItem* item = ItemAt(tree, index)) {
                tree->scrollToItem(item);
                return TRUE;
            }
            return FALSE;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
