// The instance registry: each deliverable's resource lookups behind one handle.
#include "platform/resource.h"
#include "platform/accel.h"
#include "platform/gdi_internal.h"
#include "platform/text_internal.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>
#include <deque>
#include <map>

struct Instance {
    ResourceSource source;
    // Tables made by LoadAccelerators, by id; they live for the process.
    std::map<UINT, HACCEL> accelerators;
    // Bitmaps decoded by LoadBitmap, by id; each load hands out a copy sharing their
    // pixels. They live for the process.
    std::map<UINT, HBITMAP> bitmaps;
};

namespace
{

// Registered deliverables; a deque keeps every record at its address.
std::deque<Instance> gInstances;

// The record of a registered handle, or null for anything else.
Instance* InstanceOf(HINSTANCE instance)
{
    for (Instance& known : gInstances) {
        if (&known == instance) {
            return &known;
        }
    }
    return nullptr;
}

} // namespace

HINSTANCE RegisterResourceSource(const ResourceSource* source)
{
    if (source == nullptr) {
        return nullptr;
    }
    gInstances.push_back(Instance());
    gInstances.back().source = *source;
    return &gInstances.back();
}

int LoadString(HINSTANCE instance, UINT id, char* out, int size)
{
    if (out == nullptr || size <= 0) {
        return 0;
    }
    out[0] = '\0';
    const Instance* known = InstanceOf(instance);
    const char* text =
        known != nullptr && known->source.string != nullptr ? known->source.string(id) : nullptr;
    if (text == nullptr) {
        return 0;
    }
    return (int)CopyUtf8(out, (size_t)size, text, std::strlen(text));
}

HBITMAP LoadBitmap(HINSTANCE instance, UINT id)
{
    Instance* known = InstanceOf(instance);
    if (known == nullptr) {
        return nullptr;
    }
    auto decoded = known->bitmaps.find(id);
    if (decoded != known->bitmaps.end()) {
        return PlatformCopyBitmap(decoded->second);
    }
    const BYTE* png = nullptr;
    size_t size = 0;
    if (known->source.bitmap == nullptr || !known->source.bitmap(id, &png, &size) ||
        png == nullptr || size == 0) {
        return nullptr;
    }
    // A palette PNG decodes to an indexed image with its colour table. Every bitmap is
    // PNG: the reader is told so and guesses nothing, which spares the first decode of a
    // process the loading of the toolkit's image-format plugins.
    QByteArray bytes = QByteArray::fromRawData((const char*)png, (qsizetype)size);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    reader.setAutoDetectImageFormat(false);
    QImage image = reader.read();
    if (image.isNull()) {
        return nullptr;
    }
    HBITMAP kept = PlatformBitmapFromImage(image);
    if (kept == nullptr) {
        return nullptr;
    }
    known->bitmaps[id] = kept;
    return PlatformCopyBitmap(kept);
}

const DLGTEMPLATE* FindDialogTemplate(HINSTANCE instance, UINT id)
{
    const Instance* known = InstanceOf(instance);
    if (known == nullptr || known->source.dialog == nullptr || id == 0) {
        return nullptr;
    }
    return known->source.dialog(id, nullptr);
}

const DLGTEMPLATE* FindDialogTemplateByName(HINSTANCE instance, const char* name)
{
    const Instance* known = InstanceOf(instance);
    if (known == nullptr || known->source.dialog == nullptr || name == nullptr) {
        return nullptr;
    }
    return known->source.dialog(0, name);
}

HACCEL LoadAccelerators(HINSTANCE instance, UINT id)
{
    Instance* known = InstanceOf(instance);
    if (known == nullptr || known->source.accelerators == nullptr) {
        return nullptr;
    }
    const auto made = known->accelerators.find(id);
    if (made != known->accelerators.end()) {
        return made->second;
    }
    int count = 0;
    const ACCEL* entries = known->source.accelerators(id, &count);
    if (entries == nullptr || count <= 0) {
        return nullptr;
    }
    HACCEL table = CreateAcceleratorTable(entries, count);
    if (table != nullptr) {
        known->accelerators[id] = table;
    }
    return table;
}
