// CDoCheckResolution and the depth rule behind it.
#include "support/display_rule.h"
#include "support/ostrav_brennik_zadov.h"

#include "platform/services.h"

#include <gtest/gtest.h>

TEST(SupportDisplay, PaletteOnlyAtEightBitsOrFewer)
{
    struct Row {
        int bits;
        int32_t result;
    };
    const Row rows[] = {{1, 8},  {4, 8},  {8, 8},  {9, 0}, {15, 0},
                        {16, 0}, {24, 0}, {32, 0}, {0, 0}, {-1, 0}};
    for (const Row& r : rows) {
        EXPECT_EQ(ResolutionResult(r.bits), r.result) << r.bits << " bits";
    }
    // The real call asks the display layer; the offscreen screen has direct colour.
    int bits = GetScreenBitsPerPixel();
    EXPECT_GT(bits, 8);
    EXPECT_EQ(CDoCheckResolution(nullptr), ResolutionResult(bits));
}
