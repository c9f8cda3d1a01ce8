// Scroll bars: a window's own vertical bar (WS_VSCROLL) and the scroll-bar control. The
// bar never moves by itself: a person's action becomes WM_VSCROLL with its SB_* code (and
// the thumb position while dragging), and the program sets the new position.
#include "platform/controls.h"
#include "platform/controls_internal.h"
#include "platform/message.h"
#include "platform/window.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>

namespace
{

// Wheel turns over a window's own bar go to the window, as over its client area.
class WheelToWindow : public QObject
{
  public:
    Window* w;
    explicit WheelToWindow(Window* window, QObject* parent) : QObject(parent), w(window) {}

  protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // A dead window or one without a widget falls through to `return false`, so the bar then
        // handles the wheel itself.
        if (e->type() == QEvent::Wheel && w->alive && w->widget != nullptr) {
            QWheelEvent* we = static_cast<QWheelEvent*>(e);
            // The event carries a local position, so it is mapped from global coordinates into the
            // window's widget. A plain resend would keep a point measured from the bar.
            QWheelEvent copy(w->widget->mapFromGlobal(we->globalPosition().toPoint()),
                             we->globalPosition(), we->pixelDelta(), we->angleDelta(),
                             we->buttons(), we->modifiers(), we->phase(), we->inverted());
            QCoreApplication::sendEvent(w->widget, &copy);
            return true;
        }
        return false;
    }
};

// A window's own bar. A new position alone repaints only where the thumb was last painted
// and where it is now: nothing else of the bar depends on the position between its ends,
// and a whole repaint of the bar cost more than the viewer's one-line scroll step. A
// position at or leaving either end, and every other change, repaints the whole bar.
class OwnScrollBar : public QScrollBar
{
  public:
    explicit OwnScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

  protected:
    void sliderChange(SliderChange change) override
    {
        const bool atEnd = value() == minimum() || value() == maximum();
        if (change != SliderValueChange || atEnd || paintedAtEnd_ || painted_.isEmpty()) {
            QScrollBar::sliderChange(change);
            return;
        }
        const QRect thumb = Thumb();
        if (thumb != painted_) {
            update(Around(thumb) | Around(painted_));
        }
    }

    void paintEvent(QPaintEvent* event) override
    {
        QScrollBar::paintEvent(event);
        painted_ = Thumb();
        paintedAtEnd_ = value() == minimum() || value() == maximum();
    }

  private:
    // The style draws the thumb's outline a pixel beyond the rectangle it reports; the
    // rows repainted reach two beyond it, across the whole bar.
    static constexpr int kThumbOverhang = 2;

    QRect Around(const QRect& thumb) const
    {
        return QRect(0, thumb.top() - kThumbOverhang, width(), thumb.height() + 2 * kThumbOverhang);
    }

    QRect Thumb() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                       this);
    }

    QRect painted_;            // the thumb as the last paint drew it
    bool paintedAtEnd_ = true; // whether that paint showed the position at an end
};

// The window and bar kind a toolkit bar stands for.
struct BarOwner {
    Window* w;
    UINT message;
    // Zero for a window's own bar, else the handle of the scroll-bar control. SendScroll picks its
    // target by this value and passes it on as lParam.
    LPARAM control;
};

// A control reports to its parent, while a window's own bar reports to the window itself. The
// message holds only 16 bits of position: 70000 arrives as 4464. The full number is kept in
// ScrollState::track, which GetScrollInfo returns for SIF_TRACKPOS.
void SendScroll(const BarOwner& o, WORD code, int position)
{
    if (o.w->alive) {
        HWND target = HandleOf(o.control != 0 && o.w->parent != nullptr ? o.w->parent : o.w);
        SendMessage(target, o.message, MAKEWPARAM(code, (WORD)position), o.control);
    }
}

// Any value other than SB_HORZ selects vscroll, so SB_CTL does too. That is where a scroll-bar
// control keeps its state.
ScrollState* StateOf(Window* w, int bar)
{
    return bar == SB_HORZ ? &w->hscroll : &w->vscroll;
}

// Null for a horizontal bar of an ordinary window: its state is stored and can be read back, but
// no toolkit bar shows it.
QScrollBar* BarOf(Window* w, int bar)
{
    if (w->kind == KIND_SCROLLBAR) {
        return static_cast<QScrollBar*>(w->widget);
    }
    return bar == SB_VERT ? w->vbar : nullptr;
}

// The lambdas keep a copy of `o`, and with it a bare Window pointer that they read before any
// `alive` test. The Window object must therefore stay allocated as long as the bar can emit
// signals.
void ConnectBar(QScrollBar* bar, BarOwner o)
{
    bar->setFocusPolicy(Qt::NoFocus);
    // Without tracking, a drag changes only the slider position and not the value, and Qt still
    // emits sliderMoved for each step.
    bar->setTracking(false);
    QObject::connect(bar, &QAbstractSlider::actionTriggered, [bar, o](int action) {
        WORD code;
        switch (action) {
            case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
            case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
            case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
            case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
            case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
            case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
            default: return; // dragging is told by sliderMoved
        }
        // The bar stays where the program put it until the program moves it.
        bar->setSliderPosition(StateOf(o.w, SB_VERT)->pos);
        // Sent after the reset, because the handler may call SetScrollPos. In the other order the
        // reset could overwrite the position it had just set.
        SendScroll(o, code, 0);
    });
    QObject::connect(bar, &QAbstractSlider::sliderMoved, [o](int position) {
        // Stored before the message goes out, so a handler that asks for SIF_TRACKPOS gets this
        // position and not the one before.
        StateOf(o.w, SB_VERT)->track = position;
        SendScroll(o, SB_THUMBTRACK, position);
    });
    QObject::connect(bar, &QAbstractSlider::sliderReleased, [bar, o]() {
        // Read before sending, since a handler may move the bar.
        int position = bar->sliderPosition();
        SendScroll(o, SB_THUMBPOSITION, position);
        SendScroll(o, SB_ENDSCROLL, 0);
    });
}

// Shows the values on the toolkit bar: disabled or hidden when the page covers the range.
void ShowState(Window* w, QScrollBar* bar, const ScrollState& s, bool disableNoScroll)
{
    // The last reachable position leaves a full page in view. With max 99 and page 10, top is 90;
    // a page of 0 counts as 1 and gives 99. With min 0 and page 100, top is 0, so nothing can
    // scroll and `needed` is false.
    int top = s.max - (int)std::max(s.page, 1u) + 1;
    bool needed = s.max > s.min && top > s.min;
    // Setting a position while the thumb is held makes Qt emit sliderMoved. Unblocked, a handler
    // that sets the position during a drag would cause another SB_THUMBTRACK.
    bar->blockSignals(true);
    bar->setRange(s.min, std::max(top, s.min));
    bar->setPageStep((int)std::max(s.page, 1u));
    bar->setSingleStep(1);
    bar->setValue(s.pos);
    bar->setSliderPosition(s.pos);
    bar->blockSignals(false);
    // A scroll-bar control is only disabled, never hidden here. SIF_DISABLENOSCROLL gives a
    // window's own bar the same treatment.
    bool hide = !needed && !disableNoScroll && w->kind != KIND_SCROLLBAR;
    bar->setEnabled(needed);
    if (bar->isHidden() != hide) {
        bar->setHidden(hide);
        RelayoutClient(w, true);
    }
}

} // namespace

void AttachOwnScrollBar(Window* w)
{
    QScrollBar* bar = new OwnScrollBar(w->widget);
    w->vbar = bar;
    w->vscroll = ScrollState{0, 100, 0, 0, 0, false};
    bar->installEventFilter(new WheelToWindow(w, bar));
    ConnectBar(bar, BarOwner{w, WM_VSCROLL, 0});
    ShowState(w, bar, w->vscroll, false);
    bar->show();
}

QWidget* CreateScrollBarWidget(Window* w, QWidget* parent)
{
    Hosted<QScrollBar>* bar = new Hosted<QScrollBar>(Qt::Vertical, parent);
    bar->win = HandleOf(w);
    w->deliver = &Hosted<QScrollBar>::Deliver;
    w->vscroll = ScrollState{0, 100, 0, 0, 0, false};
    // The nonzero control handle makes SendScroll address the parent.
    ConnectBar(bar, BarOwner{w, WM_VSCROLL, (LPARAM)HandleOf(w)});
    return bar;
}

LRESULT ScrollBarProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Changes only the fields named in fMask, then limits the position against the resulting range and
// returns it. The redraw argument is ignored: an existing toolkit bar is updated on each call.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || info == nullptr) {
        return 0;
    }
    ScrollState* s = StateOf(w, bar);
    if (info->fMask & SIF_RANGE) {
        s->min = info->nMin;
        s->max = info->nMax;
    }
    if (info->fMask & SIF_PAGE) {
        s->page = info->nPage;
    }
    if (info->fMask & SIF_POS) {
        s->pos = info->nPos;
    }
    // With range 0 to 99 and page 10, a requested position of 95 is stored as 90. The limit
    // applies even if only the range or page changed, so a larger page can pull the position back.
    int top = std::max(s->max - (int)std::max(s->page, 1u) + 1, s->min);
    s->pos = std::min(std::max(s->pos, s->min), top);
    if (QScrollBar* b = BarOf(w, bar)) {
        ShowState(w, b, *s, (info->fMask & SIF_DISABLENOSCROLL) != 0);
    }
    return s->pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr || info == nullptr) {
        return FALSE;
    }
    const ScrollState* s = StateOf(w, bar);
    if (info->fMask & SIF_RANGE) {
        info->nMin = s->min;
        info->nMax = s->max;
    }
    if (info->fMask & SIF_PAGE) {
        info->nPage = s->page;
    }
    if (info->fMask & SIF_POS) {
        info->nPos = s->pos;
    }
    if (info->fMask & SIF_TRACKPOS) {
        info->nTrackPos = s->track;
    }
    return TRUE;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minimum, int maximum, BOOL redraw)
{
    SCROLLINFO info = {sizeof(SCROLLINFO), SIF_RANGE, minimum, maximum, 0, 0, 0};
    // Checked here because SetScrollInfo returns a position, and its 0 for a dead window looks
    // like a valid one.
    if (LiveWindow(hwnd) == nullptr) {
        return FALSE;
    }
    SetScrollInfo(hwnd, bar, &info, redraw);
    return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int position, BOOL redraw)
{
    Window* w = LiveWindow(hwnd);
    if (w == nullptr) {
        return 0;
    }
    // Taken before the update: this call returns the old position, whereas SetScrollInfo returns
    // the new one.
    int previous = StateOf(w, bar)->pos;
    SCROLLINFO info = {sizeof(SCROLLINFO), SIF_POS, 0, 0, 0, position, 0};
    SetScrollInfo(hwnd, bar, &info, redraw);
    return previous;
}
