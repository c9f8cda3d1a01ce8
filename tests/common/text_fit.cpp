// Text against room, from the toolkit's own geometry of each kind of control.
#include "text_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <climits>

#include "platform/window_internal.h"

namespace
{

// A button leaves a gap of this many pixels between its label and its frame on each side,
// so that no label touches the frame.
constexpr int kLabelGap = 2;
// The text of an edit field starts this far inside its text area and the caret follows
// the last character: the toolkit's own margin.
constexpr int kEditInnerMargin = 2;
constexpr int kCaretWidth = 1;

// Gives the text as drawn, without mnemonic marks. A doubled && stands for a real ampersand, so it
// is parked as \x01 while single marks are removed: "Save && &Quit" becomes "Save & Quit".
QString Visible(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return text;
}

// Pixels the control leaves for its text. Buttons and edit fields ask the style for the rectangle,
// with an option filled from the live widget, so the answer follows its current size, font and
// state.
int Room(QWidget* widget)
{
    QStyle* style = widget->style();
    if (auto* push = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton opt;
        opt.initFrom(push);
        opt.text = push->text();
        // A style may give a default button a wider frame, which leaves less room for the label.
        if (push->isDefault()) {
            opt.features |= QStyleOptionButton::DefaultButton;
        }
        return style->subElementRect(QStyle::SE_PushButtonContents, &opt, push).width() -
               2 * kLabelGap;
    }
    if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
        QStyleOptionButton opt;
        opt.initFrom(radio);
        opt.text = radio->text();
        return style->subElementRect(QStyle::SE_RadioButtonContents, &opt, radio).width();
    }
    if (auto* check = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton opt;
        opt.initFrom(check);
        opt.text = check->text();
        return style->subElementRect(QStyle::SE_CheckBoxContents, &opt, check).width();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.lineWidth =
            edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
        QRect r = style->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
        r = r.marginsRemoved(edit->textMargins());
        // Both inner margins and the caret come off: a text area 100 pixels wide leaves 100 - 4 -
        // 1 = 95.
        return r.width() - 2 * kEditInnerMargin - kCaretWidth;
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->width() - 2 * kLabelGap;
    }
    return widget->contentsRect().width();
}

// A widget of another kind yields an empty string, which makes ControlTextFits leave it out.
QString TextOf(QWidget* widget)
{
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
        return edit->text();
    }
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        return label->text();
    }
    if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        return group->title();
    }
    return QString();
}

} // namespace

// Walks the window's direct children and measures each text in the child's own font. A handle with
// no live window gives an empty list, which Overflowing also reports as nothing too wide, so a
// caller should check that rows came back.
std::vector<TextFit> ControlTextFits(HWND window)
{
    std::vector<TextFit> fits;
    Window* top = LiveWindow(window);
    if (top == nullptr) {
        return fits;
    }
    for (Window* c : top->children) {
        if (!c->alive || c->widget == nullptr || !c->widget->isVisible()) {
            continue;
        }
        QString text = Visible(TextOf(c->widget));
        if (text.isEmpty()) {
            continue;
        }
        auto* label = qobject_cast<QLabel*>(c->widget);
        // Only a wrapping label is measured by height; its row then holds heights in both width
        // and room, so the comparisons below work unchanged.
        if (label != nullptr && label->wordWrap()) {
            // Lines broken at words within the width: what counts is whether all of them
            // are inside the static.
            const QRect room = label->contentsRect();
            // The half INT_MAX height leaves the lines unbounded downwards, so the result is the
            // height they need and not the height they have.
            const QRect lines =
                label->fontMetrics().boundingRect(QRect(0, 0, room.width(), INT_MAX / 2),
                                                  Qt::TextWordWrap | label->alignment(), text);
            fits.push_back(TextFit{c->id, text.toStdString(), lines.height(), room.height()});
            continue;
        }
        int width = c->widget->fontMetrics().horizontalAdvance(text);
        fits.push_back(TextFit{c->id, text.toStdString(), width, Room(c->widget)});
    }
    return fits;
}

std::vector<std::string> Overflowing(const std::vector<TextFit>& fits)
{
    std::vector<std::string> out;
    for (const TextFit& f : fits) {
        // A text exactly as wide as its room still fits.
        if (f.width > f.room) {
            out.push_back("control " + std::to_string(f.id) + " \"" + f.text + "\": " +
                          std::to_string(f.width) + " px in " + std::to_string(f.room) + " px");
        }
    }
    return out;
}

// Smallest room minus width wins, and the first row wins a tie. An overflowing text has negative
// spare: 105 in 100 gives -5 and beats one that fits exactly. No rows give an empty string.
std::string TightestFit(const std::vector<TextFit>& fits)
{
    const TextFit* tightest = nullptr;
    int spare = INT_MAX;
    for (const TextFit& f : fits) {
        if (f.room - f.width < spare) {
            spare = f.room - f.width;
            tightest = &f;
        }
    }
    if (tightest == nullptr) {
        return "";
    }
    return "\"" + tightest->text + "\": " + std::to_string(tightest->width) + " / " +
           std::to_string(tightest->room) + " px";
}
