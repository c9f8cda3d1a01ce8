// The reliabilities of the profile's columns: instrument data like the norms, loaded
// with `tolvane-admin import-reliability` into RELIABILITY (one row per column code, its
// r). None are delivered; a database made before the table existed has none.
#pragma once

#include "instrument/reliable_change.h"

// The reliability of each column by measure (1 to 13); `known` 0 where none is stored.
struct Reliabilities {
    int known[14];
    double r[14];
};

// The statement that makes the table (the same as in data/schema.sql).
extern const char kReliabilitySchema[];

// Reads the stored reliabilities into `out`. A database without the table has none
// (no message). 1 read; 0 after the driver's message, with none known.
int DoReadReliabilities(Reliabilities* out);

// 1 when the database holds RELIABILITY. Asks without the checked path, since a missing
// table is the expected answer of an older database and no message may show; call it
// outside a transaction (a failed statement would end a server's open transaction).
int DoReliabilityTableExists();

// Replaces every stored reliability with those `known` in `in`, inside the transaction
// the caller holds open; with `createTable` makes the table first (a database without
// it). 1, or 0 after the driver's message.
int DoStoreReliabilities(const Reliabilities* in, int createTable);
