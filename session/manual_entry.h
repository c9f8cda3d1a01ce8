// The manual answer grid: all 90 items at once, five columns of 18, each with its
// number and five digit boxes; a yellow cursor marks the item that the next key fills in.
#pragma once

#include "platform/types.h"

// Size of one item's boxes: five 20 × 20 boxes, neighbours sharing a pixel column,
// and one column more.
constexpr int kEntryRowWidth = 97;
constexpr int kEntryRowHeight = 20;
// Window coordinates are grid coordinates plus this offset.
constexpr int kEntryGridX = 10;
constexpr int kEntryGridY = 30;

// Draws the five boxes of `item` side by side with their left edge at x and top at y,
// the box of the item's answer in `answers` crossed out. With `record` set, the item's
// hit rectangles get the boxes' places. Returns y + 20.
int DrawEntryRow(HDC dc, const char* answers, int y, int x, int item, int record);
// Turns the white background of the item boxes whose top-left corner is (x, y) yellow
// (on) or back to white (off); frames, digits and crosses stay as they are. Does nothing
// while the cursor work bitmaps do not exist.
void ShowEntryCursor(HDC dc, int x, int y, int on);
// Creates the two cursor work bitmaps with the session palette's colours, releasing
// any earlier pair first. 1, or 0 when they could not be made (the cursor then stays
// hidden).
int CreateEntryBitmaps();
// Releases the cursor work bitmaps and their device contexts; safe when there are none.
void ReleaseEntryBitmaps();
