// The print context: the one record of the running print job that the job, the page
// frame and the page routines that break pages share. One record per process; the page
// counter keeps its last value after a job, the next job starts it again.
#pragma once

#include <cstdint>

#include "platform/seam.h"
#include "platform/types.h"

// Characters of the report selection, without its NUL: position k (1 to 5) selects
// report k; every other position is always "0".
constexpr int kSelectionChars = 20;
constexpr int kReportCount = 5;
// The report that shows the change over time, read from the database before it prints.
constexpr int kReportChange = 5;

struct PrintContext {
    PRINTDLG printDialog;
    int32_t pageCounter; // -1 at the start of a job, 0 on the first page, then 1, 2 ...
    bool abortFlag;      // set when the user cancels through the abort dialog
    HWND abortDialog;    // the modeless cancel dialog while it is shown, else null
    char selection[kSelectionChars + 1];
};

extern PrintContext gPrint;
