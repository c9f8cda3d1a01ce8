// Text widths for the QPainter yardsticks, kept across repaints as the drawing layer
// keeps its own: a repaint that measures the same texts again looks them up, so a warm
// yardstick and a warm layer do the same work. Header only, for benchmarks that do not
// link the test support library.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QString>

#include <string>
#include <unordered_map>

// The width of `text` in `font`, measured once per font and text.
inline int KeptWidth(const QFont& font, const QString& text)
{
    static std::unordered_map<std::string, int> widths;
    const std::string key = (font.key() + QChar(0) + text).toStdString();
    auto found = widths.find(key);
    if (found != widths.end()) {
        return found->second;
    }
    const int width = QFontMetrics(font).horizontalAdvance(text);
    widths.emplace(key, width);
    return width;
}
