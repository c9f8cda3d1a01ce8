// The text kept beside window images and bitmaps, and its reading order.
#include "platform/page_text.h"

#include <algorithm>
#include <unordered_map>

namespace
{

// Remembers, per image address, which text was drawn where, and turns that record into lines and
// lists in reading order. Drawing, filling, copying and scrolling edit an image's runs in one
// shared table and stamp the image from a common counter, so a reader can notice a change without
// comparing texts. Marking comes after drawing, since it groups runs that already lie in an area.
// The table has no lock and relies on one thread. An image has to be forgotten before its address
// is reused, or the next image there would inherit its runs.
struct ImageText {
    std::vector<TextRun> runs;
    unsigned long generation;
};

struct PageTextState {
    // The key is an address that is never dereferenced here. Entries of an unordered_map stay in
    // place when others are added, so a pointer from TextOf survives the making of another entry.
    std::unordered_map<const QImage*, ImageText> images;
    // Shared by the images and not reset when texts are dropped, so an image that is forgotten and
    // drawn again gets a number it has not had before.
    unsigned long nextGeneration;
    int nextList;
    bool off;
};
PageTextState gText = {{}, 0, 0, false};

// The text of `image`, made when `make` is set; null when it has none.
ImageText* TextOf(const QImage* image, bool make)
{
    auto found = gText.images.find(image);
    if (found != gText.images.end()) {
        return &found->second;
    }
    if (!make) {
        return nullptr;
    }
    return &gText.images.emplace(image, ImageText{{}, 0}).first->second;
}

void Touch(ImageText* text)
{
    // Counts before it stamps: the first stamp is 1, which leaves 0 to mean an image without text.
    text->generation = ++gText.nextGeneration;
}

// Removes the runs that `gone` picks; true when one went.
template <class Pick>
bool RemoveRuns(ImageText* text, Pick gone)
{
    auto& runs = text->runs;
    // remove_if keeps the order of the runs that stay, and PageTextSameRuns depends on that order.
    auto end = std::remove_if(runs.begin(), runs.end(), gone);
    if (end == runs.end()) {
        return false;
    }
    runs.erase(end, runs.end());
    return true;
}

bool Overlap(const QRect& a, const QRect& b)
{
    // Cells that merely touch do not overlap: columns 0 to 9 and 10 to 19 share no pixel, so texts
    // drawn side by side both stay.
    return a.intersects(b);
}

// A run joins a line when its middle row lies within the line's rows.
bool OnLine(const QRect& line, const QRect& run)
{
    // With a line on rows 10 to 25, a run on rows 12 to 21 has its middle at 16 and joins; one on
    // rows 18 to 37 has it at 27 and does not.
    const int middle = run.center().y();
    return middle >= line.top() && middle <= line.bottom();
}

// Left to right, and top to bottom where runs start in one column.
bool LeftOf(const TextRun* a, const TextRun* b)
{
    return a->rect.left() != b->rect.left() ? a->rect.left() < b->rect.left()
                                            : a->rect.top() < b->rect.top();
}

} // namespace

bool PageTextKept()
{
    return !gText.off;
}

void SetPageTextKept(bool keep)
{
    gText.off = !keep;
    if (!keep) {
        // Drawing goes unrecorded while keeping is off, so old runs would go stale. Switching on
        // again starts with no text until something is drawn.
        gText.images.clear();
    }
}

bool PageTextDrawn(const QImage* image, const QRect& rect, const QString& text, const QRect& clip)
{
    // Visibility is judged by the centre of the cell, so text cut by the clip is kept whole or not
    // at all.
    if (gText.off || image == nullptr || rect.isEmpty() || text.trimmed().isEmpty() ||
        !clip.contains(rect.center())) {
        return false;
    }
    ImageText* kept = TextOf(image, true);
    RemoveRuns(kept, [&](const TextRun& r) { return Overlap(r.rect, rect); });
    // A fresh run belongs to no list. Redrawing an entry therefore takes it out of its list until
    // PageTextMarkList is called again.
    kept->runs.push_back(TextRun{rect, text, 0, false});
    Touch(kept);
    return true;
}

void PageTextCovered(const QImage* image, const QRect& area)
{
    ImageText* kept = TextOf(image, false);
    if (kept == nullptr || area.isEmpty()) {
        return;
    }
    if (RemoveRuns(kept, [&](const TextRun& r) { return area.contains(r.rect.center()); })) {
        Touch(kept);
    }
}

void PageTextCopied(const QImage* target, const QRect& to, const QImage* source, const QRect& from,
                    const QRect& clip)
{
    if (gText.off || target == nullptr || to.isEmpty() || from.isEmpty()) {
        return;
    }
    const QRect landed = to & clip;
    // The landing area is cleared even when the source has no text, because the copied pixels hide
    // what stood there.
    PageTextCovered(target, landed);
    // A copy within one image carries no runs. Source and target would share one vector, and the
    // push_back below could reallocate it under the loop that reads it.
    ImageText* from_text = source != target ? TextOf(source, false) : nullptr;
    if (from_text == nullptr || from_text->runs.empty()) {
        return;
    }
    const double sx = (double)to.width() / from.width();
    const double sy = (double)to.height() / from.height();
    ImageText* kept = TextOf(target, true);
    for (const TextRun& r : from_text->runs) {
        if (!from.contains(r.rect.center())) {
            continue;
        }
        // Place and size scale from the corner of `from`. Copying 100 x 50 at 0, 0 to 200 x 100 at
        // 10, 10 gives factors of 2: a run at left 20, width 30 lands at left 50, width 60. The
        // minimum of 1 keeps a shrunken run from becoming empty, which would leave it without a
        // usable centre.
        QRect moved((int)(to.left() + (r.rect.left() - from.left()) * sx),
                    (int)(to.top() + (r.rect.top() - from.top()) * sy),
                    std::max(1, (int)(r.rect.width() * sx)),
                    std::max(1, (int)(r.rect.height() * sy)));
        if (landed.contains(moved.center())) {
            kept->runs.push_back(TextRun{moved, r.text, r.list, r.selected});
        }
    }
    Touch(kept);
}

void PageTextScrolled(const QImage* image, int dx, int dy, const QRect& area, const QRect& limit)
{
    ImageText* kept = TextOf(image, false);
    if (kept == nullptr) {
        return;
    }
    const QRect landed = area.translated(dx, dy) & limit;
    // Runs inside the moved area move; what the move lands on is overwritten.
    std::vector<TextRun> moved;
    // The moved runs are collected before anything is removed, since the removal below also takes
    // their originals. With rows 0 to 99 moved by dy -20, a run centred on row 10 would land at
    // -10 and is dropped.
    for (const TextRun& r : kept->runs) {
        if (area.contains(r.rect.center())) {
            TextRun m = r;
            m.rect.translate(dx, dy);
            if (landed.contains(m.rect.center())) {
                moved.push_back(m);
            }
        }
    }
    RemoveRuns(kept, [&](const TextRun& r) {
        return area.contains(r.rect.center()) || landed.contains(r.rect.center());
    });
    kept->runs.insert(kept->runs.end(), moved.begin(), moved.end());
    Touch(kept);
}

void PageTextForget(const QImage* image)
{
    gText.images.erase(image);
}

int PageTextMarkList(const QImage* image, const QRect& area, int selected)
{
    ImageText* kept = TextOf(image, false);
    if (kept == nullptr) {
        return 0;
    }
    std::vector<TextRun*> entries;
    for (TextRun& r : kept->runs) {
        if (area.contains(r.rect.center())) {
            entries.push_back(&r);
        }
    }
    if (entries.empty()) {
        return 0;
    }
    std::stable_sort(entries.begin(), entries.end(), LeftOf);
    // One counter serves all images, so runs copied from different lists do not merge on the
    // target.
    const int list = ++gText.nextList;
    for (size_t i = 0; i < entries.size(); i++) {
        entries[i]->list = list;
        // A `selected` outside the entries, such as -1, leaves none chosen. Marks from an earlier
        // call are overwritten.
        entries[i]->selected = (int)i == selected;
    }
    Touch(kept);
    return (int)entries.size();
}

unsigned long PageTextGeneration(const QImage* image)
{
    const ImageText* kept = TextOf(image, false);
    return kept != nullptr ? kept->generation : 0;
}

const std::vector<TextRun>& PageTextRuns(const QImage* image)
{
    // Gives the empty case something to refer to after the return. A reference to kept runs sees
    // later changes and dangles once the image is forgotten or keeping is switched off.
    static const std::vector<TextRun> none;
    const ImageText* kept = TextOf(image, false);
    return kept != nullptr ? kept->runs : none;
}

bool PageTextSameRuns(const std::vector<TextRun>& a, const std::vector<TextRun>& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    // Each list of `a` pairs with one list of `b`, met at the same runs, and back.
    std::unordered_map<int, int> pairs, back;
    for (size_t i = 0; i < a.size(); i++) {
        const TextRun& x = a[i];
        const TextRun& y = b[i];
        if (x.rect != y.rect || x.selected != y.selected || (x.list == 0) != (y.list == 0) ||
            x.text != y.text) {
            return false;
        }
        // emplace leaves an existing pair alone and returns it, so a mismatch shows. Lists 3, 3, 5
        // match 7, 7, 9; against 7, 7, 7 the last run fails, because 7 already leads back to 3.
        if (x.list != 0 && (pairs.emplace(x.list, y.list).first->second != y.list ||
                            back.emplace(y.list, x.list).first->second != x.list)) {
            return false;
        }
    }
    return true;
}

std::vector<PageElement> PageTextElements(const QImage* image)
{
    std::vector<PageElement> elements;
    const ImageText* kept = TextOf(image, false);
    if (kept == nullptr) {
        return elements;
    }
    std::vector<const TextRun*> runs;
    for (const TextRun& r : kept->runs) {
        runs.push_back(&r);
    }
    // Top first, so the first run of each line is its highest one.
    std::stable_sort(runs.begin(), runs.end(), [](const TextRun* a, const TextRun* b) {
        return a->rect.top() != b->rect.top() ? a->rect.top() < b->rect.top()
                                              : a->rect.left() < b->rect.left();
    });
    // Lists first gather their entries; the other runs gather into lines.
    std::vector<int> lists; // list id of each list element, 0 for lines
    std::vector<std::vector<const TextRun*>> members;
    for (const TextRun* r : runs) {
        size_t at = 0;
        for (; at < lists.size(); at++) {
            // A line is measured by its first run and does not grow as runs join, which keeps
            // slightly lower runs from chaining separate lines together.
            if (r->list != 0 ? lists[at] == r->list
                             : lists[at] == 0 && OnLine(members[at].front()->rect, r->rect)) {
                break;
            }
        }
        if (at == lists.size()) {
            lists.push_back(r->list);
            members.emplace_back();
        }
        members[at].push_back(r);
    }
    for (size_t i = 0; i < lists.size(); i++) {
        std::vector<const TextRun*>& parts = members[i];
        PageElement e{lists[i] != 0, QString(), QRect(), {}, {}, -1};
        std::stable_sort(parts.begin(), parts.end(), LeftOf);
        for (const TextRun* r : parts) {
            e.rect |= r->rect;
            if (e.isList) {
                if (r->selected) {
                    // Taken before the entry is added, so the size is the index this entry is
                    // about to get.
                    e.selected = (int)e.entries.size();
                }
                e.entries.push_back(r->text.trimmed());
                e.entryRects.push_back(r->rect);
            } else {
                e.text += (e.text.isEmpty() ? QString() : QStringLiteral(" ")) + r->text.trimmed();
            }
        }
        elements.push_back(e);
    }
    // Lines and lists in the order of their tops, as the page reads from above.
    std::stable_sort(
        elements.begin(), elements.end(),
        [](const PageElement& a, const PageElement& b) { return a.rect.top() < b.rect.top(); });
    return elements;
}
