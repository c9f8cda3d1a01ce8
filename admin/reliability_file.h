// Reliability files: one line per profile column, its code, a tab and its reliability r
// (0 <= r < 1, a decimal point whatever the locale); lines starting with "#" and empty
// lines are comments. The whole text is checked before anything is stored.
#pragma once

#include <cstddef>
#include <string>

#include "database/reliability.h"

// The largest file the tool reads as a reliability file: twelve lines and comments.
constexpr size_t kReliabilityFileMaxBytes = 64 * 1024;

// Reads `text` (named `name` in messages) into `out`. 1 valid (at least one column,
// each at most once); 0 with the first fault in `error` as "NAME: line L: what is wrong".
int DoReadReliabilityFile(const char* text, const char* name, Reliabilities* out,
                          std::string* error);
