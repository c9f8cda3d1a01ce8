// Drawing through device contexts: fonts, pens, brushes, bitmaps, palettes, text and
// shapes, bit-block copies, mapping modes and device capabilities. Coordinates are
// logical units of the device context; text is UTF-8 and counts are in bytes.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

// ---- Colours, objects and stock objects ----------------------------------------------

// Returned by GetPixel outside the device and by colour calls that fail.
constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// Stock objects: shared, never deleted (DeleteObject on them does nothing).
constexpr int WHITE_BRUSH = 0;
constexpr int BLACK_BRUSH = 4;
constexpr int NULL_BRUSH = 5;
constexpr int BLACK_PEN = 7;
constexpr int NULL_PEN = 8;
constexpr int SYSTEM_FONT = 13;
constexpr int DEFAULT_PALETTE = 15;

PLATFORM_API HGDIOBJ GetStockObject(int which);
// Deletes a font, pen, brush, bitmap or palette. Unlike Win32, an object still selected into
// a device context is deleted when it is deselected. Handles are never reused: FALSE for a
// null, unknown or already deleted handle.
PLATFORM_API BOOL DeleteObject(HGDIOBJ object);
// Selects a font, pen, brush or bitmap and returns the previous object of that kind
// (null on failure: a bitmap goes only into a memory device context, and into one at a time).
PLATFORM_API HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);

// Pen styles.
constexpr int PS_SOLID = 0;
constexpr int PS_DASH = 1;
constexpr int PS_DOT = 2;
constexpr int PS_NULL = 5;

// A pen of `width` logical units (0 and 1 draw one device pixel).
PLATFORM_API HPEN CreatePen(int style, int width, COLORREF colour);
PLATFORM_API HBRUSH CreateSolidBrush(COLORREF colour);

// ---- Fonts ---------------------------------------------------------------------------

constexpr int FW_DONTCARE = 0;
constexpr int FW_NORMAL = 400;
constexpr int FW_BOLD = 700;

constexpr BYTE ANSI_CHARSET = 0;
constexpr BYTE DEFAULT_CHARSET = 1;
constexpr BYTE OUT_DEFAULT_PRECIS = 0;
constexpr BYTE OUT_TT_PRECIS = 4;
constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
constexpr BYTE DEFAULT_QUALITY = 0;

// Pitch (low two bits) and family (high four bits) of a font request.
constexpr BYTE DEFAULT_PITCH = 0;
constexpr BYTE FIXED_PITCH = 1;
constexpr BYTE VARIABLE_PITCH = 2;
constexpr BYTE FF_DONTCARE = 0x00;
constexpr BYTE FF_ROMAN = 0x10;
constexpr BYTE FF_SWISS = 0x20;
constexpr BYTE FF_MODERN = 0x30;
constexpr BYTE FF_SCRIPT = 0x40;
constexpr BYTE FF_DECORATIVE = 0x50;

constexpr int LF_FACESIZE = 32;

// A font request. lfHeight > 0 asks for that cell height (ascent + descent), < 0 for that
// character (em) height, 0 for the default; all in logical units of the device that
// draws with it. lfEscapement and lfOrientation are not offered (text is horizontal).
struct LOGFONT {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    char lfFaceName[LF_FACESIZE]; // UTF-8, NUL-terminated
};

PLATFORM_API HFONT CreateFontIndirect(const LOGFONT* request);
PLATFORM_API HFONT CreateFont(int height, int width, int escapement, int orientation, int weight,
                              DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                              DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                              DWORD pitchAndFamily, const char* face);

// Metrics of the font selected into a device context, in its logical units.
// tmHeight = tmAscent + tmDescent; tmInternalLeading = tmHeight - character height.
struct TEXTMETRIC {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
};

PLATFORM_API BOOL GetTextMetrics(HDC dc, TEXTMETRIC* out);
// The width and height of `count` bytes of UTF-8 text in the selected font.
PLATFORM_API BOOL GetTextExtentPoint32(HDC dc, const char* text, int count, SIZE* out);
// The face the selected font really draws with (after substitution), UTF-8; returns
// the length copied without the NUL.
PLATFORM_API int GetTextFace(HDC dc, int size, char* out);

// ---- Text attributes and text --------------------------------------------------------

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;

// Text alignment: one horizontal and one vertical flag.
constexpr UINT TA_LEFT = 0;
constexpr UINT TA_RIGHT = 2;
constexpr UINT TA_CENTER = 6;
constexpr UINT TA_TOP = 0;
constexpr UINT TA_BOTTOM = 8;
constexpr UINT TA_BASELINE = 24;
constexpr UINT TA_NOUPDATECP = 0;
constexpr UINT TA_UPDATECP = 1;

// Each setter returns the previous value (CLR_INVALID / 0 for a null device context).
PLATFORM_API COLORREF SetTextColor(HDC dc, COLORREF colour);
PLATFORM_API COLORREF GetTextColor(HDC dc);
PLATFORM_API COLORREF SetBkColor(HDC dc, COLORREF colour);
PLATFORM_API int SetBkMode(HDC dc, int mode);
PLATFORM_API int GetBkMode(HDC dc);
PLATFORM_API UINT SetTextAlign(HDC dc, UINT align);
// Only the reset (0, 0) is offered: this layer never stretches blanks. Returns FALSE
// for any other request.
PLATFORM_API BOOL SetTextJustification(HDC dc, int breakExtra, int breakCount);

// Draws `count` bytes of UTF-8 text with its reference point at (x, y) as the text
// alignment places it; with TA_UPDATECP the current position is used and advanced.
// An opaque background fills the text cell with the background colour first.
PLATFORM_API BOOL TextOut(HDC dc, int x, int y, const char* text, int count);

// ---- Shapes and pixels ---------------------------------------------------------------

// Outlines with the selected pen and fills with the selected brush the columns
// left .. right-1 and rows top .. bottom-1.
PLATFORM_API BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
// Fills the same columns and rows as Rectangle with `brush`, without outline.
PLATFORM_API int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
// Moves the current position; `previous` (may be null) receives the old one.
PLATFORM_API BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
// Draws from the current position to (x, y) with the selected pen, leaving out the end
// point, and makes (x, y) the current position.
PLATFORM_API BOOL LineTo(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF colour);
// The colour at (x, y), or CLR_INVALID outside the device's pixels (or on a printer).
PLATFORM_API COLORREF GetPixel(HDC dc, int x, int y);

// ---- Memory device contexts and bitmaps ----------------------------------------------

// A memory device context compatible with `dc` (null: the screen). It starts with a
// 1 × 1 bitmap selected; select a bitmap to draw into it. Freed by DeleteDC.
PLATFORM_API HDC CreateCompatibleDC(HDC dc);
// Frees a memory device context (the bitmap selected into it stays the caller's), a
// screen device context, or a printer device context with its printer (a job still
// running on it is cancelled). FALSE for a handle already freed, which stays refused.
PLATFORM_API BOOL DeleteDC(HDC dc);
// A true-colour bitmap of width × height pixels, all black; unlike Win32, true colour
// also for a memory device context (never the 1 × 1 monochrome of its placeholder).
PLATFORM_API HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

struct RGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
};

constexpr DWORD BI_RGB = 0;
constexpr UINT DIB_RGB_COLORS = 0;

struct BITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight; // > 0 bottom-up, < 0 top-down; the size is |biHeight|
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed; // colours in the table; 0 means 2 to the power of biBitCount
    DWORD biClrImportant;
};

// Header and the whole colour table of an up to 8-bit bitmap.
struct BITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[256];
};

// A device-independent bitmap of 8 bits per pixel with the colour table of `info` (or of
// 24/32 bits without one), all pixels colour index 0. Drawing into an 8-bit bitmap
// stores the nearest colour of its table; pixel access goes through a device context.
PLATFORM_API HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage);
// Reads entries of the colour table of the 8-bit bitmap selected into a memory device
// context. Returns the number of entries read (0 for a bitmap without a table).
PLATFORM_API UINT GetDIBColorTable(HDC dc, UINT start, UINT count, RGBQUAD* out);
// Copies the colours of the top-left `width` × `height` pixels of the bitmap selected
// into a memory device context into `out`, row by row (what GetPixel would give for each,
// at a fraction of the cost). Returns the number of pixels copied: 0 when the device
// context holds no bitmap of its own or the area does not fit inside it.
PLATFORM_API int GetBitmapPixels(HDC dc, int width, int height, COLORREF* out);
// The write beside that read: gives the top-left `width` × `height` pixels of the bitmap
// selected into a memory device context the colours of `pixels`, row by row (what SetPixel
// would do for each; an 8-bit bitmap keeps the nearest colour of its table). Returns the
// number of pixels written: 0 under the same conditions as the read.
PLATFORM_API int SetBitmapPixels(HDC dc, int width, int height, const COLORREF* pixels);

struct BITMAP {
    LONG bmType;
    LONG bmWidth;
    LONG bmHeight;
    LONG bmWidthBytes;
    WORD bmPlanes;
    WORD bmBitsPixel;
    void* bmBits; // always null: pixels are reached through device contexts
};

struct DIBSECTION {
    BITMAP dsBm;
    BITMAPINFOHEADER dsBmih;
};

// Fills a BITMAP (size >= sizeof(BITMAP)) or, for a bitmap, a DIBSECTION (size >=
// sizeof(DIBSECTION)) and returns the bytes written; 0 for other objects.
PLATFORM_API int GetObject(HGDIOBJ object, int size, void* out);

constexpr DWORD SRCCOPY = 0x00CC0020;

// Copies width × height from (sx, sy) of `src` to (x, y) of `dst`, both in their own
// logical units (so a copy onto a scaled printer page is stretched). Only SRCCOPY.
PLATFORM_API BOOL BitBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy,
                         DWORD rop);
// Copies the source rectangle into the destination rectangle, scaling as needed. Only
// SRCCOPY; unlike Win32, a negative extent (a mirrored copy) is refused.
PLATFORM_API BOOL StretchBlt(HDC dst, int x, int y, int width, int height, HDC src, int sx, int sy,
                             int sourceWidth, int sourceHeight, DWORD rop);

// ---- Palettes ------------------------------------------------------------------------

struct PALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
};

struct LOGPALETTE {
    WORD palVersion;
    WORD palNumEntries; // 1 .. 256
    PALETTEENTRY palPalEntry[256];
};

// A logical palette keeping its entries. On a true-colour display selecting and realising
// it changes no colours.
PLATFORM_API HPALETTE CreatePalette(const LOGPALETTE* palette);
PLATFORM_API UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* out);
// Returns the previously selected palette (the default palette at first).
PLATFORM_API HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
// Returns the number of entries mapped into the system palette: 0 on a true-colour display.
PLATFORM_API UINT RealizePalette(HDC dc);

// ---- Mapping modes -------------------------------------------------------------------

constexpr int MM_TEXT = 1;
constexpr int MM_ISOTROPIC = 7;

// Returns the previous mode. Unlike Win32, only MM_TEXT and MM_ISOTROPIC are offered: any
// other mode returns 0 and changes nothing.
PLATFORM_API int SetMapMode(HDC dc, int mode);
// Extents act in MM_ISOTROPIC only, where the smaller of the two scales wins on both axes.
// Each returns the previous value through `previous` (may be null). Origins are always
// (0, 0): no caller moves them.
PLATFORM_API BOOL SetWindowExtEx(HDC dc, int x, int y, SIZE* previous);
PLATFORM_API BOOL SetViewportExtEx(HDC dc, int x, int y, SIZE* previous);
// Converts `count` points from device to logical units in place (rounded).
PLATFORM_API BOOL DPtoLP(HDC dc, POINT* points, int count);

// ---- Device capabilities -------------------------------------------------------------

constexpr int TECHNOLOGY = 2;
constexpr int HORZRES = 8;
constexpr int VERTRES = 10;
constexpr int BITSPIXEL = 12;
constexpr int NUMCOLORS = 24;
constexpr int RASTERCAPS = 38;
constexpr int LOGPIXELSX = 88;
constexpr int LOGPIXELSY = 90;

constexpr int DT_RASDISPLAY = 1;
constexpr int DT_RASPRINTER = 2;

constexpr int RC_BITBLT = 0x0001;
constexpr int RC_PALETTE = 0x0100;
constexpr int RC_STRETCHBLT = 0x0800;

// TECHNOLOGY: DT_RASDISPLAY for windows, the screen and memory device contexts made from
// them, DT_RASPRINTER for printers. HORZRES/VERTRES: the screen size, or the printable
// area in device pixels. NUMCOLORS is -1 on devices of more than 8 bits per pixel.
PLATFORM_API int GetDeviceCaps(HDC dc, int index);

// A device context for the screen as a whole: for capabilities, fonts and as the model of
// compatible memory device contexts; drawing on it changes nothing visible. Freed by DeleteDC.
PLATFORM_API HDC CreateScreenDC();
