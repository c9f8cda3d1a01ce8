// The norm table read once, for scoring many results in a row (the data export): every
// row of NORMER_ZADOV filed under the key and the PST count by which the lookup of
// norms.h would find it, so that scoring from memory gives the T-scores, and the
// messages, of one statement per lookup.
#pragma once

struct ScoreSet;

// Reads the norm table into module-wide memory in one statement. The database itself
// compares each row with the lookup's own key texts and counts, so a row is filed under
// exactly the keys its statement would match; where several rows match, the first in
// the table's order is kept, the one a lookup's fetch returns. 1 read; 0 after the
// driver's message (the table in memory is then empty).
[[nodiscard]] int DoLoadNormTable();

// Fills the twelve T-scores of `scores` from the table in memory, like DoTScores. A key
// or count with no row shows the messages of a lookup that found no row and leaves its
// T-score at 0. A key that is not on the grid is looked up by its own statement.
void DoTScoresFromTable(ScoreSet* scores, int sex);

// Empties the table in memory.
void DoForgetNormTable();
