// The embedded default database the database benchmarks run on: an SQLite
// "TOLVANE.mdb" in a temporary start directory, made from the schema, with a norm row
// for every key of the grid and every PST count, for both sexes.
#pragma once

#include <string>

// Creates the start directory and its database once per process; returns the
// directory. Exits with a message when it cannot.
const std::string& BenchStartDir();

// The twelve lookup texts of one result (eleven by key, one by PST count), exactly as
// the norm lookup builds them, for a woman whose every key is `key` and PST is `pst`.
void BenchLookupTexts(double key, int pst, char texts[12][512]);

// Stores the benchmark's norm rows on the open connection, inside the caller's
// transaction. Exits when a statement fails.
void BenchAddNorms();

// Stores `count` completed results (person IDs 1 … count) of persons of both sexes, with
// answers that vary from result to result, in one transaction on the open connection.
// Exits when a statement fails.
void BenchAddResults(long count);
