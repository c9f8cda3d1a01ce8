// The message boxes of the database layer, collected instead of shown: tolvane-admin has
// no windows, so each text becomes part of the one failure line on standard error.
#pragma once

#include <string>

// The texts reported since the last call, joined by ": " (empty texts left out), and
// forgets them.
std::string AdminTakeMessageText();
