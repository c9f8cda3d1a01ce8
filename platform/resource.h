// Resources by deliverable and id. A deliverable registers where its resources come
// from (lookup functions over its own tables) and gets the instance handle that every
// resource call takes. The layer keeps no resource data of its own.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

#include <cstddef>

struct DLGTEMPLATE;
struct ACCEL;

// Lookups of one deliverable; any of them may be null (that kind then has no entries).
struct ResourceSource {
    // The UTF-8 text of string `id`, or null when there is none.
    const char* (*string)(UINT id);
    // The PNG bytes of bitmap `id`; 0 when there is none.
    int (*bitmap)(UINT id, const BYTE** png, size_t* size);
    // The template of dialog `id`, or (id 0) of the dialog with that name; null when none.
    const DLGTEMPLATE* (*dialog)(UINT id, const char* name);
    // The entries of accelerator table `id` and their count; null when none.
    const ACCEL* (*accelerators)(UINT id, int* count);
};

// Registers a deliverable's resources; the source is copied. Returns its instance
// handle, valid for the process; null when `source` is null.
PLATFORM_API HINSTANCE RegisterResourceSource(const ResourceSource* source);

// Copies string `id` into out, cut to size − 1 bytes at a character boundary and ended
// by a NUL. Returns the bytes copied; 0 (and an empty text) when there is no such string.
PLATFORM_API int LoadString(HINSTANCE instance, UINT id, char* out, int size);
// A new bitmap of bitmap `id` (decoded from PNG; an 8-bit image keeps its colour table),
// released with DeleteObject. Null when there is no such bitmap or it cannot be decoded.
// Each id is decoded once per process: every bitmap loaded shares those pixels until it
// is drawn into, so a printer embeds a picture used on many pages once.
PLATFORM_API HBITMAP LoadBitmap(HINSTANCE instance, UINT id);
// The dialog template with this id or name; null when there is none. The template
// belongs to the deliverable.
const DLGTEMPLATE* FindDialogTemplate(HINSTANCE instance, UINT id);
const DLGTEMPLATE* FindDialogTemplateByName(HINSTANCE instance, const char* name);
// An accelerator table made from table `id`, or null when there is none. Tables are
// made once per instance and id and live for the process.
PLATFORM_API HACCEL LoadAccelerators(HINSTANCE instance, UINT id);
