// Fonts as font requests make them: the face through the system's font substitution
// with the pitch-and-family hint as fallback, the cell height matched to a real pixel
// size, and text metrics and extents in the logical units of the drawing device.
#include "platform/gdi_internal.h"
#include "platform/gdi_records.h"

#include <QFontInfo>
#include <QHash>
#include <QPrinter>

#include <cmath>
#include <cstring>

namespace
{

// Cell height asked for by a font of height 0.
constexpr int DEFAULT_CELL_HEIGHT = 16;

// Resolved faces by request, and realised fonts by request and device size; both only
// grow (a program uses a handful of fonts).
struct FontState {
    QHash<QString, QString> families;
    QHash<QString, RealFont*> realised;
};
FontState gFonts;

QFont::StyleHint HintOf(BYTE pitchAndFamily)
{
    switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN: return QFont::Serif;
        case FF_SWISS: return QFont::SansSerif;
        case FF_MODERN: return QFont::TypeWriter;
        case FF_SCRIPT: return QFont::Cursive;
        case FF_DECORATIVE: return QFont::Decorative;
        default: return QFont::AnyStyle;
    }
}

// The generic family that stands for a request without a face.
QString GenericOf(BYTE pitchAndFamily)
{
    if ((pitchAndFamily & 0x03) == FIXED_PITCH) {
        return QStringLiteral("monospace");
    }
    switch (pitchAndFamily & 0xF0) {
        case FF_ROMAN: return QStringLiteral("serif");
        case FF_MODERN: return QStringLiteral("monospace");
        case FF_SCRIPT: return QStringLiteral("cursive");
        case FF_DECORATIVE: return QStringLiteral("fantasy");
        default: return QStringLiteral("sans-serif");
    }
}

// Faces the screens name for which the system's rules pick a face of other widths: each
// drawn with an installed face of nearly its metrics instead.
struct FaceSubstitute {
    const char* face;
    const char* with;
};
const FaceSubstitute kFaceSubstitutes[] = {
    {"MS Sans Serif", "Liberation Sans"},
};

// The installed family a face request draws with. Faces that are not installed go
// through the system's substitution rules (Arial → a metric-compatible sans) and,
// failing those, the style hint (a roman request gets a serif face).
QString ResolveFamily(const char* face, BYTE pitchAndFamily)
{
    QString name = QString::fromUtf8(face, (int)strnlen(face, LF_FACESIZE));
    for (const FaceSubstitute& f : kFaceSubstitutes) {
        if (name.compare(QLatin1String(f.face), Qt::CaseInsensitive) == 0) {
            name = QLatin1String(f.with);
        }
    }
    QString key = name + QLatin1Char('|') + QString::number(pitchAndFamily);
    auto found = gFonts.families.constFind(key);
    if (found != gFonts.families.constEnd()) {
        return found.value();
    }
    QFont probe;
    probe.setFamily(name.isEmpty() ? GenericOf(pitchAndFamily) : name);
    probe.setStyleHint(HintOf(pitchAndFamily));
    probe.setFixedPitch((pitchAndFamily & 0x03) == FIXED_PITCH);
    QString family = QFontInfo(probe).family();
    gFonts.families.insert(key, family);
    return family;
}

QFont BaseFont(const GdiRecord* font)
{
    const LOGFONT& r = font->request;
    QFont f;
    f.setFamily(font->family);
    f.setStyleHint(HintOf(r.lfPitchAndFamily));
    int weight = r.lfWeight <= 0 ? FW_NORMAL : (r.lfWeight > 1000 ? 1000 : (int)r.lfWeight);
    f.setWeight(QFont::Weight(weight));
    f.setItalic(r.lfItalic != 0);
    f.setUnderline(r.lfUnderline != 0);
    f.setStrikeOut(r.lfStrikeOut != 0);
    // Widths add up glyph by glyph, as the screens' layout expects, and no ligature
    // replaces letters: "fl" in a printed name stays two searchable letters.
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

QFontMetrics MetricsOf(const QFont& f, QPaintDevice* device)
{
    return device != nullptr ? QFontMetrics(f, device) : QFontMetrics(f);
}

int CellOf(QFont f, int pixels, QPaintDevice* device)
{
    f.setPixelSize(pixels);
    QFontMetrics m = MetricsOf(f, device);
    return m.ascent() + m.descent();
}

// The pixel size whose real cell (ascent + descent) is nearest `cell`; of a smaller and
// a larger cell equally near, the smaller, so a font grows past what was asked only when
// that is nearer.
int PixelSizeForCell(const QFont& f, int cell, QPaintDevice* device)
{
    int probe = CellOf(f, cell, device);
    int guess = probe > 0 ? (int)std::lround((double)cell * cell / probe) : cell;
    int best = 0;
    int bestGap = 1 << 30;
    int bestCell = 0;
    for (int pixels = guess - 2; pixels <= guess + 2; ++pixels) {
        if (pixels < 1) {
            continue;
        }
        int real = CellOf(f, pixels, device);
        int gap = std::abs(real - cell);
        // Of sizes with the same cell the largest fits best.
        if (gap < bestGap || (gap == bestGap && real == bestCell)) {
            best = pixels;
            bestGap = gap;
            bestCell = real;
        }
    }
    return best;
}

// Realises `font` for a device height `height` (signed as lfHeight, device pixels) and
// a device width `width` (0: natural). Printers of one resolution share realisations.
const RealFont* RealiseFor(GdiRecord* font, int height, int width, QPaintDevice* device)
{
    // The face is resolved when the font is first realised, not when it is made: a font
    // that never draws or measures (the stock font of every new device context, mostly)
    // loads no face of its own.
    if (font->family.isEmpty()) {
        font->family = ResolveFamily(font->request.lfFaceName, font->request.lfPitchAndFamily);
    }
    QString key = font->family + QLatin1Char('|') + QString::number(font->request.lfWeight) +
                  QLatin1Char('|') + QString::number(font->request.lfItalic) +
                  QString::number(font->request.lfUnderline) +
                  QString::number(font->request.lfStrikeOut) + QLatin1Char('|') +
                  QString::number(height) + QLatin1Char('|') + QString::number(width) +
                  QLatin1Char('|') + QString::number(device != nullptr ? device->logicalDpiY() : 0);
    auto found = gFonts.realised.constFind(key);
    if (found != gFonts.realised.constEnd()) {
        return found.value();
    }
    QFont f = BaseFont(font);
    int pixels = height < 0
                     ? -height
                     : PixelSizeForCell(f, height == 0 ? DEFAULT_CELL_HEIGHT : height, device);
    f.setPixelSize(pixels);
    if (width > 0) {
        int natural = MetricsOf(f, device).averageCharWidth();
        if (natural > 0) {
            int stretch = (int)std::lround(100.0 * width / natural);
            f.setStretch(stretch < 1 ? 1 : (stretch > 4000 ? 4000 : stretch));
        }
    }
    QFontMetrics m = MetricsOf(f, device);
    RealFont* real = new RealFont{f,      m,           m.ascent(),           m.descent(),
                                  pixels, m.leading(), m.averageCharWidth(), m.maxWidth()};
    gFonts.realised.insert(key, real);
    return real;
}

int ScaledLength(double scale, int length)
{
    if (length == 0) {
        return 0;
    }
    int scaled = (int)std::floor(std::fabs(length * scale) + 0.5);
    if (scaled == 0) {
        scaled = 1;
    }
    return length < 0 ? -scaled : scaled;
}

int ToLogicalWidth(const DcRecord* dc, int deviceLength)
{
    double scale = std::fabs(dc->scaleX);
    if (dc->mapMode == MM_TEXT || scale == 0.0) {
        return deviceLength;
    }
    return (int)std::floor(deviceLength / scale + 0.5);
}

} // namespace

QString TextOf(const char* text, int count)
{
    if (text == nullptr) {
        return QString();
    }
    if (count < 0) {
        count = (int)std::strlen(text);
    }
    // Leave out a character cut short by the count.
    int end = count;
    for (int back = 1; back <= 3 && back <= count; ++back) {
        unsigned char c = (unsigned char)text[count - back];
        if ((c & 0xC0) == 0x80) {
            continue;
        }
        int length = c < 0x80 ? 1 : (c >= 0xF0 ? 4 : (c >= 0xE0 ? 3 : (c >= 0xC0 ? 2 : 1)));
        if (length > back) {
            end = count - back;
        }
        break;
    }
    return QString::fromUtf8(text, end);
}

HFONT CreateFontIndirect(const LOGFONT* request)
{
    if (request == nullptr) {
        return nullptr;
    }
    GdiRecord* font = NewGdiRecord(GDI_FONT);
    font->request = *request;
    font->request.lfFaceName[LF_FACESIZE - 1] = '\0';
    return font->handle;
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision,
                 DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily, const char* face)
{
    LOGFONT request = {};
    request.lfHeight = height;
    request.lfWidth = width;
    request.lfEscapement = escapement;
    request.lfOrientation = orientation;
    request.lfWeight = weight;
    request.lfItalic = (BYTE)italic;
    request.lfUnderline = (BYTE)underline;
    request.lfStrikeOut = (BYTE)strikeOut;
    request.lfCharSet = (BYTE)charSet;
    request.lfOutPrecision = (BYTE)outPrecision;
    request.lfClipPrecision = (BYTE)clipPrecision;
    request.lfQuality = (BYTE)quality;
    request.lfPitchAndFamily = (BYTE)pitchAndFamily;
    if (face != nullptr) {
        std::strncpy(request.lfFaceName, face, LF_FACESIZE - 1);
    }
    return CreateFontIndirect(&request);
}

const RealFont* RealiseSelectedFont(DcRecord* dc)
{
    GdiRecord* font = dc->font;
    bool scaled = dc->mapMode != MM_TEXT;
    int height =
        scaled ? ScaledLength(dc->scaleY, font->request.lfHeight) : (int)font->request.lfHeight;
    int width =
        scaled ? ScaledLength(dc->scaleX, font->request.lfWidth) : (int)font->request.lfWidth;
    bool printer = dc->kind == DC_PRINTER;
    if (font->realised != nullptr && font->realisedFor == height && width == 0 &&
        font->realisedForPrinter == printer) {
        return font->realised;
    }
    QPaintDevice* device = printer ? (QPaintDevice*)dc->printer : nullptr;
    const RealFont* real = RealiseFor(font, height, width < 0 ? -width : width, device);
    if (width == 0) {
        font->realised = real;
        font->realisedFor = height;
        font->realisedForPrinter = printer;
    }
    return real;
}

int ToLogicalLength(const DcRecord* dc, int deviceLength)
{
    double scale = std::fabs(dc->scaleY);
    if (dc->mapMode == MM_TEXT || scale == 0.0) {
        return deviceLength;
    }
    return (int)std::floor(deviceLength / scale + 0.5);
}

BOOL GetTextMetrics(HDC handle, TEXTMETRIC* out)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr || out == nullptr) {
        return FALSE;
    }
    const RealFont* real = RealiseSelectedFont(dc);
    const LOGFONT& r = dc->font->request;
    TEXTMETRIC m = {};
    m.tmAscent = ToLogicalLength(dc, real->ascent);
    m.tmDescent = ToLogicalLength(dc, real->descent);
    m.tmHeight = m.tmAscent + m.tmDescent;
    m.tmInternalLeading = m.tmHeight - ToLogicalLength(dc, real->emPixels);
    if (m.tmInternalLeading < 0) {
        m.tmInternalLeading = 0;
    }
    m.tmExternalLeading = ToLogicalLength(dc, real->leading > 0 ? real->leading : 0);
    m.tmAveCharWidth = ToLogicalWidth(dc, real->averageWidth);
    m.tmMaxCharWidth = ToLogicalWidth(dc, real->maxWidth);
    m.tmWeight = r.lfWeight <= 0 ? FW_NORMAL : r.lfWeight;
    m.tmItalic = r.lfItalic;
    m.tmUnderlined = r.lfUnderline;
    m.tmStruckOut = r.lfStrikeOut;
    m.tmPitchAndFamily = r.lfPitchAndFamily;
    m.tmCharSet = r.lfCharSet;
    *out = m;
    return TRUE;
}

BOOL GetTextExtentPoint32(HDC handle, const char* text, int count, SIZE* out)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr || out == nullptr || (text == nullptr && count != 0)) {
        return FALSE;
    }
    const RealFont* real = RealiseSelectedFont(dc);
    int width = TextWidthOf(real, text, count);
    out->cx = ToLogicalWidth(dc, width);
    out->cy = ToLogicalLength(dc, real->ascent) + ToLogicalLength(dc, real->descent);
    return TRUE;
}

int GetTextFace(HDC handle, int size, char* out)
{
    DcRecord* dc = DeviceContextOf(handle);
    if (dc == nullptr || out == nullptr || size <= 0) {
        return 0;
    }
    QByteArray face = QFontInfo(RealiseSelectedFont(dc)->font).family().toUtf8();
    int length = face.size() < size - 1 ? (int)face.size() : size - 1;
    std::memcpy(out, face.constData(), (size_t)length);
    out[length] = '\0';
    return length;
}

QFont PlatformFontOf(HFONT handle)
{
    GdiRecord* font = GdiObjectOf(handle, GDI_FONT);
    if (font == nullptr) {
        return QFont();
    }
    return RealiseFor(font, (int)font->request.lfHeight, (int)font->request.lfWidth, nullptr)->font;
}
