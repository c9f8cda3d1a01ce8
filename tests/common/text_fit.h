// Whether the texts of a window's controls fit inside them: each control's text measured
// in its own font against the room its style leaves for the text (a button's label area,
// an edit field's text area, a radio button's label beside its indicator, a static's
// whole width; a static that breaks its text into lines against its height).
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

struct TextFit {
    int id;
    std::string text;
    int width; // of the text, pixels; for a static that wraps, the height of its lines
    int room;  // for the text, pixels; for a static that wraps, its height
};

// One row per visible control of `window` with a text (mnemonic marks left out).
std::vector<TextFit> ControlTextFits(HWND window);
// The rows whose text does not fit, as readable lines; empty when all fit.
std::vector<std::string> Overflowing(const std::vector<TextFit>& fits);
// The row with the least room to spare, as a line "text: width / room" for the record.
std::string TightestFit(const std::vector<TextFit>& fits);
