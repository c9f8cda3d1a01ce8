// The text drawn on window images and bitmaps, kept beside their pixels so that a window
// that paints itself can tell assistive technology what it shows. Text goes wherever its
// pixels go: a copy between images carries it along, a fill or another text over it
// removes it, a scroll moves it. Only files inside platform/ include this header.
#pragma once

#include <QImage>
#include <QRect>
#include <QString>

#include <vector>

// One piece of text as it was drawn: its cell rectangle in image pixels, and the list it
// was marked into (0: none) with its place there and whether it is the chosen entry.
struct TextRun {
    QRect rect;
    QString text;
    int list;
    bool selected;
};

// What a page shows, in reading order: lines of text (runs side by side, left to right)
// and lists (their entries left to right, top to bottom).
struct PageElement {
    bool isList;
    QString text; // a line's text
    QRect rect;   // the line's or the whole list's cells
    std::vector<QString> entries;
    std::vector<QRect> entryRects;
    int selected; // the chosen entry of a list, -1 when none
};

// Whether text is kept at all (on from the start).
bool PageTextKept();
void SetPageTextKept(bool keep);

// Text `text` drawn in `rect` of `image`, inside `clip` (the area the drawing could
// change). It replaces the runs it overlaps. True when it was kept.
bool PageTextDrawn(const QImage* image, const QRect& rect, const QString& text, const QRect& clip);
// `area` of `image` was filled: the runs whose centre lies inside are gone.
void PageTextCovered(const QImage* image, const QRect& area);
// Rectangle `from` of `source` was copied to rectangle `to` of `target` (scaled when the
// sizes differ), clipped to `clip` of the target: the target's runs there are replaced
// by the source's.
void PageTextCopied(const QImage* target, const QRect& to, const QImage* source, const QRect& from,
                    const QRect& clip);
// The pixels inside `area` moved by (dx, dy), landing only inside `limit`.
void PageTextScrolled(const QImage* image, int dx, int dy, const QRect& area, const QRect& limit);
// The image is freed or emptied: its runs go.
void PageTextForget(const QImage* image);
// Marks the runs of `image` whose centre lies in `area` as one list, entries ordered
// left to right; entry `selected` (-1: none) is the chosen one. Returns the entries.
int PageTextMarkList(const QImage* image, const QRect& area, int selected);

// A number that changes whenever the runs of `image` change.
unsigned long PageTextGeneration(const QImage* image);
// The runs of `image` as they were drawn (empty when it has none).
const std::vector<TextRun>& PageTextRuns(const QImage* image);
// Whether two sets of runs read the same: the same texts in the same places and the
// same lists, whatever numbers the lists were given when they were marked.
bool PageTextSameRuns(const std::vector<TextRun>& a, const std::vector<TextRun>& b);
// The runs of `image` in reading order.
std::vector<PageElement> PageTextElements(const QImage* image);
