// How a colour depth answers CDoCheckResolution.
#pragma once

#include <cstdint>

constexpr int32_t kPaletteDisplay = 8;

// kPaletteDisplay for a depth of 1 to 8 bits per pixel (colours through a palette);
// 0 for direct colour and for an unknown depth (0 or less).
inline int32_t ResolutionResult(int bitsPerPixel)
{
    return bitsPerPixel >= 1 && bitsPerPixel <= 8 ? kPaletteDisplay : 0;
}
