// Accessible interfaces of the windows that paint themselves (role, name, and their drawn
// text as lines and lists), and the names controls take from the text before them.
#include "platform/accessible_internal.h"

#include "platform/controls_internal.h"
#include "platform/page_text.h"
#include "platform/window_internal.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>
#include <QWindow>

#include <unordered_map>

namespace
{

// How far left of a control its drawn label may end, and how far into it.
constexpr int kLabelReach = 40;
constexpr int kLabelOverlap = 2;

// One line of drawn text, a list, or one entry of a list. It has no object of its own:
// the window that drew it answers for its widget, position and lifetime.
class DrawnTextAccessible : public QAccessibleInterface
{
  public:
    DrawnTextAccessible(QWidget* host, QAccessible::Role role, const QString& name,
                        const QRect& rect, bool selected)
        : host_(host), role_(role), name_(name), rect_(rect), selected_(selected)
    {
    }

    bool isValid() const override
    {
        return !host_.isNull();
    }
    QObject* object() const override
    {
        return nullptr;
    }
    QWindow* window() const override
    {
        return host_.isNull() ? nullptr : host_->window()->windowHandle();
    }
    QAccessibleInterface* childAt(int, int) const override
    {
        return nullptr;
    }
    QAccessibleInterface* parent() const override
    {
        return QAccessible::accessibleInterface(parent_);
    }
    QAccessibleInterface* child(int index) const override
    {
        return index >= 0 && index < (int)children_.size()
                   ? QAccessible::accessibleInterface(children_[index])
                   : nullptr;
    }
    int childCount() const override
    {
        return (int)children_.size();
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        for (size_t i = 0; i < children_.size(); i++) {
            if (QAccessible::accessibleInterface(children_[i]) == child) {
                return (int)i;
            }
        }
        return -1;
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name) {
            return name_;
        }
        if (t == QAccessible::Value && role_ == QAccessible::List && selectedChild_ >= 0) {
            QAccessibleInterface* chosen = child(selectedChild_);
            return chosen != nullptr ? chosen->text(QAccessible::Name) : QString();
        }
        return QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (host_.isNull()) {
            return QRect();
        }
        Window* w = WindowOfWidget(host_);
        QPoint origin = w != nullptr ? ClientOrigin(w) : QPoint();
        return QRect(host_->mapToGlobal(rect_.topLeft() + origin), rect_.size());
    }
    QAccessible::Role role() const override
    {
        return role_;
    }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.readOnly = true;
        if (host_.isNull() || !host_->isVisible()) {
            s.invisible = true;
        }
        if (role_ == QAccessible::ListItem) {
            s.selectable = true;
            s.selected = selected_;
        }
        return s;
    }

    QAccessible::Id parent_ = 0;
    std::vector<QAccessible::Id> children_;
    int selectedChild_ = -1;

  private:
    QPointer<QWidget> host_;
    QAccessible::Role role_;
    QString name_;
    QRect rect_;
    bool selected_;
};

// A window of a registered class: a dialog or a window when it stands alone, a pane
// inside another. Its children are the lines and lists it drew, in reading order, and
// then its controls.
class HostAccessible;
// The interfaces made so far, by their window's widget: a window nobody has asked about
// is not read, and nothing is told of its changes.
std::unordered_map<const QWidget*, HostAccessible*> gHosts;

class HostAccessible : public QAccessibleWidget
{
  public:
    explicit HostAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Client)
    {
        gHosts[widget] = this;
    }
    ~HostAccessible() override
    {
        DropDrawn();
        // The widget may be gone already: the entry is found by its interface.
        for (auto at = gHosts.begin(); at != gHosts.end(); ++at) {
            if (at->second == this) {
                gHosts.erase(at);
                break;
            }
        }
    }

    QAccessible::Role role() const override
    {
        const Window* w = WindowOfWidget(widget());
        if (w == nullptr || w->parent != nullptr) {
            return QAccessible::Pane;
        }
        return w->isDialog ? QAccessible::Dialog : QAccessible::Window;
    }
    QString text(QAccessible::Text t) const override
    {
        const Window* w = WindowOfWidget(widget());
        if (t == QAccessible::Name && w != nullptr) {
            // A top-level window without a caption (the full-screen session) is still
            // announced by a name: the application's, which its title strip shows.
            const QString name = WithoutMnemonic(w->text.c_str());
            return name.isEmpty() && w->parent == nullptr ? QCoreApplication::applicationName()
                                                          : name;
        }
        return QAccessibleWidget::text(t);
    }
    int childCount() const override
    {
        Sync();
        return (int)drawn_.size() + QAccessibleWidget::childCount();
    }
    QAccessibleInterface* child(int index) const override
    {
        Sync();
        const int drawn = (int)drawn_.size();
        if (index >= 0 && index < drawn) {
            return QAccessible::accessibleInterface(drawn_[index]);
        }
        return QAccessibleWidget::child(index - drawn);
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        Sync();
        for (size_t i = 0; i < drawn_.size(); i++) {
            if (QAccessible::accessibleInterface(drawn_[i]) == child) {
                return (int)i;
            }
        }
        const int index = QAccessibleWidget::indexOfChild(child);
        return index < 0 ? -1 : index + (int)drawn_.size();
    }

    // Brings the drawn children in step with the window's text. True when they changed.
    bool Sync() const
    {
        const Window* w = WindowOfWidget(widget());
        if (w == nullptr) {
            return false;
        }
        const unsigned long generation = PageTextGeneration(&w->surface);
        if (generation == generation_) {
            return false;
        }
        generation_ = generation;
        // A repaint draws the same text again: the lines are built only when it changed.
        const std::vector<TextRun>& runs = PageTextRuns(&w->surface);
        if (PageTextSameRuns(runs, runs_)) {
            return false;
        }
        runs_ = runs;
        std::vector<PageElement> page = PageTextElements(&w->surface);
        if (SamePage(page)) {
            return false;
        }
        page_ = page;
        Rebuild();
        return true;
    }

    // The first list of the page, if it has one.
    QAccessibleInterface* FirstList() const
    {
        for (QAccessible::Id id : drawn_) {
            QAccessibleInterface* e = QAccessible::accessibleInterface(id);
            if (e != nullptr && e->role() == QAccessible::List) {
                return e;
            }
        }
        return nullptr;
    }

  private:
    bool SamePage(const std::vector<PageElement>& page) const
    {
        if (page.size() != page_.size()) {
            return false;
        }
        for (size_t i = 0; i < page.size(); i++) {
            const PageElement& a = page[i];
            const PageElement& b = page_[i];
            if (a.isList != b.isList || a.text != b.text || a.rect != b.rect ||
                a.entries != b.entries || a.selected != b.selected) {
                return false;
            }
        }
        return true;
    }

    void DropDrawn() const
    {
        for (QAccessible::Id id : owned_) {
            QAccessible::deleteAccessibleInterface(id);
        }
        owned_.clear();
        drawn_.clear();
    }

    QAccessible::Id Register(DrawnTextAccessible* e, QAccessible::Id parent) const
    {
        e->parent_ = parent;
        QAccessible::Id id = QAccessible::registerAccessibleInterface(e);
        owned_.push_back(id);
        return id;
    }

    void Rebuild() const
    {
        DropDrawn();
        QWidget* host = widget();
        const QAccessible::Id self = QAccessible::uniqueId(const_cast<HostAccessible*>(this));
        QString before; // a list is named by the line just above it
        for (const PageElement& e : page_) {
            if (!e.isList) {
                auto* line =
                    new DrawnTextAccessible(host, QAccessible::StaticText, e.text, e.rect, false);
                drawn_.push_back(Register(line, self));
                before = e.text;
                continue;
            }
            auto* list = new DrawnTextAccessible(host, QAccessible::List, before, e.rect, false);
            const QAccessible::Id listId = Register(list, self);
            for (size_t i = 0; i < e.entries.size(); i++) {
                auto* entry = new DrawnTextAccessible(host, QAccessible::ListItem, e.entries[i],
                                                      e.entryRects[i], (int)i == e.selected);
                list->children_.push_back(Register(entry, listId));
            }
            list->selectedChild_ = e.selected;
            drawn_.push_back(listId);
        }
    }

    mutable unsigned long generation_ = 0;
    mutable std::vector<TextRun> runs_; // the text the page was built from
    mutable std::vector<PageElement> page_;
    mutable std::vector<QAccessible::Id> drawn_; // the host's own drawn children
    mutable std::vector<QAccessible::Id> owned_; // every interface made, entries included
};

// A radio button of the layer: the toolkit would call it a check box, since the dialog
// procedures, not the toolkit, keep a group to one choice.
class RadioAccessible : public QAccessibleWidget
{
  public:
    explicit RadioAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::RadioButton)
    {
    }
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return Button()->text().remove(QLatin1Char('&'));
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = true;
        s.checked = Button()->isChecked();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList{QAccessibleActionInterface::pressAction()} +
               QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override
    {
        if (action == QAccessibleActionInterface::pressAction()) {
            Button()->click();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

  private:
    QAbstractButton* Button() const
    {
        return static_cast<QAbstractButton*>(widget());
    }
};

QAccessibleInterface* AccessibleFactory(const QString& className, QObject* object)
{
    if (!object->isWidgetType()) {
        return nullptr;
    }
    if (className == QLatin1String("QRadioButton")) {
        return new RadioAccessible(static_cast<QWidget*>(object));
    }
    if (className != QLatin1String("QWidget")) {
        return nullptr;
    }
    QWidget* widget = static_cast<QWidget*>(object);
    Window* w = WindowOfWidget(widget);
    if (w == nullptr || w->widget != widget || w->kind != KIND_HOST) {
        return nullptr;
    }
    return new HostAccessible(widget);
}

bool NamedByLabel(WindowKind kind)
{
    return kind == KIND_EDIT || kind == KIND_LISTBOX || kind == KIND_COMBOBOX ||
           kind == KIND_LISTVIEW;
}

// The text drawn on the parent that ends just left of `rect`, on the same row.
QString DrawnLabelLeftOf(const Window* parent, const QRect& rect)
{
    QString label;
    int nearest = kLabelReach + 1;
    for (const TextRun& r : PageTextRuns(&parent->surface)) {
        const int middle = r.rect.center().y();
        if (middle < rect.top() || middle > rect.bottom()) {
            continue;
        }
        const int gap = rect.left() - r.rect.right();
        if (gap >= -kLabelOverlap && gap < nearest) {
            nearest = gap;
            label = r.text.trimmed();
        }
    }
    return label;
}

// The name a control without text of its own takes: the static text just before it, or
// its drawn label.
QString LabelOf(const Window* control)
{
    const Window* parent = control->parent;
    const Window* before = nullptr;
    for (const Window* sibling : parent->children) {
        if (sibling == control) {
            break;
        }
        before = sibling;
    }
    if (before != nullptr && before->kind == KIND_STATIC && !before->text.empty()) {
        return WithoutMnemonic(before->text.c_str());
    }
    if (control->widget == nullptr) {
        return QString();
    }
    return DrawnLabelLeftOf(parent, control->widget->geometry().translated(-ClientOrigin(parent)));
}

void NameControlsOf(const Window* host)
{
    for (const Window* c : host->children) {
        if (!c->alive || c->widget == nullptr || !NamedByLabel(c->kind)) {
            continue;
        }
        const QString name = LabelOf(c);
        if (c->widget->accessibleName() != name) {
            c->widget->setAccessibleName(name);
        }
    }
}

} // namespace

void InstallAccessibleFactory()
{
    QAccessible::installFactory(&AccessibleFactory);
}

void AccessiblePageDrawn(QWidget* widget)
{
    Window* w = WindowOfWidget(widget);
    if (w == nullptr || w->widget != widget || w->kind != KIND_HOST) {
        return;
    }
    NameControlsOf(w);
    // Nobody listens while the bridge is off: what asks later is brought in step then.
    auto found = gHosts.find(widget);
    if (!QAccessible::isActive() || found == gHosts.end()) {
        return;
    }
    HostAccessible* host = found->second;
    if (!host->Sync()) {
        return;
    }
    QAccessibleEvent reorder(host, QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reorder);
    // A new page under the keyboard focus is announced through its list (the item and
    // its answers), as a moved focus is; the list's chosen entry, such as the item under
    // the entry grid's cursor, as a changed selection.
    QAccessibleInterface* list = host->FirstList();
    if (list == nullptr) {
        return;
    }
    if (widget->hasFocus()) {
        QAccessibleEvent focus(list, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
    for (int i = 0; i < list->childCount(); i++) {
        QAccessibleInterface* entry = list->child(i);
        if (entry != nullptr && entry->state().selected) {
            QAccessibleEvent chosen(entry, QAccessible::Selection);
            QAccessible::updateAccessibility(&chosen);
        }
    }
}
