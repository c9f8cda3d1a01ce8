// Drawing objects: stock objects, pens, brushes, bitmaps (true colour and 8-bit with a
// colour table), palettes, their deletion and description.
#include "platform/gdi_internal.h"
#include "platform/gdi_records.h"
#include "platform/page_text.h"

#include <QHash>

#include <cstring>

namespace
{

// Valid stock indices run from 0 to 17. The range is wider than the set MakeStock can build, so an
// index inside it may still have no object.
constexpr int STOCK_COUNT = 18;

// The stock objects, made on first use and never freed.
struct StockState {
    // A null entry means "not made yet"; GetStockObject fills it on the first successful request,
    // and the record then keeps the same handle.
    GdiRecord* objects[STOCK_COUNT];
};
StockState gStock = {};

// The colour of a hollow brush is irrelevant: PlatformBrushColor checks `hollow` first and reports
// no colour at all.
GdiRecord* MakeStockBrush(COLORREF colour, bool hollow)
{
    GdiRecord* brush = NewGdiRecord(GDI_BRUSH);
    brush->colour = colour;
    brush->hollow = hollow;
    return brush;
}

GdiRecord* MakeStockPen(int style, COLORREF colour)
{
    GdiRecord* pen = NewGdiRecord(GDI_PEN);
    pen->penStyle = style;
    pen->penWidth = 1;
    pen->colour = colour;
    return pen;
}

// Goes through CreateFontIndirect so that a stock font is set up like any other, then turns the
// handle back into its record. A failed creation comes out as null, which GetStockObject passes on
// without caching.
GdiRecord* MakeStockFont(int height, int weight, BYTE pitchAndFamily)
{
    LOGFONT request = {};
    request.lfHeight = height;
    request.lfWeight = weight;
    request.lfPitchAndFamily = pitchAndFamily;
    return GdiObjectOf(CreateFontIndirect(&request), GDI_FONT);
}

// Builds a new record on each call; GetStockObject does the caching and sets the `stock` flag. An
// index without a case gives null.
GdiRecord* MakeStock(int which)
{
    switch (which) {
        case WHITE_BRUSH: return MakeStockBrush(RGB(255, 255, 255), false);
        case BLACK_BRUSH: return MakeStockBrush(RGB(0, 0, 0), false);
        case NULL_BRUSH: return MakeStockBrush(0, true);
        case BLACK_PEN: return MakeStockPen(PS_SOLID, RGB(0, 0, 0));
        case NULL_PEN: return MakeStockPen(PS_NULL, 0);
        case SYSTEM_FONT: return MakeStockFont(16, FW_NORMAL, VARIABLE_PITCH | FF_SWISS);
        case DEFAULT_PALETTE: {
            LOGPALETTE palette = {};
            palette.palVersion = 0x300;
            palette.palNumEntries = 2;
            palette.palPalEntry[1] = {255, 255, 255, 0};
            return GdiObjectOf(CreatePalette(&palette), GDI_PALETTE);
        }
        default: return nullptr;
    }
}

// Frees an object that no device context has selected any more.
void FreeObject(GdiRecord* object)
{
    // The handle goes first, so no lookup can return the record once it is deleted. PageTextForget
    // is given the address of the image inside the record and therefore has to run before the
    // delete as well.
    ReleaseGdiHandle((uintptr_t)object->handle);
    PageTextForget(&object->image);
    delete object;
}

// Alpha is ignored. The largest result is 3 * 255 * 255 = 195075, far below the 1 << 30 that
// NearestIndex starts from, so the first table entry is always accepted as a candidate.
int SquaredDistance(QRgb a, QRgb b)
{
    int dr = qRed(a) - qRed(b);
    int dg = qGreen(a) - qGreen(b);
    int db = qBlue(a) - qBlue(b);
    return dr * dr + dg * dg + db * db;
}

// The index of the table colour nearest to `colour` (the first of equals).
int NearestIndex(const QVector<QRgb>& table, QRgb colour)
{
    // An empty table also yields 0, so callers check for that before indexing with the result.
    // Example: with a table of black and white, the grey (100, 100, 100) is 30000 from black and
    // 72075 from white, giving index 0.
    int best = 0;
    int bestDistance = 1 << 30;
    for (int i = 0; i < table.size(); ++i) {
        int distance = SquaredDistance(table[i], colour);
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
            if (distance == 0) {
                break;
            }
        }
    }
    return best;
}

// The pixels are held as the image passed in, whatever the depth; `bitsPixel` only records the
// depth that GetObject reports. QImage shares its data until one side is written, so no pixels are
// copied here.
GdiRecord* NewBitmap(const QImage& image, int bitsPixel)
{
    GdiRecord* bitmap = NewGdiRecord(GDI_BITMAP);
    bitmap->image = image;
    bitmap->bitsPixel = bitsPixel;
    return bitmap;
}

// The bitmap selected into a memory device context, or null.
GdiRecord* SelectedBitmapOf(HDC handle)
{
    DcRecord* dc = DeviceContextOf(handle);
    // A stock bitmap counts as no bitmap, so the pixel and colour table calls return 0 for it just
    // as they do for a context that is not a memory one.
    if (dc == nullptr || dc->kind != DC_MEMORY || dc->bitmap == nullptr || dc->bitmap->stock) {
        return nullptr;
    }
    return dc->bitmap;
}

} // namespace

// Makes the record and its handle together. From here on the record is reachable through the
// handle table, so it must be freed through FreeObject, which releases the handle too, and not by
// a plain delete.
GdiRecord* NewGdiRecord(int kind)
{
    GdiRecord* object = new GdiRecord();
    object->kind = kind;
    object->handle = (HGDIOBJ)NewGdiHandle(HANDLE_OBJECT, object);
    return object;
}

// Kind 0 accepts any drawing object. A stale handle, or one registered as something other than
// HANDLE_OBJECT, gives null, so callers need only this one check before using the record.
GdiRecord* GdiObjectOf(HGDIOBJ handle, int kind)
{
    GdiRecord* object = (GdiRecord*)GdiHandleRecord((uintptr_t)handle, HANDLE_OBJECT);
    if (object == nullptr || (kind != 0 && object->kind != kind)) {
        return nullptr;
    }
    return object;
}

QColor ColourOf(COLORREF colour)
{
    return QColor(GetRValue(colour), GetGValue(colour), GetBValue(colour));
}

HGDIOBJ GetStockObject(int which)
{
    if (which < 0 || which >= STOCK_COUNT) {
        return nullptr;
    }
    if (gStock.objects[which] == nullptr) {
        GdiRecord* object = MakeStock(which);
        // Nothing is stored on failure, so a later call tries again.
        if (object == nullptr) {
            return nullptr;
        }
        object->stock = true;
        gStock.objects[which] = object;
    }
    return gStock.objects[which]->handle;
}

BOOL DeleteObject(HGDIOBJ handle)
{
    GdiRecord* object = GdiObjectOf(handle, 0);
    if (object == nullptr) {
        return FALSE;
    }
    // Stock objects are shared by all callers, so deleting one reports success and leaves it in
    // place.
    if (object->stock) {
        return TRUE;
    }
    // A selected object outlives its deletion: it is only marked, and the ReleaseSelection that
    // brings the count to 0 frees it. Until then its handle stays valid and a second DeleteObject
    // again returns TRUE; after the free it returns FALSE.
    if (object->selections > 0) {
        object->deletePending = true;
        return TRUE;
    }
    FreeObject(object);
    return TRUE;
}

// Called by the device contexts when they stop selecting an object.
void ReleaseSelection(GdiRecord* object)
{
    if (object == nullptr) {
        return;
    }
    // Each call must match one earlier selection. The object may be freed before this returns, so
    // the caller must not use the pointer afterwards.
    object->selections -= 1;
    if (object->kind == GDI_BITMAP && object->selections == 0) {
        object->selectedInto = nullptr;
    }
    if (object->selections == 0 && object->deletePending && !object->stock) {
        FreeObject(object);
    }
}

HPEN CreatePen(int style, int width, COLORREF colour)
{
    // Any other style is refused before a record is made, so nothing has to be undone.
    if (style != PS_SOLID && style != PS_DASH && style != PS_DOT && style != PS_NULL) {
        return nullptr;
    }
    GdiRecord* pen = NewGdiRecord(GDI_PEN);
    pen->penStyle = style;
    // Width 0 stays 0: one device dot whatever the mapping (DevicePenWidth).
    pen->penWidth = width < 0 ? 0 : width;
    // Keeps the three colour bytes and drops the top one: 0x02FF0000 is stored as 0xFF0000.
    pen->colour = colour & 0xFFFFFF;
    return pen->handle;
}

HBRUSH CreateSolidBrush(COLORREF colour)
{
    GdiRecord* brush = NewGdiRecord(GDI_BRUSH);
    brush->colour = colour & 0xFFFFFF;
    return brush->handle;
}

bool PlatformBrushColor(HBRUSH handle, QColor* out)
{
    GdiRecord* brush = GdiObjectOf(handle, GDI_BRUSH);
    if (brush == nullptr || brush->hollow) {
        return false;
    }
    // A null `out` is allowed and just asks whether the brush paints. When the result is false,
    // `out` is left untouched.
    if (out != nullptr) {
        *out = ColourOf(brush->colour);
    }
    return true;
}

// The device context is ignored: the bitmap is always 32 bits deep and starts black. A size that
// is not positive, or an image that cannot be allocated, gives null.
HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    if (width <= 0 || height <= 0) {
        return nullptr;
    }
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return nullptr;
    }
    image.fill(Qt::black);
    return NewBitmap(image, 32)->handle;
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT usage)
{
    if (info == nullptr || usage != DIB_RGB_COLORS) {
        return nullptr;
    }
    const BITMAPINFOHEADER& header = info->bmiHeader;
    int width = header.biWidth;
    // The sign of the height is dropped, so -50 and 50 both make an image 50 rows high, and
    // GetObject later reports 50 for either.
    int height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
    int bits = header.biBitCount;
    if (width <= 0 || height <= 0 || header.biCompression != BI_RGB ||
        (bits != 8 && bits != 24 && bits != 32)) {
        return nullptr;
    }
    // Pixels are kept as RGB32 for every accepted depth. An 8-bit bitmap therefore stores colours
    // rather than indices, and SyncIndexedBitmap holds those colours to the table.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull()) {
        return nullptr;
    }
    if (bits != 8) {
        image.fill(Qt::black);
        return NewBitmap(image, bits)->handle;
    }
    // A count of 0 means the full 256 entries. The upper limit is checked before NewBitmap so that
    // a refusal leaves no record behind.
    int colours = header.biClrUsed == 0 ? 256 : (int)header.biClrUsed;
    if (colours > 256) {
        return nullptr;
    }
    GdiRecord* bitmap = NewBitmap(image, 8);
    bitmap->indexed = true;
    bitmap->table.resize(colours);
    for (int i = 0; i < colours; ++i) {
        const RGBQUAD& c = info->bmiColors[i];
        bitmap->table[i] = qRgb(c.rgbRed, c.rgbGreen, c.rgbBlue);
    }
    // An index image starts with all its indices at 0, which here means every pixel has the first
    // table colour.
    bitmap->image.fill(bitmap->table[0]);
    return bitmap->handle;
}

QRgb NearestTableColour(const GdiRecord* bitmap, QRgb colour)
{
    // A bitmap without a table takes any colour unchanged.
    if (bitmap->table.isEmpty()) {
        return colour;
    }
    return bitmap->table[NearestIndex(bitmap->table, colour | 0xFF000000u)];
}

// Replaces each pixel of an indexed bitmap with its nearest table colour, in place. Writers only
// set `stale`, and readers call this before they look at the pixels, so several writes in a row
// cost one pass.
void SyncIndexedBitmap(GdiRecord* bitmap)
{
    if (bitmap == nullptr || !bitmap->indexed || !bitmap->stale || bitmap->table.isEmpty()) {
        return;
    }
    bitmap->stale = false;
    // The colours met in this pass, in a small table in front of the bitmap's own map:
    // a pass meets few colours, pixel after pixel.
    struct Slot {
        QRgb colour;
        QRgb mapped;
        bool used;
    };
    constexpr int kSlotBits = 6;
    Slot slots[1 << kSlotBits] = {};
    QImage& image = bitmap->image;
    const int width = image.width();
    const int height = image.height();
    for (int y = 0; y < height; ++y) {
        // Asking for a writable line detaches pixels shared with another image, so a bitmap made
        // by PlatformCopyBitmap is not changed by this pass.
        QRgb* line = (QRgb*)image.scanLine(y);
        for (int x = 0; x < width; ++x) {
            const QRgb colour = line[x] | 0xFF000000u;
            // The 32-bit product wraps and its top 6 bits pick one of 64 slots. Two colours that
            // fall on the same slot just overwrite each other; the displaced one is found again in
            // `nearest` without a new table search.
            Slot& slot = slots[(colour * 2654435761u) >> (32 - kSlotBits)];
            if (!slot.used || slot.colour != colour) {
                // `nearest` outlives the pass and holds answers for this table only; code that
                // changes the table has to clear the map too.
                auto found = bitmap->nearest.constFind(colour);
                if (found == bitmap->nearest.constEnd()) {
                    found = bitmap->nearest.insert(
                        colour, bitmap->table[NearestIndex(bitmap->table, colour)]);
                }
                slot = Slot{colour, found.value(), true};
            }
            line[x] = slot.mapped;
        }
    }
}

// Copies the top left width by height pixels into `out` without padding between rows, so `out`
// needs width * height elements. With a width of 3, the pixel at x = 1, y = 2 goes to out[7].
// Returns the number of pixels, or 0 if the area does not fit the bitmap.
int GetBitmapPixels(HDC dc, int width, int height, COLORREF* out)
{
    GdiRecord* bitmap = SelectedBitmapOf(dc);
    if (bitmap == nullptr || out == nullptr || width <= 0 || height <= 0 ||
        width > bitmap->image.width() || height > bitmap->image.height()) {
        return 0;
    }
    SyncIndexedBitmap(bitmap);
    const QImage& image = bitmap->image;
    for (int y = 0; y < height; ++y) {
        const QRgb* line = (const QRgb*)image.constScanLine(y);
        for (int x = 0; x < width; ++x) {
            out[y * width + x] = RGB(qRed(line[x]), qGreen(line[x]), qBlue(line[x]));
        }
    }
    return width * height;
}

int SetBitmapPixels(HDC handle, int width, int height, const COLORREF* pixels)
{
    GdiRecord* bitmap = SelectedBitmapOf(handle);
    if (bitmap == nullptr || pixels == nullptr || width <= 0 || height <= 0 ||
        width > bitmap->image.width() || height > bitmap->image.height()) {
        return 0;
    }
    // The device context's painter holds the pixels while it runs: it stops here and starts
    // again at the next drawing, so neither writes past the other.
    EndPainter(DeviceContextOf(handle));
    SyncIndexedBitmap(bitmap);
    QImage& image = bitmap->image;
    for (int y = 0; y < height; ++y) {
        QRgb* line = (QRgb*)image.scanLine(y);
        // The source rows follow each other without padding, as in GetBitmapPixels. The cast makes
        // the offset a size_t product, which does not overflow an int on large images.
        const COLORREF* from = pixels + (size_t)y * width;
        for (int x = 0; x < width; ++x) {
            line[x] = qRgb(GetRValue(from[x]), GetGValue(from[x]), GetBValue(from[x]));
        }
    }
    // An 8-bit bitmap maps the new colours onto its table before they are next read.
    if (bitmap->indexed) {
        bitmap->stale = true;
    }
    return width * height;
}

UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* out)
{
    GdiRecord* bitmap = SelectedBitmapOf(dc);
    if (bitmap == nullptr || !bitmap->indexed || out == nullptr ||
        start >= (UINT)bitmap->table.size()) {
        return 0;
    }
    UINT n = 0;
    // The copy stops at the end of the table: with 256 entries, a start of 250 and a count of 10,
    // 6 entries are written and 6 is returned.
    for (; n < count && start + n < (UINT)bitmap->table.size(); ++n) {
        QRgb c = bitmap->table[start + n];
        out[n] = {(BYTE)qBlue(c), (BYTE)qGreen(c), (BYTE)qRed(c), 0};
    }
    return n;
}

// Describes bitmaps only; any other kind of object gives 0. The size of the caller's buffer
// selects the structure: room for a DIBSECTION gets one, anything smaller that still holds a
// BITMAP gets just that.
int GetObject(HGDIOBJ handle, int size, void* out)
{
    GdiRecord* bitmap = GdiObjectOf(handle, GDI_BITMAP);
    if (bitmap == nullptr || out == nullptr || size < (int)sizeof(BITMAP)) {
        return 0;
    }
    BITMAP description = {};
    description.bmWidth = bitmap->image.width();
    description.bmHeight = bitmap->image.height();
    // Row length at the reported depth, rounded up to whole 4-byte units: a width of 5 at 24 bits
    // is 120 bits, (120 + 31) / 32 = 4 units, so 16 bytes. It does not describe the RGB32 rows
    // actually stored.
    description.bmWidthBytes = ((description.bmWidth * bitmap->bitsPixel + 31) / 32) * 4;
    description.bmPlanes = 1;
    description.bmBitsPixel = (WORD)bitmap->bitsPixel;
    if (size < (int)sizeof(DIBSECTION)) {
        std::memcpy(out, &description, sizeof(BITMAP));
        return (int)sizeof(BITMAP);
    }
    DIBSECTION section = {};
    section.dsBm = description;
    section.dsBmih.biSize = sizeof(BITMAPINFOHEADER);
    section.dsBmih.biWidth = description.bmWidth;
    section.dsBmih.biHeight = description.bmHeight;
    section.dsBmih.biPlanes = 1;
    section.dsBmih.biBitCount = (WORD)bitmap->bitsPixel;
    section.dsBmih.biCompression = BI_RGB;
    section.dsBmih.biSizeImage = (DWORD)(description.bmWidthBytes * description.bmHeight);
    section.dsBmih.biClrUsed = (DWORD)bitmap->table.size();
    std::memcpy(out, &section, sizeof(DIBSECTION));
    return (int)sizeof(DIBSECTION);
}

QImage PlatformImageOf(HBITMAP handle)
{
    GdiRecord* bitmap = GdiObjectOf(handle, GDI_BITMAP);
    if (bitmap == nullptr) {
        return QImage();
    }
    // Colours drawn since the last pass are mapped onto the table first, so the copy shows what
    // the 8-bit bitmap really holds.
    SyncIndexedBitmap(bitmap);
    // A deep copy: sharing the pixels would let a later detach move them away from a
    // painter that is drawing into this bitmap.
    return bitmap->image.copy();
}

HBITMAP PlatformBitmapFromImage(const QImage& image)
{
    if (image.isNull()) {
        return nullptr;
    }
    QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    if (image.format() == QImage::Format_Indexed8 || image.format() == QImage::Format_Mono ||
        image.format() == QImage::Format_MonoLSB) {
        // Depth 1 is possible only through this route, since CreateDIBSection does not accept it.
        // The bitmap keeps its table and is treated as indexed like an 8-bit one.
        GdiRecord* bitmap = NewBitmap(pixels, image.depth() == 1 ? 1 : 8);
        bitmap->indexed = true;
        bitmap->table = image.colorTable();
        // The conversion to RGB32 gives opaque pixels, so the table entries are made opaque to
        // match them.
        for (QRgb& c : bitmap->table) {
            c |= 0xFF000000u;
        }
        return bitmap->handle;
    }
    return NewBitmap(pixels, image.depth() == 24 ? 24 : 32)->handle;
}

HBITMAP PlatformCopyBitmap(HBITMAP handle)
{
    const GdiRecord* source = GdiObjectOf(handle, GDI_BITMAP);
    if (source == nullptr) {
        return nullptr;
    }
    // Pixels, table and colour map are all shared until written. `stale` is carried over so that a
    // mapping still due on the source is also done on the copy. Selections and a pending deletion
    // are not carried over; the copy has its own handle and lifetime.
    GdiRecord* bitmap = NewBitmap(source->image, source->bitsPixel);
    bitmap->indexed = source->indexed;
    bitmap->stale = source->stale;
    bitmap->table = source->table;
    bitmap->nearest = source->nearest;
    return bitmap->handle;
}

HPALETTE CreatePalette(const LOGPALETTE* palette)
{
    // Accepts 1 to 256 entries; the caller's structure must really hold as many as `palNumEntries`
    // says, since that many are read.
    if (palette == nullptr || palette->palNumEntries == 0 || palette->palNumEntries > 256) {
        return nullptr;
    }
    GdiRecord* object = NewGdiRecord(GDI_PALETTE);
    object->entries.resize(palette->palNumEntries);
    for (int i = 0; i < palette->palNumEntries; ++i) {
        object->entries[i] = palette->palPalEntry[i];
    }
    return object->handle;
}

UINT GetPaletteEntries(HPALETTE handle, UINT start, UINT count, PALETTEENTRY* out)
{
    GdiRecord* palette = GdiObjectOf(handle, GDI_PALETTE);
    if (palette == nullptr) {
        return 0;
    }
    // Without a buffer the call answers with the total number of entries and ignores `start` and
    // `count`, so a caller can size its buffer first.
    if (out == nullptr) {
        return (UINT)palette->entries.size();
    }
    UINT n = 0;
    // A start at or beyond the end copies nothing and returns 0; a range that runs past the end is
    // cut short.
    for (; n < count && start + n < (UINT)palette->entries.size(); ++n) {
        out[n] = palette->entries[start + n];
    }
    return n;
}
