// Printer device contexts over the toolkit's printer: the document and page sequence,
// the abort procedure, and a printer that writes a PDF file, always as a durable write.
#include "platform/durable.h"
#include "platform/gdi_internal.h"
#include "platform/gdi_records.h"
#include "platform/seam_script.h"
#include "platform/services.h"

#include <cstdio>
#include <cstring>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

namespace
{

// Job numbers handed out by StartDoc.
struct PrintState {
    int lastJob;
};
PrintState gPrint = {0};

DcRecord* PrinterOf(HDC handle)
{
    DcRecord* dc = DeviceContextOf(handle);
    return dc != nullptr && dc->kind == DC_PRINTER ? dc : nullptr;
}

// Points the toolkit's output back at the chosen file's name.
void ForgetPdfFile(DcRecord* dc)
{
    dc->pdfFile = nullptr;
    dc->printer->setOutputFileName(dc->pdfPath);
}

// Stops the job so that nothing of it is printed; a PDF file chosen stays as it was.
void CancelJob(DcRecord* dc)
{
    dc->printer->abort();
    EndPainter(dc);
    if (dc->pdfFile != nullptr) {
        AbortDurableFile(dc->pdfFile);
        ForgetPdfFile(dc);
    }
    dc->docState = DOC_NONE;
    dc->aborted = true;
}

// 1 when the file at `path` ends with the trailer of a PDF file: a write that failed on
// the way (a full disk) leaves it without one, and the toolkit does not say so.
int IsWholePdf(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr) {
        return 0;
    }
    char tail[32] = {};
    size_t got = 0;
    if (std::fseek(file, -(long)(sizeof tail - 1), SEEK_END) == 0) {
        got = std::fread(tail, 1, sizeof tail - 1, file);
    }
    std::fclose(file);
    return got > 0 && std::strstr(tail, "%%EOF") != nullptr;
}

// Makes the PDF output of the document a durable write of the chosen file: the toolkit
// writes the temporary file, and the chosen one is replaced only by a whole document.
int BeginPdfFile(DcRecord* dc)
{
    dc->pdfFile = BeginDurableFile(dc->pdfPath.toUtf8().constData(), DURABLE_REPLACE);
    if (dc->pdfFile == nullptr) {
        return 0;
    }
    dc->printer->setOutputFileName(QString::fromUtf8(GetDurableFilePath(dc->pdfFile)));
    return 1;
}

// Ends the PDF output: the chosen file becomes the whole document. 1, or 0 with the
// chosen file as it was.
int CommitPdfFile(DcRecord* dc)
{
    HDURABLE file = dc->pdfFile;
    ForgetPdfFile(dc);
    if (!IsWholePdf(GetDurableFilePath(file))) {
        AbortDurableFile(file);
        SetLastError(EIO);
        return 0;
    }
    return CommitDurableFile(file);
}

} // namespace

HDC PlatformCreatePrinterDC(QPrinter* printer)
{
    if (printer == nullptr) {
        return nullptr;
    }
    DcRecord* dc = NewDeviceContext(DC_PRINTER, DT_RASPRINTER);
    dc->printer = printer;
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        dc->pdfPath = printer->outputFileName();
    }
    return dc->handle;
}

BOOL IsPdfPrinterDC(HDC handle)
{
    DcRecord* dc = PrinterOf(handle);
    return dc != nullptr && !dc->pdfPath.isEmpty();
}

HDC CreatePdfPrinterDC(const char* path)
{
    return CreatePdfPrinterDCOfPaper(path, DMPAPER_A4);
}

HDC CreatePdfPrinterDCOfPaper(const char* path, int paper)
{
    if (path == nullptr || path[0] == '\0' || (paper != DMPAPER_A4 && paper != DMPAPER_LETTER)) {
        return nullptr;
    }
    QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromUtf8(path));
    printer->setPageSize(QPageSize(paper == DMPAPER_A4 ? QPageSize::A4 : QPageSize::Letter));
    printer->setPageOrientation(QPageLayout::Portrait);
    return PlatformCreatePrinterDC(printer);
}

void ReleasePrinter(DcRecord* dc)
{
    if (dc->docState != DOC_NONE) {
        CancelJob(dc);
    }
    delete dc->printer;
    dc->printer = nullptr;
}

int SetAbortProc(HDC handle, ABORTPROC procedure)
{
    DcRecord* dc = PrinterOf(handle);
    if (dc == nullptr) {
        return SP_ERROR;
    }
    dc->abortProc = procedure;
    return 1;
}

int StartDoc(HDC handle, const DOCINFO* info)
{
    DcRecord* dc = PrinterOf(handle);
    if (dc == nullptr || dc->docState != DOC_NONE) {
        return SP_ERROR;
    }
    QString title;
    if (info != nullptr && info->lpszDocName != nullptr) {
        title = QString::fromUtf8(info->lpszDocName);
    }
    dc->printer->setDocName(title);
    dc->aborted = false;
    dc->pagesEnded = 0;
    dc->pagesStarted = 0;
    if (!dc->pdfPath.isEmpty() && !BeginPdfFile(dc)) {
        return SP_ERROR;
    }
    // Opening the output here makes an unwritable file or a missing printer fail the
    // start of the document rather than its first page.
    if (!BeginPainter(dc, dc->printer)) {
        if (dc->pdfFile != nullptr) {
            AbortDurableFile(dc->pdfFile);
            ForgetPdfFile(dc);
        }
        return SP_ERROR;
    }
    dc->docState = DOC_OPEN;
    gPrint.lastJob += 1;
    return gPrint.lastJob;
}

int StartPage(HDC handle)
{
    DcRecord* dc = PrinterOf(handle);
    if (dc == nullptr || dc->docState != DOC_OPEN || dc->aborted) {
        return SP_ERROR;
    }
    dc->pagesStarted += 1;
    if (dc->pagesStarted == dc->failingPage) {
        return SP_ERROR;
    }
    // The toolkit opens the first page with the document; later pages are asked for.
    if (dc->pagesEnded > 0 && !dc->printer->newPage()) {
        return SP_ERROR;
    }
    dc->docState = DOC_PAGE;
    return 1;
}

int EndPage(HDC handle)
{
    DcRecord* dc = PrinterOf(handle);
    if (dc == nullptr || dc->docState != DOC_PAGE || dc->aborted) {
        return SP_ERROR;
    }
    dc->docState = DOC_OPEN;
    dc->pagesEnded += 1;
    // The page is one band: the procedure is asked once it is drawn.
    if (dc->abortProc != nullptr && !dc->abortProc(handle, 0)) {
        CancelJob(dc);
        return SP_APPABORT;
    }
    return 1;
}

int EndDoc(HDC handle)
{
    DcRecord* dc = PrinterOf(handle);
    if (dc == nullptr || dc->aborted || dc->docState == DOC_NONE) {
        return SP_ERROR;
    }
    if (dc->docState == DOC_PAGE) {
        dc->pagesEnded += 1;
    }
    EndPainter(dc);
    dc->docState = DOC_NONE;
    const int failed = dc->printer->printerState() == QPrinter::Error;
    if (dc->pdfFile != nullptr) {
        if (failed) {
            AbortDurableFile(dc->pdfFile);
            ForgetPdfFile(dc);
            return SP_ERROR;
        }
        return CommitPdfFile(dc) ? 1 : SP_ERROR;
    }
    return failed ? SP_ERROR : 1;
}

int AbortDoc(HDC handle)
{
    DcRecord* dc = PrinterOf(handle);
    if (dc == nullptr || dc->docState == DOC_NONE) {
        return SP_ERROR;
    }
    CancelJob(dc);
    return 1;
}

void ScriptPrinterPageFailure(HDC handle, int nth)
{
    if (DcRecord* dc = PrinterOf(handle)) {
        dc->failingPage = nth;
    }
}
