// Assistive technology (screen readers) through the toolkit's accessibility: every
// control has a name and a role, and a window that paints itself exposes the text drawn
// on it. Text drawn through a device context onto a window is kept with its pixels and
// read out in reading order (top to bottom, a line left to right); the calls here only
// say what drawing alone cannot: which text is not for reading, and which texts form a
// list with a chosen entry.
//
// An edit or list without a name of its own takes the text of the static control just
// before it among its parent's children, or else the text drawn just left of it on its
// parent, on the same row.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

// Whether text drawn through `dc` from now on is read out (on when the context is made),
// for drawing that only gives context, such as greyed neighbours of the current entry.
// Returns the previous setting.
PLATFORM_API BOOL SetTextReadable(HDC dc, BOOL readable);
// Makes the texts already drawn through `dc` whose middle lies in `area` (logical units)
// one list, its entries ordered left to right, entry `selected` (0 first, -1 none) the
// chosen one. Drawing over the texts again ends the list. Returns the entries marked.
PLATFORM_API int MarkTextList(HDC dc, const RECT* area, int selected);
// Gives the picture drawn in `area` of `dc` (logical units) the text `text` (UTF-8), read
// out as if it had been drawn there: text for what only pixels show, such as marked
// boxes. Like drawn text it goes with the pixels and ends when something is drawn over
// it; it is not kept while `dc`'s text is not for reading. TRUE when it was kept.
PLATFORM_API BOOL SetPictureText(HDC dc, const RECT* area, const char* text);
// Whether the layer keeps drawn text at all (on from the start); off forgets what it kept.
PLATFORM_API void KeepDrawnText(BOOL keep);
