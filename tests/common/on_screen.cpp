// Windows and repaint counts for benchmarks timed to the screen.
#include "tests/common/on_screen.h"

#include <QApplication>
#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

// Shows a caller's image in a window of exactly its size and counts the paint events that reach a
// watched widget. The count comes from an event filter that stays installed as long as the counter
// lives. ShowPendingPaints delivers outstanding repaints, so a caller reads the count after it.
ShownImage::ShownImage(const QImage* image) : image_(image)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(image->size());
}

void ShownImage::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    for (const QRect& r : event->region()) {
        p.drawImage(r.topLeft(), *image_, r);
    }
}

PaintCount::PaintCount(QWidget* widget) : widget_(widget)
{
    if (widget_ != nullptr) {
        widget_->installEventFilter(this);
    }
}

PaintCount::~PaintCount()
{
    if (widget_ != nullptr) {
        widget_->removeEventFilter(this);
    }
}

bool PaintCount::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget_ && event->type() == QEvent::Paint) {
        count_++;
    }
    // False lets the event go on to the widget, which still paints itself.
    return false;
}

void ShowPendingPaints()
{
    // Posted events go first, as handling them may ask for repaints that processEvents then
    // delivers.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

QWidget* OnlyShownWindow()
{
    QWidget* found = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || dynamic_cast<ShownImage*>(w) != nullptr) {
            continue;
        }
        if (found != nullptr) {
            return nullptr;
        }
        found = w;
    }
    return found;
}
