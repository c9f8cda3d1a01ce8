// Reading the demo's data file of example results (data/demo-results.tsv). The whole
// text is checked before anything is stored.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "admin/recovery_file.h"

// The largest data file read: room for over a thousand examples (a line is about 200
// bytes), so that a wrong file (a device, an image) is refused instead of read.
constexpr size_t kDemoFileMaxBytes = 256 * 1024;

// One example: the person, the completed result, its date, and how it was answered, the
// access-log detail a session writes ("on screen" or "manual entry").
struct DemoExample {
    RecoveredResult kept;
    const char* how;
    int line; // its line in the file
};

// Reads the data file text `text` (`size` bytes): lines starting with "#" are comments,
// the first other line is the header naming the nine columns NAME, SZID, SEX, AGE,
// TESTLEADER, OTHER, DATE, HOW and ANSWERS in that order, and each further line is one
// example, tab-separated, every field within what the program writes (as a recovery
// file's), HOW "on screen" or "manual entry". 1 with at least one example in `out`; 0
// with `*error` naming the line and what is wrong (never a value of the file). An
// example answered on screen has reached the last item; one typed in has not been on
// the item pages.
int DoReadDemoFile(const char* text, size_t size, std::vector<DemoExample>* out,
                   std::string* error);
