// The program's accelerator table: keyboard shortcuts that the main loop turns into
// commands before any window sees the key.
#pragma once

#include "platform/types.h"
#include "resources/ids_program.h"

struct ACCEL;

// The entries of the program's accelerator table `id` and their count; null when the
// program has no such table.
const ACCEL* FindMainAccelerators(UINT id, int* count);
