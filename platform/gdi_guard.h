// Scoped guards for drawing objects: a guard selects an object into a device context and
// restores the previous selection when it goes out of scope; an owning guard also deletes
// what it holds, so no drawing routine leaks an object or leaves one selected.
#pragma once

#include "platform/gdi.h"

// Deletes a font, pen, brush, bitmap or palette at the end of the scope.
struct ScopedGdiObject {
    HGDIOBJ object;
    explicit ScopedGdiObject(HGDIOBJ made) : object(made) {}
    ~ScopedGdiObject()
    {
        if (object != nullptr) {
            DeleteObject(object);
        }
    }
    ScopedGdiObject(const ScopedGdiObject&) = delete;
    ScopedGdiObject& operator=(const ScopedGdiObject&) = delete;
};

// Selects `object` for the scope and selects the previous object back at its end. With
// `own` set the guard also deletes `object` afterwards (after the restore, so it is
// never deleted while selected).
struct ScopedSelectObject {
    HDC dc;
    HGDIOBJ object;
    HGDIOBJ previous;
    bool own;
    ScopedSelectObject(HDC target, HGDIOBJ selected, bool owned = false)
        : dc(target), object(selected), previous(nullptr), own(owned)
    {
        if (dc != nullptr && object != nullptr) {
            previous = SelectObject(dc, object);
        }
    }
    ~ScopedSelectObject()
    {
        if (previous != nullptr) {
            SelectObject(dc, previous);
        }
        if (own && object != nullptr) {
            DeleteObject(object);
        }
    }
    ScopedSelectObject(const ScopedSelectObject&) = delete;
    ScopedSelectObject& operator=(const ScopedSelectObject&) = delete;
};

// Selects a palette (not as background palette) and realises it for the scope; the
// previous palette is selected back at the end. A null palette does nothing.
struct ScopedSelectPalette {
    HDC dc;
    HPALETTE previous;
    ScopedSelectPalette(HDC target, HPALETTE palette) : dc(target), previous(nullptr)
    {
        if (dc != nullptr && palette != nullptr) {
            previous = SelectPalette(dc, palette, FALSE);
            RealizePalette(dc);
        }
    }
    ~ScopedSelectPalette()
    {
        if (previous != nullptr) {
            SelectPalette(dc, previous, FALSE);
        }
    }
    ScopedSelectPalette(const ScopedSelectPalette&) = delete;
    ScopedSelectPalette& operator=(const ScopedSelectPalette&) = delete;
};

// A memory device context compatible with `model`, freed at the end of the scope.
struct ScopedMemoryDC {
    HDC dc;
    explicit ScopedMemoryDC(HDC model) : dc(CreateCompatibleDC(model)) {}
    ~ScopedMemoryDC()
    {
        if (dc != nullptr) {
            DeleteDC(dc);
        }
    }
    ScopedMemoryDC(const ScopedMemoryDC&) = delete;
    ScopedMemoryDC& operator=(const ScopedMemoryDC&) = delete;
};
