// Dialog templates of the module (their ids and the ids of their controls are in
// ids_module.h). Template positions are
// dialog units and only give each control a first place; the procedures place the
// controls in pixels.
#pragma once

#include "platform/types.h"
#include "resources/ids_module.h"

struct DLGTEMPLATE;

// The template of the module's dialog `id`; null when the module has none.
const DLGTEMPLATE* FindModuleDialog(UINT id);
