// Clocks that stop when the screen shows the result: a window that shows a yardstick's
// image, and a count of the repaints a window got, so that a benchmark can wait for the
// repaint its drawing asked for and tell when none came.
#pragma once

#include <QImage>
#include <QObject>
#include <QWidget>

// A top-level window showing `image` (kept by the caller) at its top-left corner; each
// repaint draws the part asked for.
class ShownImage : public QWidget
{
  public:
    explicit ShownImage(const QImage* image);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const QImage* image_;
};

// Counts the repaints of one widget (none when it is null).
class PaintCount : public QObject
{
  public:
    explicit PaintCount(QWidget* widget);
    ~PaintCount() override;
    long count() const
    {
        return count_;
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* widget_;
    long count_ = 0;
};

// A benchmark whose window was not repainted in every iteration (of Google Benchmark's
// `state`) reports an error instead of its time.
template <class State>
void CheckRepainted(State& state, const PaintCount& paints)
{
    if (paints.count() < (long)state.iterations()) {
        state.SkipWithError("the window was not repainted in every iteration");
    }
}

// Handles what is pending now, the repaints that drawing asked for included (they reach
// the screen's buffer before this returns).
void ShowPendingPaints();

// The one visible top-level window other than the yardsticks' ShownImage windows, or
// null when there is none or more than one.
QWidget* OnlyShownWindow();
