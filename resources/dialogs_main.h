// Dialog templates of the program (their ids and the ids of their controls are in
// ids_program.h). Template positions are
// dialog units and only give each control a first place; the procedures place the
// controls in pixels.
#pragma once

#include "platform/types.h"
#include "resources/ids_program.h"

struct DLGTEMPLATE;

// The template of the program's dialog `id`; null when the program has none.
const DLGTEMPLATE* FindMainDialog(UINT id);
