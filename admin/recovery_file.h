// Reading a recovery file (its form is in session/recovery.h). The whole text is
// checked against what the program writes before anything is stored.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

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

// Splits `text` (`size` bytes) into its lines, each ended by LF, as the program writes
// files of results. 1; 0 with `*error` naming the line that ends without LF or holds a
// carriage return or a NUL byte.
int DoSplitLines(const char* text, size_t size, std::vector<std::string>* lines,
                 std::string* error);

// The checks of single fields against what the program writes, shared with other files
// that carry results. Each takes `value` into its field and returns 1, or 0 when the
// program never writes it.
//
// The six texts and numbers of the background form, in the order the files hold them:
// NAME, SZID, SEX, AGE, TESTLEADER, OTHER (UTF-8 of at most 50 characters, empty only
// for OTHER; SEX 1 or 2; AGE 2 to 99).
constexpr int kPersonFields = 6;
int DoReadPersonField(int field, const std::string& value, PersonRecord* person);
// YYYY-MM-DD, a day of the calendar as the background form's date check takes it.
int DoReadFieldDate(const std::string& value, DayDate* date);
// 91 answer characters: the filler "9", then "0" to "4" or "9" for each item.
int DoReadFieldAnswers(const std::string& value, ResultRecord* result);
