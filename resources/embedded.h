// The files compiled into the library by the build (see embed.cmake), by file name.
#pragma once

#include <cstddef>

struct EmbeddedFile {
    const char* name;          // file name, for example "TOLVANE.strings" or "TOLVANE_221.png"
    const unsigned char* data; // the file's bytes, followed by one NUL that `size` leaves out
    size_t size;
};

extern const EmbeddedFile kEmbeddedStrings[];
extern const size_t kEmbeddedStringsCount;
extern const EmbeddedFile kEmbeddedBitmaps[];
extern const size_t kEmbeddedBitmapsCount;
