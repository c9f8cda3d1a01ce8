// The print job: the person page first, then the chosen reports in the order 1 to 4,
// each in the printed page frame, on a printer or into a PDF file.
#pragma once

#include "platform/types.h"

// Asks for a printer (or a PDF file) and prints the current result with the selection
// of the print context. Returns 1 when the print dialog was cancelled or the job
// completed; 0 when any page could not be started or ended (the job is then cancelled,
// nothing of it kept), the document could not be started or finished, or the user
// cancelled the job (the print context's abort flag tells which).
[[nodiscard]] int PrintReports();

// Logs a printout of the chosen reports of the current result, to a PDF file or a
// printer, as `detailPrefix` followed by which, done (`printed` 1) or failed. Written
// once the job is over; a row that cannot be written has shown its message.
void DoLogPrintout(int toPdf, const char* detailPrefix, int printed);
// The same for person `personId`, whose result need not be the current one any more.
void DoLogPrintoutOf(int personId, int toPdf, const char* detailPrefix, int printed);

// Prints the job on the printer device context `printer`, which the caller keeps and
// releases. With an `abortOwner` the small cancel dialog is shown over it while the job
// runs; null shows none. Returns as PrintReports does after its print dialog.
[[nodiscard]] int DoPrintJob(HDC printer, HWND abortOwner);

// Prints the pages of the current result (the person page, then the selected reports,
// numbered from 1) into the document open on `printer`; several results go into one
// document this way, each from a page of its own. 1, or 0 when a page could not be
// started or ended (the caller then aborts the document).
[[nodiscard]] int DoPrintResultPages(HDC printer);

// The abort procedure of the job's printer: lets the thread's messages through while
// pages are printed. FALSE once the user has cancelled.
BOOL PrintAbortProc(HDC dc, int code);
// The procedure of the cancel dialog: any command cancels the job.
INT_PTR PrintAbortDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
