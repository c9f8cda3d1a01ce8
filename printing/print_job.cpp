// The print job: the print dialog, the cancel dialog and the abort procedure, and the
// order of the pages.
#include "printing/print_job.h"

#include <cassert>
#include <string>
#include <vector>

#include "database/accesslog.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/print.h"
#include "platform/seam.h"
#include "platform/window.h"
#include "printing/page_frame.h"
#include "printing/print_context.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"
#include "reports/page_sink.h"
#include "reports/pages.h"
#include "resources/dialogs_print.h"

static const char kAbortTextValue[] = "TOLVANE Utskrift";

// The person page sits this far below the header line.
constexpr int kPersonPageBelowHeader = 60;
// The critical items start this far below the person header.
constexpr int kCriticalItemsBelow = 10;

// Draws report k (1 to 5) from y on a started report page of the sink. A page break
// that fails marks the sink as failed.
static void DrawReport(PageSink* sink, int k, int y)
{
    assert(k >= 1 && k <= kReportCount && "a selection position is 1 to 5");
    switch (k) {
        case 1: DrawProfilePage(sink->dc, y, kPrintLeft, kPrintRight, 1); break;
        case 2: DrawScaleAnswersPage(sink, y); break;
        case 3: DrawCriticalItemsPage(sink, y + kCriticalItemsBelow); break;
        case 4: DrawFrequencyPage(sink->dc, y, kPrintLeft, kPrintRight, 1); break;
        case kReportChange: DrawChangePage(sink, y, kPrintLeft, kPrintRight, 1); break;
        default: break;
    }
}

BOOL PrintAbortProc(HDC, int)
{
    MSG msg;
    while (!gPrint.abortFlag && PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (gPrint.abortDialog == nullptr || !IsDialogMessage(gPrint.abortDialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
    }
    return gPrint.abortFlag ? FALSE : TRUE;
}

INT_PTR PrintAbortDialogProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    switch (message) {
        case WM_INITDIALOG: return TRUE;
        case WM_COMMAND:
            // The owner keeps its enabled state: the job never disabled it, and while the
            // report selection runs modally over it, it must stay disabled.
            gPrint.abortFlag = true;
            DestroyWindow(dialog);
            gPrint.abortDialog = nullptr;
            return TRUE;
    }
    return FALSE;
}

// The first page: the header line and the person page, unnumbered. 1, or 0 when the
// page could not be started.
static int PrintPersonPage(HDC dc)
{
    gPrint.pageCounter = -1;
    if (StartPage(dc) <= 0) {
        return 0;
    }
    SetPrintPageMapping(dc);
    const int y = DrawPrintHeader(dc, kPrintLeft, kPrintRight, kPrintTop);
    DrawPersonPage(dc, y + kPersonPageBelowHeader, kPrintLeft, kPrintRight, 1);
    gPrint.pageCounter = 0;
    return EndPrintedPage(dc, kPrintLeft, kPrintRight, 0) > 0 ? 1 : 0;
}

// The selected reports, each from a page of its own. 1, or 0 when a page could not be
// started or ended (the remaining reports are not printed).
static int PrintSelectedReports(HDC dc)
{
    for (int k = 1; k <= kReportCount; ++k) {
        if (gPrint.selection[k] != '1') {
            continue;
        }
        const int y = StartPrintedPage(dc, kPrintLeft, kPrintRight, kPrintTop);
        if (y == 0) {
            return 0;
        }
        PageSink sink = PrintedPageSink(dc);
        DrawReport(&sink, k, y);
        if (sink.failed) {
            return 0;
        }
        gPrint.pageCounter += 1;
        if (EndPrintedPage(dc, kPrintLeft, kPrintRight, gPrint.pageCounter) <= 0) {
            return 0;
        }
    }
    return 1;
}

void DoLogPrintout(int toPdf, const char* detailPrefix, int printed)
{
    DoLogPrintoutOf(gReportResult.person.ID, toPdf, detailPrefix, printed);
}

void DoLogPrintoutOf(int personId, int toPdf, const char* detailPrefix, int printed)
{
    std::vector<int> reports;
    for (int k = 1; k <= kReportCount; ++k) {
        if (gPrint.selection[k] == '1') {
            reports.push_back(k);
        }
    }
    std::string detail = DoLogDetailList(detailPrefix, "reports", reports);
    detail += toPdf ? "; pdf" : "; printer";
    DoWriteAccessLogOutcome(kLogReportPrinted, personId, detail.c_str(), printed);
}

int DoPrintResultPages(HDC dc)
{
    return PrintPersonPage(dc) && PrintSelectedReports(dc) ? 1 : 0;
}

int DoPrintJob(HDC dc, HWND abortOwner)
{
    gPrint.abortFlag = false;
    gPrint.abortDialog = nullptr;
    if (abortOwner != nullptr) {
        gPrint.abortDialog = CreateDialogIndirectParam(ReportInstance(), PrintAbortTemplate(),
                                                       abortOwner, PrintAbortDialogProc, 0);
        SetDlgItemText(gPrint.abortDialog, kAbortText, kAbortTextValue);
    }
    SetAbortProc(dc, PrintAbortProc);
    // The change over time reads its history before the first page (a no-op when the
    // reports' opener has read it already).
    if (gPrint.selection[kReportChange] == '1') {
        DoLoadReportHistory();
    }

    int result = 1;
    const DOCINFO document = {(int)sizeof(DOCINFO), "", nullptr, nullptr, 0};
    if (StartDoc(dc, &document) <= 0) {
        result = 0;
    } else if (!DoPrintResultPages(dc)) {
        // A printout that lacks pages is no completed job: nothing of it is kept.
        AbortDoc(dc);
        result = 0;
    } else if (EndDoc(dc) <= 0) {
        // A document that could not be finished (a full disk, a printer gone) is not a
        // completed job.
        result = 0;
    }
    if (!gPrint.abortFlag && gPrint.abortDialog != nullptr) {
        DestroyWindow(gPrint.abortDialog);
        gPrint.abortDialog = nullptr;
    }
    return gPrint.abortFlag ? 0 : result;
}

int PrintReports()
{
    PRINTDLG& request = gPrint.printDialog;
    request = PRINTDLG{};
    request.owner = GetForegroundWindow();
    request.flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    request.copies = 1;
    if (!PrintDlg(&request)) {
        return 1;
    }
    // The cancel dialog belongs to the window printed from (the report selection), as the
    // print dialog did.
    const int result = DoPrintJob(request.dc, request.owner);
    DoLogPrintout(IsPdfPrinterDC(request.dc), nullptr, result);
    DeleteDC(request.dc);
    request.dc = nullptr;
    return result;
}
