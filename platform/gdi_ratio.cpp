// Images at the screen's device pixel ratio: a window image or memory bitmap keeps its
// logical size (what screens draw in and read back) and holds ratio × as many pixels, so
// text and lines come out at the screen's own resolution. At ratio 1 nothing changes.
#include "platform/gdi_internal.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

qreal PlatformScreenPixelRatio()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    return screen != nullptr ? screen->devicePixelRatio() : 1.0;
}

QImage PlatformNewImage(QSize logical, qreal ratio)
{
    if (ratio == 1.0) {
        return QImage(logical, QImage::Format_RGB32);
    }
    const QSize pixels((int)std::ceil(logical.width() * ratio - 1e-6),
                       (int)std::ceil(logical.height() * ratio - 1e-6));
    QImage image(pixels, QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

QSize PlatformLogicalSize(const QImage& image)
{
    const qreal ratio = image.devicePixelRatio();
    if (ratio == 1.0) {
        return image.size();
    }
    return QSize((int)std::floor(image.width() / ratio + 1e-6),
                 (int)std::floor(image.height() / ratio + 1e-6));
}

QRect PlatformLogicalRect(const QImage& image)
{
    return QRect(QPoint(0, 0), PlatformLogicalSize(image));
}

int PlatformDevicePixel(qreal ratio, int logical)
{
    if (ratio == 1.0) {
        return logical;
    }
    return (int)std::floor((logical + 0.5) * ratio);
}

QRectF PlatformDeviceRect(qreal ratio, const QRect& logical)
{
    return QRectF(logical.x() * ratio, logical.y() * ratio, logical.width() * ratio,
                  logical.height() * ratio);
}
