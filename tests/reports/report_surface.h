// Off-screen surfaces for the report pages: a white memory bitmap on a display device
// context, the current result made from an answer string, and texts compared by pixel
// with the same text drawn alone.
#pragma once

#include <string>

#include "platform/types.h"

constexpr int kSurfaceWidth = 800;
constexpr int kSurfaceHeight = 2000;

struct ReportSurface {
    HDC screen;
    HDC dc;
    HGDIOBJ bitmap;
    HGDIOBJ previous;
    ReportSurface(int width = kSurfaceWidth, int height = kSurfaceHeight);
    ~ReportSurface();
    ReportSurface(const ReportSurface&) = delete;
    ReportSurface& operator=(const ReportSurface&) = delete;
    int width, height;
    COLORREF At(int x, int y) const;
    // True when every pixel of columns left .. right-1, rows top .. bottom-1 is `colour`.
    bool All(int left, int top, int right, int bottom, COLORREF colour) const;
    // True when some pixel of the area is dark.
    bool Ink(int left, int top, int right, int bottom) const;
};

// An answer string of 91 characters: position 0 a filler, then `fill` for every item,
// then the given items changed.
std::string AnswersOf(char fill);
// Makes the current result: a person of `sex`, `answers`, scored without norms.
void SetResult(const std::string& answers, int sex);

// The line step of LayoutParagraph in Arial of cell height `height`: the text height, the
// external leading and the gap of 2.
int LineStep(int height);

// True when `text`, drawn alone in Arial of `height` (left-aligned at x, or right-aligned
// when `right` is set) at y, gives exactly the pixels of `page` in its box.
bool ShowsText(const ReportSurface& page, int x, int y, const char* text, int height,
               bool right = false, int weight = 0, bool italic = false);
