// Dialog templates of the printout: the report selection and the small cancel dialog
// shown while a job prints, with the ids of their controls. Template positions are
// dialog units and only give each control a first place; the procedures place the
// controls in pixels.
#pragma once

#include "platform/types.h"

struct DLGTEMPLATE;

// The report selection: one check box per report (1052 to 1056); 1057 to 1065 are
// reserved boxes that are never shown.
constexpr UINT kDialogReportSelection = 198;
constexpr int kSelectAll = 1050;
constexpr int kSelectNone = 1051;
constexpr int kReportBoxFirst = 1052; // report k is box kSelectNone + k
constexpr int kReportBoxLastShown = 1056;
constexpr int kReportBoxLast = 1065;
constexpr int kReportGroup = 1066;
constexpr int kSelectionOk = 1;
constexpr int kSelectionCancel = 2;

// The cancel dialog of a running print job.
constexpr int kAbortText = 10;
constexpr int kAbortCancel = 2;

const DLGTEMPLATE* ReportSelectionTemplate();
const DLGTEMPLATE* PrintAbortTemplate();
