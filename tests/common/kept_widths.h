// Text widths for the QPainter yardsticks, kept across repaints as the drawing layer
// keeps its own: a repaint that measures the same texts again looks them up, so a warm
// yardstick and a warm layer do the same work. Header only, for benchmarks that do not
// link the test support library.
#pragma once

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QString>

#include <utility>
#include <vector>

// The width of `text` in `font`, measured once per font and text.
inline int KeptWidth(const QFont& font, const QString& text)
{
    // A page uses a handful of fonts: each has its own table, found by comparing fonts.
    static std::vector<std::pair<QFont, QHash<QString, int>>> fonts;
    QHash<QString, int>* widths = nullptr;
    for (auto& kept : fonts) {
        if (kept.first == font) {
            widths = &kept.second;
            break;
        }
    }
    if (widths == nullptr) {
        fonts.emplace_back(font, QHash<QString, int>());
        widths = &fonts.back().second;
    }
    auto found = widths->constFind(text);
    if (found != widths->constEnd()) {
        return found.value();
    }
    const int width = QFontMetrics(font).horizontalAdvance(text);
    widths->insert(text, width);
    return width;
}
