// Pictures of few colours on paper. The toolkit's PDF output keeps a picture losslessly as
// three bytes a pixel, deflated once per document: for a large picture of flat colours
// (the person page's, 2480 x 1954) that was most of the cost of a printout. Such a
// picture is drawn instead as what it is, areas of flat colour: its commonest colour
// filled over the picture's rectangle, then each other colour as one filled path of the
// rectangles its pixels make, painted in order. Every pixel of the picture comes out in
// its own colour, at its own place and size, and sharper than the image was when the
// page is enlarged. The split is kept for the process, so a batch of printouts makes it
// once.
#include "platform/gdi_internal.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <deque>
#include <vector>

namespace
{

// A picture qualifies with at most this many colours and at least this many pixels; a
// small one costs little either way.
constexpr int kMostLayerColours = 16;
constexpr int kFewestLayeredPixels = 256 * 256;
// A picture whose areas take more than one rectangle per this many pixels (a dithered
// or noisy one) stays an image: a rectangle costs the PDF about as much as this many
// pixels. The person page's takes one per 3,600 or so.
constexpr long kPixelsPerRectangle = 64;
// Pictures whose split is kept (the person page's and a few more).
constexpr size_t kKeptPictures = 4;

struct Layer {
    QRgb colour;
    QPainterPath area; // in the picture's pixels
};

// The layers of one picture; none when it does not qualify.
struct LayeredPicture {
    qint64 key;
    std::vector<Layer> layers; // the first is filled whole, its path empty
};

std::deque<LayeredPicture> gKept;

// Pixels [left, right) of a row, from row `top` down.
struct Run {
    int left, right, top;
};

// The runs of one colour: those still open above the current row, and the current row's.
struct ColourRuns {
    std::vector<Run> open;
    std::vector<Run> row;
};

// The end of the run of pixels of one colour that starts at x of `line`.
int RunEnd(const QRgb* line, int x, int width)
{
    int end = x + 1;
    while (end < width && line[end] == line[x]) {
        ++end;
    }
    return end;
}

// The colours of `image` by how many pixels have each, commonest first; empty when there
// are more than kMostLayerColours or a pixel is not opaque.
std::vector<QRgb> CommonestColours(const QImage& image)
{
    std::vector<QRgb> colours;
    std::vector<long> counts;
    const bool opaque = image.format() == QImage::Format_RGB32;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = (const QRgb*)image.constScanLine(y);
        for (int x = 0, end = 0; x < image.width(); x = end) {
            const QRgb colour = line[x];
            end = RunEnd(line, x, image.width());
            if (!opaque && qAlpha(colour) != 255) {
                return {};
            }
            const QRgb solid = colour | 0xFF000000u;
            const auto at = std::find(colours.begin(), colours.end(), solid);
            if (at != colours.end()) {
                counts[at - colours.begin()] += end - x;
            } else if ((int)colours.size() == kMostLayerColours) {
                return {};
            } else {
                colours.push_back(solid);
                counts.push_back(end - x);
            }
        }
    }
    std::vector<size_t> order(colours.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return counts[a] > counts[b]; });
    std::vector<QRgb> sorted;
    for (size_t i : order) {
        sorted.push_back(colours[i]);
    }
    return sorted;
}

// Ends the open runs of `runs` that the row `y` does not go on with unchanged, as
// rectangles of `path`; the row's runs become the open ones, those that go on keeping
// their top. Returns how many rectangles it added.
long CarryRuns(ColourRuns* runs, int y, QPainterPath* path)
{
    long added = 0;
    auto end = [&](const Run& run) {
        path->addRect(QRectF(run.left, run.top, run.right - run.left, y - run.top));
        ++added;
    };
    size_t i = 0;
    for (Run& run : runs->row) {
        for (; i < runs->open.size() && runs->open[i].left < run.left; ++i) {
            end(runs->open[i]);
        }
        if (i < runs->open.size() && runs->open[i].left == run.left &&
            runs->open[i].right == run.right) {
            run.top = runs->open[i++].top;
        }
    }
    for (; i < runs->open.size(); ++i) {
        end(runs->open[i]);
    }
    runs->open.swap(runs->row);
    runs->row.clear();
    return added;
}

// Splits `image` into its layers (none when it does not qualify): each colour after the
// commonest becomes one path of rectangles, a run of a row that the next row repeats
// making one taller rectangle; none either when they take too many rectangles.
std::vector<Layer> Layers(const QImage& image)
{
    if ((long)image.width() * image.height() < kFewestLayeredPixels ||
        (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)) {
        return {};
    }
    const std::vector<QRgb> colours = CommonestColours(image);
    if (colours.size() < 2) {
        return {};
    }
    std::vector<Layer> layers;
    for (QRgb colour : colours) {
        layers.push_back({colour, QPainterPath()});
        layers.back().area.setFillRule(Qt::WindingFill);
    }
    std::vector<ColourRuns> runs(colours.size());
    const long budget = (long)image.width() * image.height() / kPixelsPerRectangle;
    long rectangles = 0;
    for (int y = 0; y <= image.height(); ++y) {
        if (y < image.height()) {
            const QRgb* line = (const QRgb*)image.constScanLine(y);
            for (int x = 0, end = 0; x < image.width(); x = end) {
                end = RunEnd(line, x, image.width());
                const size_t rank =
                    std::find(colours.begin(), colours.end(), line[x] | 0xFF000000u) -
                    colours.begin();
                if (rank > 0) {
                    runs[rank].row.push_back({x, end, y});
                }
            }
        }
        for (size_t rank = 1; rank < colours.size(); ++rank) {
            rectangles += CarryRuns(&runs[rank], y, &layers[rank].area);
        }
        if (rectangles > budget) {
            return {};
        }
    }
    return layers;
}

// The kept layers of `image`, split now when it was not met before.
const LayeredPicture& KeptLayers(const QImage& image)
{
    for (const LayeredPicture& kept : gKept) {
        if (kept.key == image.cacheKey()) {
            return kept;
        }
    }
    if (gKept.size() == kKeptPictures) {
        gKept.pop_front();
    }
    gKept.push_back({image.cacheKey(), Layers(image)});
    return gKept.back();
}

} // namespace

bool PlatformDrawPictureLayers(QPainter* painter, const QRectF& to, const QImage& image,
                               const QRect& from)
{
    if (from != image.rect() || image.devicePixelRatio() != 1.0) {
        return false;
    }
    const LayeredPicture& picture = KeptLayers(image);
    if (picture.layers.empty()) {
        return false;
    }
    painter->save();
    painter->fillRect(to, QColor(picture.layers[0].colour));
    painter->translate(to.topLeft());
    painter->scale(to.width() / image.width(), to.height() / image.height());
    for (size_t i = 1; i < picture.layers.size(); ++i) {
        painter->fillPath(picture.layers[i].area, QColor(picture.layers[i].colour));
    }
    painter->restore();
    return true;
}
