// The embedded database engine that the SQLite driver runs in this process.
#pragma once

// Sets the engine up once per process, before its first connection; later calls do
// nothing. Every connection of this process is used by one thread at a time (the one
// that opened it), so the engine does without a lock of its own per connection and
// without memory statistics, which take a process-wide lock on every allocation. Once a
// process has more threads (the toolkit's painting starts a pool), each such lock costs
// an atomic operation; without them a fetch through the driver takes about 0.7 of the
// time. Where the engine was started before this call (a program that used it itself),
// it keeps its settings and nothing changes.
void DoSetUpEmbeddedEngine();
