// A list cell's one line of text, laid out once. Only files inside platform/ and the
// layer's tests include this header.
#pragma once

class QPainter;
class QRect;
class QString;

// Draws `text` in `area` with the painter's font and pen where
// painter->drawText(area, flags | Qt::TextSingleLine, text) puts it, pixel for pixel, and
// returns true. Returns false, having drawn nothing, when the text is wider than the area,
// holds a control character (a tab or a line break, which that call treats specially) or
// reads right to left: the caller then draws it the long way.
bool DrawCellLine(QPainter* painter, const QRect& area, int flags, const QString& text);
