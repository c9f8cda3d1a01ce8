// The module's session entry, DoZorb_q, is declared with the login beside it in the
// module's export header.
#pragma once

#include "session/exports.h"
