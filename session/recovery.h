// Recovery files: a new result that could not be stored, kept with its person's data
// in the user's data directory until `tolvane-admin recover FILE` stores it.
//
// The file is UTF-8 text, readable by the user only. Its first line is kRecoveryHeader;
// every further line is a key, one tab and a value, ended by a line feed. Texts escape
// a backslash as "\\", a tab as "\t", a line feed as "\n" and a carriage return as
// "\r". The keys, in this order: NAME, SZID, SEX, AGE, TESTLEADER, OTHER (the person as
// registered), DATE (YYYY-MM-DD, the test date the result was to be stored with),
// QUESTIONNUMBER, ANSWERS (the 91 answer characters).
#pragma once

#include <cstddef>

#include "database/records.h"

constexpr char kRecoveryHeader[] = "TOLVANE recovery 1";

// Writes `person` and `result` to a new recovery file in the user's data directory
// (the file and the system's folders there readable by the user only; folders found
// with looser permissions are tightened) and puts its path into `path`. 1 written; 0 when
// no file could be written (nothing is left behind then).
[[nodiscard]] int DoWriteRecoveryFile(const PersonRecord* person, const ResultRecord* result,
                                      char* path, size_t size);
