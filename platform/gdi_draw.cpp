// Shapes, lines, pixels, text and bit-block copies with GDI's pixel coverage: a
// rectangle covers its left and top edges but not its right and bottom ones, and a line
// leaves out its end point. Raster targets are drawn without smoothing so every pixel is
// where the geometry puts it; printers get the same figures in device units.
#include "platform/gdi_internal.h"
#include "platform/gdi_records.h"
#include "platform/page_text.h"

#include <QPolygon>

#include <cmath>
#include <cstdlib>

namespace
{

// Dash patterns in pen widths (on, off), as GDI draws them on raster devices.
constexpr qreal DASH_PATTERN[] = {18, 6};
constexpr qreal DOT_PATTERN[] = {3, 3};

QRect DeviceRect(const DcRecord* dc, int left, int top, int right, int bottom)
{
    int l = ToDeviceX(dc, left);
    int r = ToDeviceX(dc, right);
    int t = ToDeviceY(dc, top);
    int b = ToDeviceY(dc, bottom);
    if (l > r) {
        std::swap(l, r);
    }
    if (t > b) {
        std::swap(t, b);
    }
    return QRect(l, t, r - l, b - t);
}

// The pen's width in device pixels: width 0 is one device dot; width 1 and more is in
// logical units, so under a printer's mapping a width-1 rule is 1/800 of the page.
int DevicePenWidth(const DcRecord* dc, const GdiRecord* pen)
{
    if (pen->penWidth < 1) {
        return 1;
    }
    if (dc->mapMode == MM_TEXT) {
        return pen->penWidth;
    }
    int width = (int)std::floor(pen->penWidth * std::fabs(dc->scaleX) + 0.5);
    return width < 1 ? 1 : width;
}

// The length in device pixels that a dash pattern counts in: the pen's width, but never
// less than one logical unit, so a thin dashed pen on paper keeps visible gaps.
int DashUnit(const DcRecord* dc, int width)
{
    if (dc->mapMode == MM_TEXT) {
        return width;
    }
    const int unit = (int)std::floor(std::fabs(dc->scaleX) + 0.5);
    return unit > width ? unit : width;
}

QPen QtPenOf(const DcRecord* dc, const GdiRecord* pen)
{
    QPen result(ColourOf(pen->colour));
    const int width = DevicePenWidth(dc, pen);
    result.setWidth(width);
    result.setCapStyle(Qt::FlatCap);
    result.setJoinStyle(Qt::MiterJoin);
    if (pen->penStyle == PS_DASH || pen->penStyle == PS_DOT) {
        // The toolkit counts a pattern in pen widths.
        const qreal* pattern = pen->penStyle == PS_DASH ? DASH_PATTERN : DOT_PATTERN;
        const qreal stretch = (qreal)DashUnit(dc, width) / width;
        result.setDashPattern(QVector<qreal>{pattern[0] * stretch, pattern[1] * stretch});
    }
    return result;
}

// `area` with the width of the selected pen around it, the pixels an outline or line
// along it may touch.
QRect WithPen(const DcRecord* dc, const QRect& area)
{
    const int width = DevicePenWidth(dc, dc->pen) + 1;
    return area.adjusted(-width, -width, width + 1, width + 1);
}

// The part of its target that drawing through `dc` can change.
QRect DrawableArea(const DcRecord* dc)
{
    const QRect whole = PlatformLogicalRect(*dc->target);
    return dc->hasClip ? dc->clip & whole : whole;
}

// Keeps text drawn on a window image or bitmap for reading (printers keep none).
void KeepTextRun(const DcRecord* dc, const QRect& rect, const QString& text)
{
    if (dc->kind != DC_PRINTER && dc->target != nullptr && !dc->unreadable) {
        PageTextDrawn(dc->target, rect, text, DrawableArea(dc));
    }
}

// A fill of `area` hides the text under it.
void CoverText(const DcRecord* dc, const QRect& area)
{
    if (dc->kind != DC_PRINTER && dc->target != nullptr) {
        PageTextCovered(dc->target, area & DrawableArea(dc));
    }
}

// Fills the columns and rows of `band` with the solid colour of a pen or brush.
void FillBand(DcRecord* dc, const QRect& band, COLORREF colour)
{
    if (!band.isEmpty()) {
        dc->painter.fillRect(band, ColourOf(colour));
    }
}

// A horizontal or vertical run of a styled pen from `from` for `length` pixels along
// the axis, cut into the dashes of its pattern.
void FillDashedRun(DcRecord* dc, QPoint from, int length, bool horizontal, int width,
                   const GdiRecord* pen)
{
    const qreal* pattern = pen->penStyle == PS_DASH ? DASH_PATTERN : DOT_PATTERN;
    const int unit = DashUnit(dc, width);
    int on = (int)pattern[0] * unit;
    int period = on + (int)pattern[1] * unit;
    int half = (width - 1) / 2;
    for (int start = 0; start < length; start += period) {
        int run = on < length - start ? on : length - start;
        QRect band = horizontal ? QRect(from.x() + start, from.y() - half, run, width)
                                : QRect(from.x() - half, from.y() + start, width, run);
        FillBand(dc, band, pen->colour);
    }
}

// The straight line from `a` to `b` in device pixels without the end point.
void DrawDeviceLine(DcRecord* dc, QPoint a, QPoint b)
{
    const GdiRecord* pen = dc->pen;
    if (pen->penStyle == PS_NULL || a == b) {
        return;
    }
    int width = DevicePenWidth(dc, pen);
    bool solid = pen->penStyle == PS_SOLID;
    bool horizontal = a.y() == b.y();
    bool vertical = a.x() == b.x();
    if (horizontal || vertical) {
        // Runs along one axis are bands of whole pixels: the exact coverage, fast.
        int from =
            horizontal ? (a.x() < b.x() ? a.x() : b.x() + 1) : (a.y() < b.y() ? a.y() : b.y() + 1);
        int length = horizontal ? std::abs(b.x() - a.x()) : std::abs(b.y() - a.y());
        QPoint start = horizontal ? QPoint(from, a.y()) : QPoint(a.x(), from);
        if (solid) {
            int half = (width - 1) / 2;
            QRect band = horizontal ? QRect(from, a.y() - half, length, width)
                                    : QRect(a.x() - half, from, width, length);
            FillBand(dc, band, pen->colour);
        } else {
            FillDashedRun(dc, start, length, horizontal, width, pen);
        }
        return;
    }
    if (solid && width == 1 && dc->kind != DC_PRINTER && dc->target->devicePixelRatio() == 1.0) {
        // Bresenham's pixels, stopping before the end point.
        QPolygon pixels;
        int dx = std::abs(b.x() - a.x());
        int dy = -std::abs(b.y() - a.y());
        int sx = a.x() < b.x() ? 1 : -1;
        int sy = a.y() < b.y() ? 1 : -1;
        int error = dx + dy;
        QPoint p = a;
        while (p != b) {
            pixels.append(p);
            int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                p.rx() += sx;
            }
            if (twice <= dx) {
                error += dx;
                p.ry() += sy;
            }
        }
        QPen dot(ColourOf(pen->colour));
        dot.setWidth(1);
        dc->painter.setPen(dot);
        dc->painter.drawPoints(pixels);
        dc->painterTextColour = CLR_INVALID;
        return;
    }
    dc->painter.setPen(QtPenOf(dc, pen));
    dc->painter.drawLine(a, b);
    dc->painterTextColour = CLR_INVALID;
}

// The copy between images of which one is finer than 1 device pixel per logical pixel:
// the source's device pixels of `from`, scaled smoothly where the ratios differ.
void CopyFinePixels(DcRecord* dst, const QRect& to, DcRecord* src, const QRect& from)
{
    const qreal ratio = src->target->devicePixelRatio();
    const QRectF pixels = PlatformDeviceRect(ratio, from);
    const bool scaled = dst->kind == DC_PRINTER || ratio != dst->target->devicePixelRatio() ||
                        to.size() != from.size();
    dst->painter.setRenderHint(QPainter::SmoothPixmapTransform, scaled);
    if (src->target == dst->target) {
        // Overlapping copies within one image read a snapshot of the source.
        const QRect taken = pixels.toAlignedRect();
        const QImage snapshot = src->target->copy(taken);
        dst->painter.drawImage(QRectF(to), snapshot, pixels.translated(-taken.topLeft()));
    } else {
        dst->painter.drawImage(QRectF(to), *src->target, pixels);
    }
    dst->painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
}

// Copies device rectangle `from` of `src` into device rectangle `to` of `dst`.
BOOL CopyPixels(DcRecord* dst, const QRect& to, DcRecord* src, const QRect& from)
{
    if (src->kind == DC_PRINTER || src->target == nullptr || !CanDraw(dst)) {
        return FALSE;
    }
    if (to.isEmpty() || from.isEmpty()) {
        return TRUE;
    }
    SyncIndexedBitmap(src->bitmap);
    if (dst->kind != DC_PRINTER) {
        dst->painter.setCompositionMode(QPainter::CompositionMode_Source);
    }
    const qreal ratio = src->target->devicePixelRatio();
    if (ratio != 1.0 || (dst->kind != DC_PRINTER && dst->target->devicePixelRatio() != 1.0)) {
        CopyFinePixels(dst, to, src, from);
    } else if (src->target == dst->target) {
        // Overlapping copies within one image read a snapshot of the source.
        QImage snapshot = src->target->copy(from);
        dst->painter.drawImage(to, snapshot, snapshot.rect());
    } else if (dst->kind != DC_PRINTER ||
               !PlatformDrawPictureLayers(&dst->painter, QRectF(to), *src->target, from)) {
        dst->painter.drawImage(to, *src->target, from);
    }
    if (dst->kind != DC_PRINTER) {
        dst->painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        PageTextCopied(dst->target, to, src->target, from, DrawableArea(dst));
    }
    MarkDrawn(dst, to);
    return TRUE;
}

} // namespace

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    if (!CanDraw(dc)) {
        return FALSE;
    }
    QRect area = DeviceRect(dc, left, top, right, bottom);
    if (area.isEmpty()) {
        return TRUE;
    }
    if (!dc->brush->hollow) {
        FillBand(dc, area, dc->brush->colour);
        CoverText(dc, area);
    }
    const GdiRecord* pen = dc->pen;
    if (pen->penStyle != PS_NULL) {
        // The outline runs on the outermost columns and rows the rectangle covers.
        QPoint tl = area.topLeft();
        QPoint tr(area.right(), area.top());
        QPoint bl(area.left(), area.bottom());
        QPoint br = area.bottomRight();
        if (pen->penStyle == PS_SOLID) {
            int width = DevicePenWidth(dc, pen);
            int half = (width - 1) / 2;
            int w = area.width() + 2 * half;
            int h = area.height() + 2 * half;
            FillBand(dc, QRect(tl.x() - half, tl.y() - half, w, width), pen->colour);
            FillBand(dc, QRect(bl.x() - half, bl.y() - half, w, width), pen->colour);
            FillBand(dc, QRect(tl.x() - half, tl.y() - half, width, h), pen->colour);
            FillBand(dc, QRect(tr.x() - half, tr.y() - half, width, h), pen->colour);
        } else {
            DrawDeviceLine(dc, tl, tr);
            DrawDeviceLine(dc, tr, br);
            DrawDeviceLine(dc, br, bl);
            DrawDeviceLine(dc, bl, tl);
        }
    }
    MarkDrawn(dc, WithPen(dc, area));
    return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brushHandle)
{
    DcRecord* dc = DeviceContextOf(handle);
    GdiRecord* brush = GdiObjectOf(brushHandle, GDI_BRUSH);
    if (dc == nullptr || rect == nullptr || brush == nullptr || !CanDraw(dc)) {
        return 0;
    }
    if (!brush->hollow) {
        const QRect area = DeviceRect(dc, rect->left, rect->top, rect->right, rect->bottom);
        FillBand(dc, area, brush->colour);
        CoverText(dc, area);
        MarkDrawn(dc, area);
    }
    return 1;
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    if (previous != nullptr) {
        *previous = dc->position;
    }
    dc->position = {x, y};
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr) {
        return FALSE;
    }
    POINT from = dc->position;
    dc->position = {x, y};
    if (!CanDraw(dc)) {
        return FALSE;
    }
    const QPoint a(ToDeviceX(dc, from.x), ToDeviceY(dc, from.y));
    const QPoint b(ToDeviceX(dc, x), ToDeviceY(dc, y));
    DrawDeviceLine(dc, a, b);
    MarkDrawn(dc, WithPen(dc, QRect(a, b).normalized()));
    return TRUE;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr || !CanDraw(dc)) {
        return CLR_INVALID;
    }
    QRect pixel(ToDeviceX(dc, x), ToDeviceY(dc, y), 1, 1);
    if (dc->bitmap != nullptr && dc->bitmap->indexed && !dc->bitmap->stock) {
        // One pixel of an 8-bit bitmap takes its nearest table colour at once, so pixel
        // by pixel work does not map the whole bitmap each time.
        QRgb stored = NearestTableColour(
            dc->bitmap, qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour)));
        dc->painter.fillRect(pixel, QColor(stored));
        dc->dirty = true;
        dc->drawn |= pixel;
        return RGB(qRed(stored), qGreen(stored), qBlue(stored));
    }
    FillBand(dc, pixel, colour);
    MarkDrawn(dc, pixel);
    return colour & 0xFFFFFF;
}

COLORREF GetPixel(HDC handle, int x, int y)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr || dc->kind == DC_PRINTER || dc->target == nullptr) {
        return CLR_INVALID;
    }
    int dx = ToDeviceX(dc, x);
    int dy = ToDeviceY(dc, y);
    if (!PlatformLogicalRect(*dc->target).contains(dx, dy)) {
        return CLR_INVALID;
    }
    SyncIndexedBitmap(dc->bitmap);
    // A logical pixel of a finer image reads the device pixel at its centre.
    const qreal ratio = dc->target->devicePixelRatio();
    QRgb pixel = dc->target->pixel(PlatformDevicePixel(ratio, dx), PlatformDevicePixel(ratio, dy));
    return RGB(qRed(pixel), qGreen(pixel), qBlue(pixel));
}

BOOL TextOut(HDC handle, int x, int y, const char* text, int count)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr || (text == nullptr && count != 0)) {
        return FALSE;
    }
    if (!CanDraw(dc)) {
        return FALSE;
    }
    const RealFont* real = RealiseSelectedFont(dc);
    QString line = TextOf(text, count);
    int width = real->metrics.horizontalAdvance(line);
    bool updateCp = (dc->align & TA_UPDATECP) != 0;
    if (updateCp) {
        x = dc->position.x;
        y = dc->position.y;
    }
    int px = ToDeviceX(dc, x);
    int py = ToDeviceY(dc, y);
    UINT horizontal = dc->align & TA_CENTER;
    UINT vertical = dc->align & TA_BASELINE;
    int left =
        horizontal == TA_RIGHT ? px - width : (horizontal == TA_CENTER ? px - width / 2 : px);
    int baseline = vertical == TA_BASELINE ? py
                   : vertical == TA_BOTTOM ? py - real->descent
                                           : py + real->ascent;
    if (dc->bkMode == OPAQUE) {
        FillBand(dc, QRect(left, baseline - real->ascent, width, real->ascent + real->descent),
                 dc->bkColour);
    }
    if (dc->painterFont != real) {
        dc->painter.setFont(real->font);
        dc->painterFont = real;
    }
    if (dc->painterTextColour != dc->textColour) {
        dc->painter.setPen(ColourOf(dc->textColour));
        dc->painterTextColour = dc->textColour;
    }
    dc->painter.drawText(QPoint(left, baseline), line);
    const QRect cell(left, baseline - real->ascent, width, real->ascent + real->descent);
    KeepTextRun(dc, cell, line);
    if (updateCp && horizontal != TA_CENTER) {
        int advance = ToLogicalLength(dc, width);
        dc->position.x += horizontal == TA_RIGHT ? -advance : advance;
    }
    // Glyphs may reach beyond their advances (italics, bearings): half a line each side.
    const int reach = cell.height() / 2 + 1;
    MarkDrawn(dc, cell.adjusted(-reach, -reach, reach, reach));
    return TRUE;
}

BOOL StretchBlt(HDC dstHandle, int x, int y, int width, int height, HDC srcHandle, int sx, int sy,
                int sourceWidth, int sourceHeight, DWORD rop)
{
    DcRecord* dst = DeviceContextOf(dstHandle);
    DcRecord* src = DeviceContextOf(srcHandle);
    if (dst == nullptr || src == nullptr || rop != SRCCOPY || width < 0 || height < 0 ||
        sourceWidth < 0 || sourceHeight < 0) {
        return FALSE;
    }
    return CopyPixels(dst, DeviceRect(dst, x, y, x + width, y + height), src,
                      DeviceRect(src, sx, sy, sx + sourceWidth, sy + sourceHeight));
}

BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy, DWORD rop)
{
    return StretchBlt(dst, x, y, width, height, src, sx, sy, width, height, rop);
}
