// The module's bitmaps and texts for the toolkit.
#include "tests/common/module_pictures.h"

#include "resources/resources.h"

// Fetches the module's pictures and texts by number as Qt values; an unknown number gives a null
// image or an empty text, not an error.
QImage ModuleBitmap(int id)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    QImage image;
    if (ResBitmap(ResModule, id, &data, &size)) {
        image.loadFromData(data, (int)size, "PNG");
    }
    return image;
}

QString ModuleText(int id)
{
    const char* text = ResString(ResModule, id);
    return QString::fromUtf8(text != nullptr ? text : "");
}

QFont SansFont(int pixels, bool bold)
{
    QFont font("Liberation Sans");
    // A size in pixels, unlike one in points, does not change with the screen's resolution.
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}
