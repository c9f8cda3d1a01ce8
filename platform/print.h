// Printing through a printer device context: a document of pages, the abort procedure
// and a printer that writes a PDF file. Pages are drawn with the calls of gdi.h; HORZRES
// and VERTRES give the printable area in device pixels, whose top-left corner is the
// device origin.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

// Failure results of StartDoc, StartPage, EndPage and EndDoc (success is > 0).
constexpr int SP_ERROR = -1;
constexpr int SP_APPABORT = -2;

struct DOCINFO {
    int cbSize;
    const char* lpszDocName; // UTF-8; null or empty gives no title
    const char* lpszOutput;  // not used: the printer decides where output goes
    const char* lpszDatatype;
    DWORD fwType;
};

// Called with the printer device context and 0 when a page has been drawn and between
// bands; returning FALSE cancels the job.
typedef BOOL (*ABORTPROC)(HDC, int);

PLATFORM_API int SetAbortProc(HDC dc, ABORTPROC procedure);
// Starts the document (opens the output); returns a job number > 0, or SP_ERROR.
PLATFORM_API int StartDoc(HDC dc, const DOCINFO* info);
// Starts a page; drawing outside a started page does nothing. Returns > 0 on success.
PLATFORM_API int StartPage(HDC dc);
// Ends the page, then asks the abort procedure whether to go on; when it returns FALSE
// the job is aborted and EndPage returns SP_APPABORT.
PLATFORM_API int EndPage(HDC dc);
// Finishes the document (writes or submits it); SP_ERROR after an abort or failure.
PLATFORM_API int EndDoc(HDC dc);
// Cancels the job: nothing of it is printed, and a PDF file chosen stays as it was.
PLATFORM_API int AbortDoc(HDC dc);

// Paper sizes of a PDF printer.
constexpr int DMPAPER_LETTER = 1;
constexpr int DMPAPER_A4 = 9;

// A printer device context that writes a PDF file of A4 pages at 1200 dpi to `path`
// (UTF-8). Freed by DeleteDC. Null when the path is empty. Every PDF output, this one's
// and the print dialog's file output, is a durable write (platform/durable.h): `path`
// is replaced at EndDoc by the whole document, readable by the user only, and StartDoc
// fails (GetLastError why) when `path` is a link, folder, pipe or device.
PLATFORM_API HDC CreatePdfPrinterDC(const char* path);
// The same on portrait paper of size `paper` (DMPAPER_A4 or DMPAPER_LETTER); null for
// any other size.
PLATFORM_API HDC CreatePdfPrinterDCOfPaper(const char* path, int paper);
// TRUE for a printer device context that writes a PDF file rather than to a printer.
// No Win32 call of this name.
PLATFORM_API BOOL IsPdfPrinterDC(HDC dc);
