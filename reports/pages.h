// The report page routines. Each draws the current result (gReportResult) into any
// device context and returns, on a display, the page's length in lines from the y
// origin, and on a printer the y after the last line it drew. Each selects its own
// fonts and pens, draws text with a transparent background, and leaves the device
// context's selections as it found them.
#pragma once

#include "platform/types.h"

struct PageSink;

// The profile chart of the twelve columns over the T-score grid. `left` is not used;
// `right` bounds the title and the legend; `printing` 1 gives the paper form.
int DrawProfilePage(HDC dc, int y, int left, int right, int printing);
// The change over time: the results of the current result's ID number (gReportHistory,
// read before the first paint) in a table, the change per column to the latest with
// the reliable changes marked, and the six most recent profiles. `left` is not used;
// `right` bounds the running text; `printing` 1 gives the paper form. On paper a row, the
// change rows or the chart that would pass the page's bottom go to the next page, the
// table's header repeated. 0 when a page break failed.
int DrawChangePage(PageSink* sink, int y, int left, int right, int printing);
// Counts and percentages of the five answers over the answered items.
int DrawFrequencyPage(HDC dc, int y, int left, int right, int printing);
// The thirteen blocks of the scales and indices with their items and answers. On paper
// each of the first ten blocks ends its page, and a line that would pass the page's
// bottom goes to the next page. 0 when a page break failed.
int DrawScaleAnswersPage(PageSink* sink, int y);
// The items answered 4, then those answered 3. On paper a page ends before an item that
// would start below y 950 or pass the page's bottom; the next page starts with the
// continued title. 0 when a page break failed.
int DrawCriticalItemsPage(PageSink* sink, int y);
// One block's title, description and score lines; returns the y of its item list (0
// after a failed page break).
int DrawScaleHeading(PageSink* sink, int y, int k, HFONT normal, HFONT bold, HFONT italic,
                     double raw, int t);
// The rows of `count` items of `items` with their answers; returns the y below them (0
// after a failed page break).
int DrawScaleItems(PageSink* sink, int count, const int* items, int y);
// The three rows of the person's name, sex, age, test date and other text above the
// viewer. The caller has set a transparent background.
void DrawPersonHeader(HDC dc);
// The person block of the first printed page: the picture and every field with its label.
int DrawPersonPage(HDC dc, int y, int left, int right, int printing);
