// Reading a recovery file (its form is in session/recovery.h). The whole text is
// checked against what the program writes before anything is stored.
#pragma once

#include <cstddef>
#include <string>

#include "database/records.h"

struct RecoveredResult {
    PersonRecord person;
    ResultRecord result;
    DayDate date; // the day the session tried to store
};

// The most a recovery file can hold: the program writes well under 4 KB.
constexpr size_t kRecoveryFileMaxBytes = 4096;

// Reads the recovery file text `text` (`size` bytes). 1 read, every field within what
// the program writes: the header, the keys in their order, LF line ends, UTF-8 texts
// of at most 50 characters (NAME, SZID and TESTLEADER not empty), SEX 1 or 2, AGE 2 to
// 99, a calendar DATE, QUESTIONNUMBER 0 to 90 and 91 answer characters. 0 with
// `*error` saying which line is wrong and how (never a value of the file).
int DoReadRecoveryFile(const char* text, size_t size, RecoveredResult* out, std::string* error);
