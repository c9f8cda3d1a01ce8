// The export dialog of the previous-tests list: the ten export items, the save dialog,
// the file written for every completed result, and the written file opened in the
// desktop's application for text files.
#include "main/program.h"

#include <cstdio>
#include <cstring>
#include <iterator>

#include "database/export_file.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/seam.h"
#include "platform/services.h"
#include "platform/window.h"
#include "resources/dialogs_main.h"

constexpr int kExportDialogWidth = 480;
constexpr int kExportDialogHeight = 390;
constexpr int kMaxSelectedRead = 28;
constexpr int kSavePathChars = 260;
constexpr int kSavePathBytes = 4 * kSavePathChars + 1;

// The program the written file is opened with: the desktop's opener, which starts the
// user's default application for text files.
constexpr char kTextOpener[] = "xdg-open";

// The open dialog's data: the file of the export under way. Lives in DoExportDialog's
// frame and comes through the dialog's parameter; kept in DWLP_USER.
struct ExportDialogData {
    char path[kSavePathBytes];
};

static const DialogControlPlace kExportPlaces[] = {
    {kExportText, 20, 10, 400, 95},
    {kExportList, 20, 100, 300, 180},
    {kExportOk, 20, 310, 100, 40},
    {kExportCancel, 140, 310, 100, 40},
};

static void OnExportInit(HWND dialog, ExportDialogData* data)
{
    SetWindowLongPtr(dialog, DWLP_USER, (LONG_PTR)data);
    for (const DialogControlPlace& p : kExportPlaces) {
        SendDlgItemMessage(dialog, p.id, WM_SETFONT, (WPARAM)gProgram.uiFont, FALSE);
    }
    PlaceDialog(dialog, {kExportDialogWidth, kExportDialogHeight, 0, HWND_NOTOPMOST, 0,
                         kExportPlaces, (int)std::size(kExportPlaces), false});
    char text[1024];
    DoLoadString(kStringExportHelp, text, (int)sizeof text);
    SetDlgItemText(dialog, kExportText, text);
    for (int item = 0; item < kExportItemCount; ++item) {
        DoLoadString(kExportItemStringId[item], text, (int)sizeof text);
        SendDlgItemMessage(dialog, kExportList, LB_ADDSTRING, 0, (LPARAM)text);
    }
    char title[64];
    snprintf(title, sizeof title, "%s  Eksporter data", kCaption);
    SetWindowText(dialog, title);
    SetFocus(dialog);
}

// Reads the chosen items into `selected`. 0 after string 190 when none is chosen.
static int ReadExportItems(HWND dialog, int selected[kExportItemCount])
{
    int indices[kMaxSelectedRead];
    const int count = (int)SendDlgItemMessage(dialog, kExportList, LB_GETSELITEMS,
                                              (WPARAM)kMaxSelectedRead, (LPARAM)indices);
    if (count <= 0) {
        DoShowString(dialog, kStringExportChooseItem, MB_OK);
        return 0;
    }
    for (int i = 0; i < count; ++i) {
        if (indices[i] >= 0 && indices[i] < kExportItemCount) {
            selected[indices[i]] = 1;
        }
    }
    return 1;
}

// Asks for the file; 1 with its path in `path`, 0 when cancelled.
static int AskExportPath(HWND dialog, char* path)
{
    char title[128];
    snprintf(title, sizeof title, "%s  %s", kCaption, "Spare tekstfil");
    snprintf(path, kSavePathBytes, "%s", "_Export_TOLVANE");
    OPENFILENAME request = {
        dialog,
        "Alla filer (*.*)\0*.*\0\0",
        path,
        kSavePathBytes,
        nullptr,
        title,
        "txt",
        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_LONGNAMES};
    return GetSaveFileName(&request) ? 1 : 0;
}

// OK: one export. The dialog stays open for the next.
static void OnExportOk(HWND dialog)
{
    auto* data = (ExportDialogData*)GetWindowLongPtr(dialog, DWLP_USER);
    char* path = data->path;
    if (!AskExportPath(dialog, path)) {
        return;
    }
    // The items are checked before the file is touched: an existing file accepted for
    // overwriting stays as it is when none is chosen.
    int selected[kExportItemCount] = {0};
    if (!ReadExportItems(dialog, selected)) {
        return;
    }
    HDURABLE file = DoOpenExportFile(path, 1);
    if (file == nullptr) {
        return;
    }
    ExportOutcome outcome = {0, 0};
    const int complete =
        DoWriteExportLines(GetDurableFileStream(file), selected, kNormsReadOnce, &outcome);
    const int closed = DoCloseExportFile(file, complete);
    // Logged with the lines the file got and whether it is whole.
    DoLogExport(selected, path, nullptr, &outcome, closed);
    // The export appears under its name only whole; after a database error part way the
    // file is left as it was and not shown.
    if (closed) {
        const char* args[] = {path};
        StartProgram(kTextOpener, args, 1);
    }
}

static INT_PTR ExportDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_INITDIALOG: OnExportInit(dialog, (ExportDialogData*)lParam); return FALSE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case kExportOk: OnExportOk(dialog); return TRUE;
                case kExportCancel: EndDialog(dialog, 0); return TRUE;
            }
            return FALSE;
    }
    return FALSE;
}

void DoExportDialog()
{
    ExportDialogData data = {};
    DialogBoxParam(gProgram.instance, kDialogExport, gProgram.mainWindow, ExportDialogProc,
                   (LPARAM)&data);
}
