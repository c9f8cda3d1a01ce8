// Dialog templates of the program and the ids of their controls. Template positions are
// dialog units and only give each control a first place; the procedures place the
// controls in pixels.
#pragma once

#include "platform/types.h"

struct DLGTEMPLATE;

// The mode-choice dialog of the background form and its controls.
constexpr UINT kDialogModeChoice = 203;
constexpr int kModeGroup = 1001;
constexpr int kModeTesting = 1004;
constexpr int kModeScoring = 1005;
constexpr int kModeOk = 1;
constexpr int kModeCancel = 2;

// The template of the program's dialog `id`; null when the program has none.
const DLGTEMPLATE* FindMainDialog(UINT id);
