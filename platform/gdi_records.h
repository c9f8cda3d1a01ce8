// The records behind drawing handles, shared by the drawing files of the layer
// (objects, device contexts, shapes and text, printing). Only files inside platform/
// include this header; screens see the handles of gdi.h alone.
#pragma once

#include "platform/durable.h"

#include "platform/gdi.h"
#include "platform/print.h"

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QVector>

class QPaintDevice;
class QPrinter;
class QWidget;
struct DcRecord;

enum GdiKind { GDI_FONT = 1, GDI_PEN, GDI_BRUSH, GDI_BITMAP, GDI_PALETTE };

// One font request realised for one device size: the toolkit font and its metrics in
// device pixels. Realisations are shared by every font handle asking the same.
struct RealFont {
    QFont font;
    QFontMetrics metrics;
    int ascent;
    int descent;
    int emPixels;
    // Read from the font tables once, when the font is realised.
    int leading;
    int averageWidth;
    int maxWidth;
};

struct GdiRecord {
    HGDIOBJ handle;
    int kind;
    bool stock;
    bool deletePending;
    int selections; // device contexts that have it selected
    // Font: the request, the face it resolved to (when first realised), and its last
    // realisation.
    LOGFONT request;
    QString family;
    const RealFont* realised;
    int realisedFor; // device height key of `realised`
    bool realisedForPrinter;
    // Pen and brush.
    int penStyle;
    int penWidth;
    COLORREF colour;
    bool hollow;
    // Bitmap: what drawing reaches (always 32-bit), and for 8-bit bitmaps the colour
    // table, with `stale` set while drawn pixels still await mapping onto that table.
    QImage image;
    int bitsPixel;
    bool indexed;
    bool stale;
    QVector<QRgb> table;       // set when the bitmap is made, never changed
    QHash<QRgb, QRgb> nearest; // the table's colour nearest to each colour mapped so far
    DcRecord* selectedInto;
    // Palette.
    QVector<PALETTEENTRY> entries;
};

enum DcKind { DC_SURFACE = 1, DC_MEMORY, DC_PRINTER, DC_SCREEN };

// Printing progress of a printer device context.
enum DocState { DOC_NONE = 0, DOC_OPEN, DOC_PAGE };

struct DcRecord {
    HDC handle;
    int kind;
    int technology;
    // Raster target: a window surface or the bitmap selected into a memory DC.
    QImage* target;
    // Guarded: the widget may be deleted (deferred) while the device context is open.
    QPointer<QWidget> shown;
    // The part of `shown` that drawing through this device context can change (widget
    // pixels); empty: the whole widget.
    QRegion shownArea;
    QPoint shownOffset; // where the target's pixel (0, 0) lies in `shown`
    bool dirty;
    QRect drawn;  // target pixels drawn since the drawing was last shown
    bool hasClip; // drawing limited to `clip` (surface pixels), as BeginPaint's area
    QRect clip;
    QPainter painter;
    bool painting;
    // Printer.
    QPrinter* printer;
    QString pdfPath;  // the PDF file chosen (the target, not the file being written)
    HDURABLE pdfFile; // the durable write of the PDF between StartDoc and EndDoc
    int docState;
    int pagesEnded;
    int pagesStarted; // in this document
    int failingPage;  // a test's page start that fails (ScriptPrinterPageFailure), 0 none
    bool aborted;
    ABORTPROC abortProc;
    // Selections and attributes.
    GdiRecord* font;
    GdiRecord* pen;
    GdiRecord* brush;
    GdiRecord* bitmap;
    GdiRecord* palette;
    COLORREF textColour;
    COLORREF bkColour;
    int bkMode;
    UINT align;
    bool unreadable; // text drawn is not kept for reading (SetTextReadable)
    POINT position;
    // Mapping: device = logical * scale (both origins are at 0, 0).
    int mapMode;
    SIZE windowExt;
    SIZE viewportExt;
    double scaleX;
    double scaleY;
    // What the painter was last given, so repeated drawing does not set it again.
    const RealFont* painterFont;
    COLORREF painterTextColour;
};

// The handle table (gdi_handles.cpp): one table for drawing objects, device contexts and
// windows.
enum GdiHandleKind { HANDLE_OBJECT = 1, HANDLE_DC, HANDLE_WINDOW };
// Gives `record` a handle of `kind` in a free slot.
uintptr_t NewGdiHandle(int kind, void* record);
// The record a live handle of `kind` names, or null for a released, foreign or made-up one.
void* GdiHandleRecord(uintptr_t handle, int kind);
// Releases a handle: its slot moves to the next generation, so the handle stays refused.
void ReleaseGdiHandle(uintptr_t handle);

// A new drawing object of `kind` with its handle.
GdiRecord* NewGdiRecord(int kind);
// The record of a live object handle of `kind` (0: any kind), or null.
GdiRecord* GdiObjectOf(HGDIOBJ handle, int kind);
// Ends one selection of an object; frees it when it was deleted while selected.
void ReleaseSelection(GdiRecord* object);
// The record of a live device-context handle, or null.
DcRecord* DeviceContextOf(HDC handle);

// Makes a device context with default attributes; the caller sets its target.
DcRecord* NewDeviceContext(int kind, int technology);
// Starts the painter on `device` with the layer's settings (no antialiasing on raster
// targets, the clip) and forgets what it was given before.
bool BeginPainter(DcRecord* dc, QPaintDevice* device);
void EndPainter(DcRecord* dc);
// Deselects everything and frees the record (not the printer: print.cpp does that).
void FreeDeviceContext(DcRecord* dc);
// True when drawing through `dc` can reach pixels or a page now. Raster device contexts
// start their painter here, at the first drawing, so a device context that is only read
// or copied from never pays for one.
bool CanDraw(DcRecord* dc);
// Marks drawing done through `dc` inside `area` (target pixels; it may reach beyond the
// target): window surfaces show that area later, 8-bit bitmaps await mapping onto their
// colour table.
void MarkDrawn(DcRecord* dc, const QRect& area);
// Maps the pixels of an 8-bit bitmap onto its colour table if drawing changed them.
void SyncIndexedBitmap(GdiRecord* bitmap);
// The colour of an 8-bit bitmap's table nearest to `colour`.
QRgb NearestTableColour(const GdiRecord* bitmap, QRgb colour);

// Logical to device coordinates of one axis (rounded to the nearest pixel), and a device
// length for a logical length.
int ToDeviceX(const DcRecord* dc, int x);
int ToDeviceY(const DcRecord* dc, int y);
// The font selected into `dc` realised for its device and mapping.
const RealFont* RealiseSelectedFont(DcRecord* dc);
// The width in device pixels of `count` bytes of UTF-8 text in a realised font, kept per
// font and text (text_extent_cache.cpp).
int TextWidthOf(const RealFont* real, const char* text, int count);
// A logical length from a device length along y (fonts scale with y).
int ToLogicalLength(const DcRecord* dc, int deviceLength);

QColor ColourOf(COLORREF colour);
// UTF-8 bytes to text; an incomplete character at the end is left out.
QString TextOf(const char* text, int count);

// Printer device contexts: cancel a job that is still running and free the printer
// (called by DeleteDC).
void ReleasePrinter(DcRecord* dc);
