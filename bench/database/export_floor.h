// The floor of the data export: the same file of every item written by the least a
// program can do, as the yardstick of the export's own cost. The rows are read once
// through the SQLite C API straight from the database file; the scores come from the
// project's scoring with the norm table read once (through the open connection, a few
// hundred rows); the file is written whole, synced and put in place, and the access
// log's row written, as the export does.
#pragma once

#include <string>

// Writes the export of every item of the database file `database` to `path`. 1 done;
// 0 when the database or the file fails (a message on stderr).
int FloorExport(const std::string& database, const std::string& path);
