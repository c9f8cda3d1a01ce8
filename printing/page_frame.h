// The frame of every printed page: the logical page, the header line, the person header
// of report pages and the footer, and the routines that start and end a page. Report
// pages draw into the page sink of a print job (PrintedPageSink), which breaks pages
// through this frame. All positions are logical units of the printed page: 800 wide over the
// printable width, as tall as the paper allows (about 1140 on A4, 1050 on US Letter).
#pragma once

#include "platform/types.h"
#include "reports/page_sink.h"

// Margins and top of every printed page.
constexpr int kPrintLeft = 50;
constexpr int kPrintRight = 750;
constexpr int kPrintTop = 20;

// Maps 800 logical units onto the printable width of the printer, keeping the aspect,
// with the origin at the top-left corner of the printable area.
void SetPrintPageMapping(HDC dc);
// The logical y of the bottom edge of the printable area (under the page mapping).
int PrintPageBottom(HDC dc);
// The logical y of the top of the footer (its logo): no report line may end below it.
int PrintContentBottom(HDC dc);

// The header line: "TOLVANE" at (left, y), a rule at y 60 from left to right and the
// date of printing right-aligned at (right, y). Returns 60.
int DrawPrintHeader(HDC dc, int left, int right, int y);
// The person header of report pages, from the person of the current result: the title
// with the name, then sex, age and test date, then the other text. Returns the y where
// the report's content starts.
int DrawPrintPersonHeader(HDC dc, int left, int right, int y);
// Starts a new page with its mapping, header line and person header. Returns the y
// where the content starts, or 0 when the page could not be started (nothing drawn).
int StartPrintedPage(HDC dc, int left, int right, int y);
// Draws the footer (logo, "Side" with the page number once the page counter is above
// 0, the notice and its rule) and ends the page. Returns EndPage's result (> 0 when the
// page was ended; a cancelled job gives a failure).
int EndPrintedPage(HDC dc, int left, int right, int pageNumber);
// The page sink of a report page started with StartPrintedPage on `dc`: its bottom is the
// top of this page's footer; its page break counts the page, ends it with the footer and
// starts the next, and fails when either the end or the start fails.
PageSink PrintedPageSink(HDC dc);
