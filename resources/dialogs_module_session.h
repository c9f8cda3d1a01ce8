// The session dialog's template. Positions are dialog units and only give each control
// a first place; the session places the dialog and its controls in pixels.
#pragma once

#include "platform/types.h"
#include "resources/ids_module.h"

struct DLGTEMPLATE;

// The template of the session dialog: no caption, every control hidden.
const DLGTEMPLATE* FindSessionDialog();
