// The report selection: the test leader chooses which of the four reports to print. The
// choice is remembered per user and printed on OK; the dialog stays open for further
// copies until it is cancelled.
#pragma once

#include "platform/types.h"

// The per-user value that remembers the choice: 20 characters "0" or "1", position k
// (1 to 4) for report k.
extern const char kSettingsKey[];
extern const char kSelectedReportsValue[];

// Runs the report selection modally over `owner` (the session dialog), its controls in
// `controlFont`. Returns when the test leader cancels it.
void DoReportSelection(HWND owner, HFONT controlFont);

INT_PTR ReportSelectionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
