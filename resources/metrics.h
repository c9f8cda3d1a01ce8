// Metrics and colours that the screens of both deliverables and the bitmap generator
// share, and the caption of every window and message box.
#pragma once

#include "platform/types.h"

// The caption of every window and message box, and the title strip's text.
constexpr char kCaption[] = "TOLVANE";

// Every screen and page is laid out in a client area of this size.
constexpr int kClientWidth = 800;
constexpr int kClientHeight = 600;

// Colours of the screens.
constexpr COLORREF kColourBeige = RGB(232, 217, 187); // page and window background
constexpr COLORREF kColourGrey = RGB(230, 230, 230);
constexpr COLORREF kColourLightBlue = RGB(207, 224, 243);
constexpr COLORREF kColourTitle = RGB(216, 216, 232); // the title strip's blue-grey
constexpr COLORREF kColourGreyText = RGB(160, 160, 160);
constexpr COLORREF kColourCursorYellow = RGB(255, 255, 0);
constexpr COLORREF kColourWhite = RGB(255, 255, 255);
constexpr COLORREF kColourBlack = RGB(0, 0, 0);

// The session colour table (the table of module bitmap 215, which the session turns
// into its palette): a colour cube of kCubeLevels levels per component, kCubeStep apart,
// at index kCubeLevels² r + kCubeLevels g + b; then kSessionTableColours; then a grey
// ramp up to kSessionTableSize entries.
constexpr int kCubeLevels = 6;
constexpr int kCubeStep = 51;
constexpr COLORREF kSessionTableColours[] = {kColourBeige, kColourGrey, kColourLightBlue,
                                             kColourTitle, kColourGreyText};
constexpr int kSessionTableSize = 256;
// Where the entry cursor finds its two colours in the table.
constexpr int kSessionEntryYellow = 210;
constexpr int kSessionEntryWhite = 215;
