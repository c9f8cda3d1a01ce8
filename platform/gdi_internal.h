// Toolkit-facing glue between the parts of the layer (windows, drawing, printing,
// resources). Only files inside platform/ include this header.
#pragma once

#include "platform/types.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRegion>

class QWidget;
class QPrinter;
class QPainter;

// A device context that draws into `surface` (a window's retained client image or a
// memory bitmap). When `shown` is not null, what was drawn becomes visible in that
// widget no later than the release of the DC; only `shownArea` of the widget (widget
// pixels; empty: all of it) is shown again, so a frame or a scroll bar outside it is
// not repainted, and of that only what was drawn. `offset` is where the surface's pixel
// (0, 0) lies in the widget. The caller keeps ownership of both.
HDC PlatformCreateSurfaceDC(QImage* surface, QWidget* shown, const QRegion& shownArea = QRegion(),
                            const QPoint& offset = QPoint());
// Ends drawing through a surface DC and frees it; pending drawing is shown.
void PlatformReleaseSurfaceDC(HDC dc);
// Shows at once whatever has been drawn through any open window DC (used before waits
// that block without processing messages).
void PlatformFlushSurfaceDCs();

// Device pixel ratio (gdi_ratio.cpp). Window images and memory bitmaps hold `ratio` device
// pixels per logical pixel; screens draw and read in logical pixels, the painter maps.
// The ratio of the primary screen, which new memory bitmaps take.
qreal PlatformScreenPixelRatio();
// A new 32-bit image of `logical` size at `ratio` (its pixels unset).
QImage PlatformNewImage(QSize logical, qreal ratio);
// The logical size and rectangle of an image (its pixels at ratio 1).
QSize PlatformLogicalSize(const QImage& image);
QRect PlatformLogicalRect(const QImage& image);
// The device pixel along one axis that stands for logical pixel `logical` (its centre).
int PlatformDevicePixel(qreal ratio, int logical);
// A logical rectangle in device pixels.
QRectF PlatformDeviceRect(qreal ratio, const QRect& logical);

// The colour of a solid brush; false for the null (hollow) brush.
bool PlatformBrushColor(HBRUSH brush, QColor* out);
// The toolkit font a font handle stands for (for WM_SETFONT on controls).
QFont PlatformFontOf(HFONT font);
// The image a bitmap handle holds (a copy), and a new bitmap handle owning a copy of an image.
QImage PlatformImageOf(HBITMAP bitmap);
HBITMAP PlatformBitmapFromImage(const QImage& image);
// A new bitmap handle sharing the pixels of `bitmap` until either is drawn into, so
// that a printer embeds a picture drawn on many pages once.
HBITMAP PlatformCopyBitmap(HBITMAP bitmap);
// A printer device context over a configured printer or PDF writer; takes ownership of it.
HDC PlatformCreatePrinterDC(QPrinter* printer);
// Draws `from` of `image` into `to` of a printer's painter as areas of flat colour
// (print_picture.cpp): its commonest colour filled, then each other one as a path of
// pixel rectangles, every pixel in its own colour. False, with nothing drawn, for a part
// of a picture, a small, transparent or noisy one, or one of more than 16 colours: the
// caller draws it as an image.
bool PlatformDrawPictureLayers(QPainter* painter, const QRectF& to, const QImage& image,
                               const QRect& from);

// Stops the painters of the device contexts open on `surface`; each starts again at its
// next drawing. The toolkit lets one painter at a time draw into an image, so the layer
// calls this before it draws into a surface itself (scrolling, erasing, restoring).
void PlatformStopSurfacePainters(QImage* surface);
// Limits drawing through a surface DC to `clip` in surface pixels (BeginPaint's update
// area), or lifts the limit when `clip` is null.
void PlatformSetSurfaceClip(HDC dc, const RECT* clip);
// Moves the pixels inside `area` (null: the whole surface) by (dx, dy), clipped to `clip`
// (null: to that area); the uncovered band keeps its old pixels until it is repainted.
// Safe while device contexts are open on the surface. False, with nothing moved, when the
// shift is not a whole number of device pixels (at ratio 1.5): the caller repaints instead.
bool PlatformScrollSurface(QImage* surface, int dx, int dy, const RECT* area,
                           const RECT* clip = nullptr);
// Gives a surface new pixels (a resized client image). Device contexts open on it stop
// and restart around the change, so none keeps drawing into freed pixels; assign a
// surface only through this call while a device context may be open on it.
void PlatformReplaceSurface(QImage* surface, const QImage& replacement);
