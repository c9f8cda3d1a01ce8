// An empty database made from the delivered schema, as the tests and benchmarks that need
// no users or norms of tolvane-admin's use it.
#pragma once

#include <string>

// Creates TOLVANE.mdb in `dir` from data/schema.sql and leaves this process connected to
// it through the database layer. 1, or 0 when any step failed (the layer has shown why).
int MakeSchemaDatabase(const std::string& dir);
