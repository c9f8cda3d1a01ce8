// Norm tables as an administrator hands them to import-norms: the whole file goes through
// the reader under both sets of rules. What it accepts must be storable as it stands.
#include "admin/norm_file.h"
#include "tests/fuzz/fuzz_files.h"

#include <cstdint>
#include <string>
#include <vector>

namespace
{

void CheckRows(const NormFileRules* rules, const std::vector<NormFileRow>& rows)
{
    for (const NormFileRow& row : rows) {
        if (row.group != kGroupMan && row.group != kGroupKvinder) {
            FuzzFault("a row without a known group was accepted");
        }
        if (row.isPst ? (row.pstCount < 0 || row.pstCount > 90)
                      : (row.raw100 < 0 || row.raw100 > 400)) {
            FuzzFault("a key or count out of range was accepted");
        }
        for (int32_t t : row.t) {
            if (t < 0 || t > 999) {
                FuzzFault("a T-score out of range was accepted");
            }
        }
    }
    // A complete table has every key of the grid and every count once per sex.
    if (rules->complete && rows.size() != 2 * (102 + 91)) {
        FuzzFault("a complete table with missing or extra rows was accepted");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The tool reads the file into a string; a NUL ends the text there.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const NormFileRules* const rules[] = {&kNorskNormRules, &kDanskNormRules};
    for (const NormFileRules* r : rules) {
        std::vector<NormFileRow> rows;
        std::string error;
        if (DoReadNormFile(text.c_str(), "norms.tsv", r, &rows, &error)) {
            CheckRows(r, rows);
        } else if (error.compare(0, 10, "norms.tsv:") != 0) {
            FuzzFault("a refused table without a message naming the file");
        }
    }
    return 0;
}
