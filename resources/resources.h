// String tables and bitmaps of the two deliverables, looked up by id. Plain C++: the
// data is compiled in, and an installation may override strings without a rebuild.
#pragma once

#include <cstddef>

// The deliverable whose resources a lookup reads. The two tables use the same ids for
// different things (string 201, bitmap 208), so every lookup names its deliverable.
enum ResDeliverable {
    ResMainProgram = 0, // the TOLVANE program
    ResModule = 1,      // the TOLVANE_q_Zadov module
};

// The deliverables' names, after which their resource files are named.
constexpr const char* kDeliverableNames[] = {"TOLVANE", "TOLVANE_q_Zadov"};

// The text of string `id` of `deliverable` as UTF-8, or null when there is no such entry
// (an entry may be the empty text, which is not null). The first lookup of a deliverable
// loads its embedded table and then the installation's override file, once per process;
// the pointer stays valid until the process ends. One thread only.
const char* ResString(int deliverable, int id);

// The encoded PNG bytes of bitmap `id` of `deliverable`. Returns true and sets *data and
// *size (the bytes are static and never released); returns false and leaves both
// untouched when there is no such bitmap.
bool ResBitmap(int deliverable, int id, const unsigned char** data, size_t* size);
