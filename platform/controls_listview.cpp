// The report-view list: columns with header texts and widths, rows with cell texts and
// item data, selection (shown also without the focus when asked), and a column click
// told to the parent as WM_NOTIFY LVN_COLUMNCLICK with the column index.
//
// The rows live in a table model of the list's own as plain UTF-8 texts and item data,
// the texts of all rows packed into shared blocks. Every message reads and writes that
// model, so a row is there as soon as it is inserted. The view learns of rows added at
// the end only at the next event-loop turn, at the next event of the widget, or at the
// first message that needs the view's state (selection, focus, scrolling), and then of
// all of them at once: filling a long list row by row costs the view nothing per row. A
// whole row, or many, can be appended in one message (LVM_APPENDROW, LVM_APPENDROWS), and
// the cells paint their one line of text without the style's paragraph layout.
#include "platform/controls.h"
#include "platform/controls_internal.h"
#include "platform/controls_listview_text.h"
#include "platform/window.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPainter>
#include <QPalette>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The cell texts of every row live in blocks that never move: appending a row copies its
// texts once and allocates nothing of its own, and emptying the list frees a few blocks
// instead of a string a row.
constexpr size_t kBlockBytes = 64 * 1024;

class CellStore
{
  public:
    // Room for `bytes` bytes (at least one) that stays where it is until Clear.
    char* Reserve(size_t bytes)
    {
        if (blocks_.empty() || bytes > size_ - used_) {
            size_ = std::max(kBlockBytes, bytes);
            blocks_.emplace_back(new char[size_]);
            used_ = 0;
        }
        char* at = blocks_.back().get() + used_;
        used_ += bytes;
        held += bytes;
        return at;
    }
    void Clear()
    {
        blocks_.clear();
        used_ = size_ = 0;
        held = waste = 0;
    }
    size_t held = 0;  // bytes handed out
    size_t waste = 0; // of them, bytes no row uses any more

  private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    size_t used_ = 0; // of the last block
    size_t size_ = 0;
};

// One row: the texts of its cells in column order, each ended by a NUL, one after the
// other in the store; a cell past the last one held is empty.
struct ListRow {
    const char* cells;
    size_t size; // bytes of all cells, their NULs included
    LPARAM data;
};

// Where cell `column` of `row` starts; npos when the row holds fewer cells.
size_t CellStart(const ListRow& row, size_t column)
{
    size_t at = 0;
    for (size_t c = 0; c < column && at < row.size; c++) {
        at += std::strlen(row.cells + at) + 1;
    }
    return at < row.size ? at : std::string::npos;
}

// The text of cell `column` and its length in bytes; an empty text past the last cell.
const char* CellText(const ListRow& row, size_t column, size_t* length)
{
    const size_t at = CellStart(row, column);
    if (at == std::string::npos) {
        *length = 0;
        return "";
    }
    *length = std::strlen(row.cells + at);
    return row.cells + at;
}

// The row's cells as one string, NULs included.
std::string CellsOf(const ListRow& row)
{
    return std::string(row.cells, row.size);
}

// The row's cells with the text of cell `column` replaced, and empty cells before it
// where the row held none.
std::string WithCellText(const ListRow& row, size_t column, const char* text)
{
    std::string cells = CellsOf(row);
    size_t held = (size_t)std::count(cells.begin(), cells.end(), '\0');
    for (; held <= column; held++) {
        cells.push_back('\0');
    }
    size_t at = 0;
    for (size_t c = 0; c < column; c++) {
        at = cells.find('\0', at) + 1;
    }
    cells.replace(at, cells.find('\0', at) - at, text);
    return cells;
}

struct ListColumn {
    QString header;
    Qt::Alignment alignment;
};

// The rows and columns of one list. The view sees the first `shown` rows; the rows after
// them were appended since the view was last told.
class ListModel : public QAbstractTableModel
{
  public:
    std::vector<ListRow> rows;
    std::vector<ListColumn> columns;
    int shown = 0;
    bool flushQueued = false;

    explicit ListModel(QObject* parent) : QAbstractTableModel(parent) {}
    int rowCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : shown;
    }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : (int)columns.size();
    }
    // The view asks for the index and the flags of every row when it lays the rows out:
    // both are answered from the counts at hand, without the base classes' calls back.
    QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override
    {
        return !parent.isValid() && InRange(row, column) ? createIndex(row, column) : QModelIndex();
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.model() == this && InRange(index.row(), index.column())
                   ? Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                   : Qt::NoItemFlags;
    }
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Tells the view of the appended rows, all in one insertion.
    void Flush()
    {
        flushQueued = false;
        int count = (int)rows.size();
        if (count > shown) {
            beginInsertRows(QModelIndex(), shown, count - 1);
            shown = count;
            endInsertRows();
        }
    }
    // Appends a row of `count` texts (a null one empty), copied into the store; the view
    // hears of it with the others at the next flush.
    void Append(const char* const* texts, int count, LPARAM data)
    {
        // The lengths of the first texts are kept so that each text is measured once.
        constexpr int kMeasured = 16;
        size_t lengths[kMeasured];
        size_t bytes = (size_t)count;
        for (int c = 0; c < count; c++) {
            const size_t length = texts[c] != nullptr ? std::strlen(texts[c]) : 0;
            if (c < kMeasured) {
                lengths[c] = length;
            }
            bytes += length;
        }
        char* at = bytes > 0 ? store.Reserve(bytes) : nullptr;
        rows.push_back(ListRow{at != nullptr ? at : "", bytes, data});
        for (int c = 0; c < count; c++) {
            const size_t length = c < kMeasured         ? lengths[c]
                                  : texts[c] != nullptr ? std::strlen(texts[c])
                                                        : 0;
            std::memcpy(at, texts[c] != nullptr ? texts[c] : "", length);
            at[length] = '\0';
            at += length + 1;
        }
        if (!flushQueued) {
            flushQueued = true;
            QMetaObject::invokeMethod(
                this, [this]() { Flush(); }, Qt::QueuedConnection);
        }
    }
    void InsertRowAt(int at, const std::string& cells, LPARAM data)
    {
        Flush();
        beginInsertRows(QModelIndex(), at, at);
        rows.insert(rows.begin() + at, Stored(cells, data));
        shown = (int)rows.size();
        endInsertRows();
    }
    // Gives the row new cells. The old ones become waste; once the waste outweighs what
    // the rows use, every row is copied into a fresh store.
    void Rewrite(ListRow* row, const std::string& cells)
    {
        store.waste += row->size;
        *row = Stored(cells, row->data);
        if (store.waste > kBlockBytes && store.waste > store.held / 2) {
            Restore(std::string::npos);
        }
    }
    void RemoveRowAt(int at)
    {
        Flush();
        beginRemoveRows(QModelIndex(), at, at);
        store.waste += rows[(size_t)at].size;
        rows.erase(rows.begin() + at);
        shown = (int)rows.size();
        endRemoveRows();
    }
    void Clear()
    {
        beginResetModel();
        rows.clear();
        store.Clear();
        shown = 0;
        endResetModel();
    }
    void InsertColumnAt(int at, ListColumn&& column)
    {
        Flush();
        beginInsertColumns(QModelIndex(), at, at);
        columns.insert(columns.begin() + at, std::move(column));
        Restore((size_t)at);
        endInsertColumns();
    }

  private:
    CellStore store;

    bool InRange(int row, int column) const
    {
        return row >= 0 && row < shown && column >= 0 && column < (int)columns.size();
    }

    ListRow Stored(const std::string& cells, LPARAM data)
    {
        char* at = cells.empty() ? nullptr : store.Reserve(cells.size());
        if (at != nullptr) {
            std::memcpy(at, cells.data(), cells.size());
        }
        return ListRow{at != nullptr ? at : "", cells.size(), data};
    }
    // Copies every row into a fresh store, with an empty cell put in at `newColumn`
    // (none with npos) in each row that holds cells from there on.
    void Restore(size_t newColumn)
    {
        CellStore old;
        std::swap(old, store);
        for (ListRow& row : rows) {
            std::string cells = CellsOf(row);
            const size_t start =
                newColumn != std::string::npos ? CellStart(row, newColumn) : std::string::npos;
            if (start != std::string::npos) {
                cells.insert(start, 1, '\0');
            }
            row = Stored(cells, row.data);
        }
    }
};

QVariant ListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shown) {
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        size_t length = 0;
        const char* text = CellText(rows[(size_t)index.row()], (size_t)index.column(), &length);
        return QString::fromUtf8(text, (qsizetype)length);
    }
    if (role == Qt::TextAlignmentRole) {
        return (int)columns[(size_t)index.column()].alignment;
    }
    return QVariant();
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= (int)columns.size()) {
        return QVariant();
    }
    if (role == Qt::DisplayRole) {
        return columns[(size_t)section].header;
    }
    if (role == Qt::TextAlignmentRole) {
        return (int)columns[(size_t)section].alignment;
    }
    return QVariant();
}

// Paints a cell as the style paints an item of a view (its panel, the selection and the
// focus frame), and its one line of text straight: the style lays every cell out as a
// paragraph, which cost more than the rest of filling the list. A text that fits is laid
// out once; only a text too wide for its cell is measured again to be elided.
class CellDelegate : public QStyledItemDelegate
{
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget* widget = item.widget;
        QStyle* style = widget != nullptr ? widget->style() : QApplication::style();
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &item, painter, widget);
        if (item.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.QStyleOption::operator=(item);
            focus.state |= QStyle::State_KeyboardFocusChange | QStyle::State_Item;
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
        }
        if (item.text.isEmpty()) {
            return;
        }
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect area = item.rect.adjusted(margin, 0, -margin, 0);
        const QPalette::ColorGroup group =
            !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
            : (item.state & QStyle::State_Active) ? QPalette::Normal
                                                  : QPalette::Inactive;
        painter->save();
        painter->setPen(item.palette.color(group, (item.state & QStyle::State_Selected)
                                                      ? QPalette::HighlightedText
                                                      : QPalette::Text));
        painter->setFont(item.font);
        const int flags = (int)(item.displayAlignment | Qt::TextSingleLine);
        if (!DrawCellLine(painter, area, flags, item.text)) {
            painter->drawText(area, flags,
                              item.fontMetrics.elidedText(item.text, Qt::ElideRight, area.width()));
        }
        painter->restore();
    }
};

class ListView;
int FirstRowStartingWith(const ListView* view, const QString& prefix);

// The list's widget: any event of its own or of its viewport first brings the view up to
// date with the model, so that what a person clicks or sees is every row.
class ListView : public QTreeView
{
  public:
    ListModel* table = nullptr; // null only while the widget is being made
    int searchColumn = 0;       // the column that type-to-find searches
    QString typed;              // the letters typed so far
    QElapsedTimer typedAt;      // when the last of them was typed

    explicit ListView(QWidget* parent) : QTreeView(parent)
    {
        table = new ListModel(this);
        setModel(table);
    }

    // Type-to-find: the typed letters, once more than the keyboard input interval has
    // passed since the last one a new start, select the first row of the list whose cell
    // in the search column starts with them.
    void keyboardSearch(const QString& search) override
    {
        if (search.isEmpty()) {
            return;
        }
        table->Flush();
        if (!typedAt.isValid() || typedAt.elapsed() > QApplication::keyboardInputInterval()) {
            typed.clear();
        }
        typed += search;
        typedAt.restart();
        const int row = FirstRowStartingWith(this, typed);
        if (row < 0) {
            return;
        }
        const QModelIndex at = table->index(row, 0);
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::ClearAndSelect |
                                                  QItemSelectionModel::Rows);
        scrollTo(at);
    }

  protected:
    bool event(QEvent* e) override
    {
        if (table != nullptr) {
            table->Flush();
        }
        return QTreeView::event(e);
    }
    bool viewportEvent(QEvent* e) override
    {
        if (table != nullptr) {
            table->Flush();
        }
        return QTreeView::viewportEvent(e);
    }
};

ListView* ViewOf(Window* w)
{
    return static_cast<ListView*>(w->widget);
}

// The first row whose cell in the search column starts with `prefix`, whatever the case;
// -1 when none does. Only as many bytes of a cell as can hold the prefix are decoded.
int FirstRowStartingWith(const ListView* view, const QString& prefix)
{
    const size_t column = view->searchColumn < 0 ? 0 : (size_t)view->searchColumn;
    const size_t most = (size_t)prefix.toUtf8().size() * 4;
    const std::vector<ListRow>& rows = view->table->rows;
    for (size_t i = 0; i < rows.size(); ++i) {
        size_t length = 0;
        const char* text = CellText(rows[i], column, &length);
        const QString start = QString::fromUtf8(text, (qsizetype)std::min(length, most));
        if (start.startsWith(prefix, Qt::CaseInsensitive)) {
            return (int)i;
        }
    }
    return -1;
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
    nm.hdr = NMHDR{HandleOf(w), (uintptr_t)w->id, LVN_COLUMNCLICK};
    nm.iItem = -1;
    nm.iSubItem = column;
    SendMessage(HandleOf(w->parent), WM_NOTIFY, (WPARAM)w->id, (LPARAM)&nm);
}

int InsertColumn(ListView* view, int index, const LVCOLUMN* column)
{
    if (column == nullptr || index < 0) {
        return -1;
    }
    int count = (int)view->table->columns.size();
    if (index > count) {
        index = count;
    }
    ListColumn added;
    if ((column->mask & LVCF_TEXT) && column->pszText != nullptr) {
        added.header = QString::fromUtf8(column->pszText);
    }
    added.alignment = ColumnAlignment((column->mask & LVCF_FMT) ? column->fmt : LVCFMT_LEFT);
    // The header moves the sizes of the later columns one place right by itself.
    view->table->InsertColumnAt(index, std::move(added));
    view->header()->resizeSection(index, (column->mask & LVCF_WIDTH) ? column->cx : 100);
    return index;
}

ListRow* RowAt(ListModel* model, int index)
{
    if (index < 0 || index >= (int)model->rows.size()) {
        return nullptr;
    }
    return &model->rows[(size_t)index];
}

void SetCell(ListView* view, int index, int column, const char* text)
{
    if (column < 0) {
        return;
    }
    ListRow* row = &view->table->rows[(size_t)index];
    view->table->Rewrite(row, WithCellText(*row, (size_t)column, text != nullptr ? text : ""));
    // No change signal per cell: the view reads the model when it paints. A row the view
    // does not know yet needs no repaint at all.
    if (index < view->table->shown) {
        view->viewport()->update();
    }
}

// Selection and focus as the view holds them. A single-selection list keeps at most one
// selected row: selecting a row clears the one selected before.
void ApplyState(ListView* view, int index, UINT state, UINT mask)
{
    ListModel* model = view->table;
    model->Flush();
    QModelIndex at = model->index(index, 0);
    if (!at.isValid()) {
        return;
    }
    if (mask & LVIS_SELECTED) {
        QItemSelectionModel::SelectionFlags how = QItemSelectionModel::Rows;
        if (!(state & LVIS_SELECTED)) {
            how |= QItemSelectionModel::Deselect;
        } else if (view->selectionMode() == QAbstractItemView::SingleSelection) {
            how |= QItemSelectionModel::ClearAndSelect;
        } else {
            how |= QItemSelectionModel::Select;
        }
        view->selectionModel()->select(at, how);
    }
    if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED)) {
        view->selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
    }
}

// LVM_SETITEMSTATE for one row or, with -1, all rows. Selecting all rows of a
// single-selection list leaves its selection as it is: it never holds more than one row.
BOOL SetItemState(ListView* view, int index, const LVITEM* in)
{
    ListModel* model = view->table;
    int count = (int)model->rows.size();
    if (in == nullptr || index < -1 || index >= count) {
        return FALSE;
    }
    if (index >= 0) {
        ApplyState(view, index, in->state, in->stateMask);
        return TRUE;
    }
    model->Flush();
    if ((in->stateMask & LVIS_SELECTED) && count > 0 && model->columnCount(QModelIndex()) > 0) {
        bool select = (in->state & LVIS_SELECTED) != 0;
        if (!select) {
            view->selectionModel()->clearSelection();
        } else if (view->selectionMode() != QAbstractItemView::SingleSelection) {
            QItemSelection all(model->index(0, 0), model->index(count - 1, 0));
            view->selectionModel()->select(all,
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    return TRUE;
}

bool IsSelected(ListView* view, int index)
{
    view->table->Flush();
    return view->selectionModel()->isRowSelected(index, QModelIndex());
}

// The first row after `from` (-1: from the first row), a selected one with LVNI_SELECTED;
// -1 if none.
int NextItem(ListView* view, int from, UINT flags)
{
    int count = (int)view->table->rows.size();
    int first = from < -1 ? 0 : from + 1;
    if (!(flags & LVNI_SELECTED)) {
        return first < count ? first : -1;
    }
    view->table->Flush();
    int next = -1;
    for (const QModelIndex& selected : view->selectionModel()->selectedRows()) {
        if (selected.row() >= first && (next == -1 || selected.row() < next)) {
            next = selected.row();
        }
    }
    return next;
}

void SetItem(ListView* view, int index, const LVITEM* in)
{
    if (in->mask & LVIF_TEXT) {
        SetCell(view, index, in->iSubItem, in->pszText);
    }
    if (in->mask & LVIF_PARAM) {
        view->table->rows[(size_t)index].data = in->lParam;
    }
    if (in->mask & LVIF_STATE) {
        ApplyState(view, index, in->state, in->stateMask);
    }
}

int CopyCell(const ListRow& row, LVITEM* out)
{
    if (out->pszText == nullptr || out->cchTextMax <= 0) {
        return 0;
    }
    size_t length = 0;
    const char* text = out->iSubItem >= 0 ? CellText(row, (size_t)out->iSubItem, &length) : "";
    return CopyText(std::string(text, length), out->pszText, out->cchTextMax);
}

int InsertItem(ListView* view, const LVITEM* in)
{
    if (in == nullptr || in->iSubItem != 0) {
        return -1;
    }
    ListModel* model = view->table;
    int count = (int)model->rows.size();
    const LPARAM data = (in->mask & LVIF_PARAM) ? in->lParam : 0;
    const char* text = (in->mask & LVIF_TEXT) ? in->pszText : nullptr;
    int at = in->iItem < 0 || in->iItem >= count ? count : in->iItem;
    if (at == count) {
        model->Append(&text, 1, data);
    } else {
        model->InsertRowAt(at, std::string(text != nullptr ? text : "") + '\0', data);
    }
    if (in->mask & LVIF_STATE) {
        ApplyState(view, at, in->state, in->stateMask);
    }
    return at;
}

bool IsRow(const LVROW& in)
{
    return in.count >= 0 && (in.count == 0 || in.texts != nullptr);
}

// Appends `count` whole rows, all or none; the view is told of them with the other
// appended rows at the next flush.
int AppendRows(ListModel* model, int count, const LVROW* in)
{
    if (count < 0 || (count > 0 && in == nullptr) ||
        !std::all_of(in, in + count, [](const LVROW& row) { return IsRow(row); })) {
        return -1;
    }
    const int at = (int)model->rows.size();
    for (int i = 0; i < count; i++) {
        model->Append(in[i].texts, in[i].count, in[i].lParam);
    }
    return at;
}

int FindItem(ListModel* model, int start, const LVFINDINFO* find)
{
    if (find == nullptr) {
        return -1;
    }
    for (int i = start + 1; i < (int)model->rows.size(); ++i) {
        const ListRow& row = model->rows[(size_t)i];
        if ((find->flags & LVFI_PARAM)
                ? row.data == find->lParam
                : find->psz != nullptr && std::strcmp(row.cells, find->psz) == 0) {
            return i;
        }
    }
    return -1;
}

} // namespace

QWidget* CreateListViewWidget(Window* w, QWidget* parent)
{
    Hosted<ListView>* view = new Hosted<ListView>(parent);
    view->win = HandleOf(w);
    w->deliver = &Hosted<ListView>::Deliver;
    view->setRootIsDecorated(false);
    view->setItemsExpandable(false);
    view->setUniformRowHeights(true);
    view->setItemDelegate(new CellDelegate(view));
    view->setAllColumnsShowFocus(true);
    view->setSortingEnabled(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode((w->style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                      : QAbstractItemView::ExtendedSelection);
    view->setFrameShape((w->style & WS_BORDER) || (w->exStyle & WS_EX_CLIENTEDGE)
                            ? QFrame::StyledPanel
                            : QFrame::NoFrame);
    view->setFocusPolicy(Qt::StrongFocus);
    view->header()->setStretchLastSection(false);
    view->header()->setSectionsMovable(false);
    view->header()->setSectionsClickable(!(w->style & LVS_NOSORTHEADER));
    view->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    if (w->style & LVS_SHOWSELALWAYS) {
        QPalette p = view->palette();
        p.setColor(QPalette::Inactive, QPalette::Highlight,
                   p.color(QPalette::Active, QPalette::Highlight));
        p.setColor(QPalette::Inactive, QPalette::HighlightedText,
                   p.color(QPalette::Active, QPalette::HighlightedText));
        view->setPalette(p);
    }
    QObject::connect(view->header(), &QHeaderView::sectionClicked,
                     [w](int column) { OnColumnClick(w, column); });
    return view;
}

LRESULT ListViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || w->widget == nullptr) {
        return 0;
    }
    ListView* view = ViewOf(w);
    ListModel* model = view->table;
    int index = (int)(intptr_t)wParam;
    int count = (int)model->rows.size();
    switch (message) {
        case WM_KEYDOWN:
        case WM_KEYUP:
            model->Flush();
            DeliverControlKey(w, message, wParam);
            return 0;
        case LVM_INSERTCOLUMN: return InsertColumn(view, index, (const LVCOLUMN*)lParam);
        case LVM_GETCOLUMNWIDTH:
            return index >= 0 && index < (int)model->columns.size()
                       ? view->header()->sectionSize(index)
                       : 0;
        case LVM_GETCOLUMNCOUNT: return (LRESULT)model->columns.size();
        case LVM_GETITEMCOUNT: return count;
        case LVM_INSERTITEM: return InsertItem(view, (const LVITEM*)lParam);
        case LVM_APPENDROW: return lParam != 0 ? AppendRows(model, 1, (const LVROW*)lParam) : -1;
        case LVM_APPENDROWS: return AppendRows(model, (int)wParam, (const LVROW*)lParam);
        case LVM_SETSEARCHCOLUMN:
            view->searchColumn = index;
            view->typed.clear();
            return TRUE;
        case LVM_SETITEM: {
            const LVITEM* in = (const LVITEM*)lParam;
            if (in == nullptr || RowAt(model, in->iItem) == nullptr) {
                return FALSE;
            }
            SetItem(view, in->iItem, in);
            return TRUE;
        }
        case LVM_SETITEMTEXT: {
            const LVITEM* in = (const LVITEM*)lParam;
            if (in == nullptr || RowAt(model, index) == nullptr) {
                return FALSE;
            }
            SetCell(view, index, in->iSubItem, in->pszText);
            return TRUE;
        }
        case LVM_GETITEM: {
            LVITEM* out = (LVITEM*)lParam;
            const ListRow* row = out != nullptr ? RowAt(model, out->iItem) : nullptr;
            if (row == nullptr) {
                return FALSE;
            }
            if (out->mask & LVIF_TEXT) {
                CopyCell(*row, out);
            }
            if (out->mask & LVIF_PARAM) {
                out->lParam = row->data;
            }
            if (out->mask & LVIF_STATE) {
                UINT state = IsSelected(view, out->iItem) ? LVIS_SELECTED : 0;
                if (view->currentIndex().isValid() && view->currentIndex().row() == out->iItem) {
                    state |= LVIS_FOCUSED;
                }
                out->state = state & out->stateMask;
            }
            return TRUE;
        }
        case LVM_GETITEMTEXT: {
            const ListRow* row = RowAt(model, index);
            return row != nullptr && lParam != 0 ? CopyCell(*row, (LVITEM*)lParam) : 0;
        }
        case LVM_DELETEITEM:
            if (RowAt(model, index) == nullptr) {
                return FALSE;
            }
            model->RemoveRowAt(index);
            return TRUE;
        case LVM_DELETEALLITEMS: model->Clear(); return TRUE;
        case LVM_GETNEXTITEM: return NextItem(view, index, (UINT)lParam);
        case LVM_SETITEMSTATE: return SetItemState(view, index, (const LVITEM*)lParam);
        case LVM_FINDITEM: return FindItem(model, index, (const LVFINDINFO*)lParam);
        case LVM_ENSUREVISIBLE:
            if (RowAt(model, index) == nullptr) {
                return FALSE;
            }
            model->Flush();
            view->scrollTo(model->index(index, 0));
            return TRUE;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}
