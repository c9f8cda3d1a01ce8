// The names and texts the windowing layer shows on the system's behalf, handed to
// PlatformInit by every process of the system that opens windows (the program, its tests
// and benchmarks): the per-user settings store is kept under the organisation and
// application names, and message boxes carry the Norwegian button texts.
#pragma once

#include "platform/app.h"

inline constexpr PlatformIdentity kTolvaneIdentity = {"Brennik Zadov", "TOLVANE", "OK",
                                                      "Avbryt",        "Ja",      "Nei"};
