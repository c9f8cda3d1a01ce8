// Reliability files as an administrator hands them to import-reliability: what the reader
// accepts is at least one column, each a profile column at most once, with 0 <= r < 1.
#include "admin/reliability_file.h"
#include "tests/fuzz/fuzz_files.h"

#include <cstdint>
#include <string>

#include "instrument/reliable_change.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The tool reads the file into a string; a NUL ends the text there.
    const std::string text(reinterpret_cast<const char*>(data), size);
    Reliabilities r;
    std::string error;
    if (!DoReadReliabilityFile(text.c_str(), "r.tsv", &r, &error)) {
        if (error.compare(0, 6, "r.tsv:") != 0) {
            FuzzFault("a refused file without a message naming the file");
        }
        return 0;
    }
    int known = 0;
    for (int m = 0; m <= 13; ++m) {
        if (!r.known[m]) {
            continue;
        }
        ++known;
        if (m == 0 || m == 10) {
            FuzzFault("a reliability of a measure without a profile column was accepted");
        }
        if (!(r.r[m] >= 0.0 && r.r[m] < 1.0)) {
            FuzzFault("a reliability outside 0 <= r < 1 was accepted");
        }
    }
    if (known == 0) {
        FuzzFault("a file without reliabilities was accepted");
    }
    return 0;
}
