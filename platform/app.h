// Start and end of the layer in a process.
#pragma once

#include "platform/types.h"

// Creates the application object; call once, first thing in main() (tests too).
// Returns 0 when no display can be opened. The numeric locale is "C" afterwards (the
// rest of the locale follows the environment), so numbers are written with a point.
int PlatformInit(int* argc, char** argv);
// Ends the layer: destroys remaining windows and the application object.
void PlatformExit();
