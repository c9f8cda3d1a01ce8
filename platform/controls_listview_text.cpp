// A cell's text drawn from one layout of it. Measuring whether the text fits (to elide it)
// and drawing it in a box each lay the text out, and the layout is most of what a cell
// costs; here the one layout gives both the width and the glyphs, placed as the boxed
// drawing places its first line.
#include "platform/controls_listview_text.h"

#include <QPainter>
#include <QTextLayout>

// A character that the boxed drawing does not draw as it is, or that starts text read
// right to left, which it places by rules of its own.
static bool IsSpecial(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7F && u <= 0x9F) || c == QChar::LineSeparator ||
        c == QChar::ParagraphSeparator) {
        return true;
    }
    if (u < 0x0590) {
        return false; // nothing before Hebrew reads right to left
    }
    switch (c.direction()) {
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
        case QChar::DirRLI:
        case QChar::DirLRE:
        case QChar::DirLRO:
        case QChar::DirLRI:
        case QChar::DirFSI:
        case QChar::DirPDF:
        case QChar::DirPDI: return true;
        default: return false;
    }
}

bool DrawCellLine(QPainter* painter, const QRect& area, int flags, const QString& text)
{
    const Qt::LayoutDirection direction = painter->layoutDirection();
    if (direction == Qt::RightToLeft) {
        return false;
    }
    for (QChar c : text) {
        if (IsSpecial(c)) {
            return false;
        }
    }
    QTextLayout layout(text, painter->font(), painter->device());
    layout.setCacheEnabled(true);
    QTextOption option;
    option.setTextDirection(direction);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(0x01000000); // one line, never wrapped, as a single-line box does
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    if (!line.isValid() || line.naturalTextWidth() > area.width()) {
        return false;
    }
    // The box places its first line at the top of the text block, with no leading above.
    const qreal height = line.ascent() + line.descent();
    qreal x = 0;
    qreal y = 0;
    if (flags & Qt::AlignBottom) {
        y = area.height() - height;
    } else if (flags & Qt::AlignVCenter) {
        y = (area.height() - height) / 2;
    }
    if (flags & Qt::AlignRight) {
        x = area.width() - line.horizontalAdvance();
    } else if (flags & Qt::AlignHCenter) {
        x = (area.width() - line.horizontalAdvance()) / 2;
    }
    const QPointF at(area.x() + x, area.y() + y);
    // Only a line taller than the area reaches past it: it is clipped as the box clips.
    const bool clip = !QRectF(area).contains(QRectF(at, QSizeF(line.naturalTextWidth(), height)));
    if (clip) {
        painter->save();
        painter->setClipRect(area, Qt::IntersectClip);
    }
    line.draw(painter, at);
    if (clip) {
        painter->restore();
    }
    return true;
}
