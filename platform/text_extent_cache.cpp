// Widths of texts kept per realised font. Wrapped text is laid out by measuring the line so
// far after every word, so a page repaint measures the same prefixes each time; kept, each
// one after the first costs a lookup instead of a shaping of the text.
#include "platform/gdi_records.h"

#include <string>
#include <unordered_map>

namespace
{

// Entries kept before the store starts afresh: a few pages' worth of lines in every font.
constexpr size_t kMostWidths = 16384;

struct TextWidthStore {
    std::unordered_map<std::string, int> widths; // key: the font's address, then the text
    std::string key;                             // reused, so a lookup allocates nothing
};
TextWidthStore gTextWidths;

} // namespace

int TextWidthOf(const RealFont* real, const char* text, int count)
{
    if (count <= 0) {
        return 0;
    }
    // Realised fonts live for the process, so a font's address names it for good.
    std::string& key = gTextWidths.key;
    key.assign(reinterpret_cast<const char*>(&real), sizeof real);
    key.append(text, (size_t)count);
    auto found = gTextWidths.widths.find(key);
    if (found != gTextWidths.widths.end()) {
        return found->second;
    }
    int width = real->metrics.horizontalAdvance(TextOf(text, count));
    if (gTextWidths.widths.size() >= kMostWidths) {
        gTextWidths.widths.clear();
    }
    gTextWidths.widths.emplace(key, width);
    return width;
}
