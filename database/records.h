// Person and result records in memory and their reads, inserts and deletes on the
// shared connection. Texts are UTF-8; their limits are characters, and the buffers are
// wide enough for the longest UTF-8 form of that many characters.
#pragma once

#include <cstdint>

constexpr int kTextChars = 50;                 // NAME, SZID, TESTLEADER, OTHER, OTHERTEXT
constexpr int kTextBytes = 4 * kTextChars + 1; // room for 50 characters of UTF-8
constexpr int kAnswerBytes = 92;               // the 91 answer characters and the NUL

struct DayDate {
    int32_t day, month, year;
};

struct PersonRecord {
    int32_t ID; // 0 while the person is not stored
    char NAME[kTextBytes];
    char SZID[kTextBytes];
    int32_t SEX; // 1 man, 2 woman, 0 not given
    int32_t AGE;
    char TESTLEADER[kTextBytes];
    DayDate PDDATE;
    int32_t EXTRA2; // 1 for every person stored by this system
    char OTHER[kTextBytes];
    int32_t PASECDATA_COUNT; // 0 for every person stored by this system
    DayDate testDate;        // typed in the background form; year 0 while none was typed
};

struct ResultRecord {
    int32_t personId;
    char answers[kAnswerBytes];
    DayDate testDate;
    int32_t otherNumber;
    char otherText[kTextBytes];
    int32_t questionNumber;
    int32_t resultMode; // 9 completed; 0 no stored result
};

// Reads person `id` into `record`. 1 found; 0 no row or error (message shown, record
// unchanged). The record's testDate is not touched.
[[nodiscard]] int DoReadPD(int32_t id, PersonRecord* record);

// Reads the result of person `personId`. 1 found; 9 no row when `missingIsNormal` is 1
// (no message); 0 no row otherwise, or an error (message shown). On 0 and 9 the
// record is cleared: empty answers, mode 0, other number 0, other text empty.
[[nodiscard]] int DoReadPASEC(int32_t personId, int missingIsNormal, ResultRecord* record);

// Advances IDCOUNTER.IDNOW by one and returns the new value, atomically (the increment
// and the read in one transaction, so two workstations never get the same ID). -1
// after the message of a failure; the counter is then unchanged.
int32_t DoNextPersonID();

// Inserts `record` as a new person with today's date and an ID from DoNextPersonID;
// sets record->ID, EXTRA2 1 and PASECDATA_COUNT 0. 1 or 0 (message shown; a failed
// insert leaves the counter advanced).
[[nodiscard]] int DoInsertPD(PersonRecord* record);

// Inserts `result` for person record->ID with today's date; result->personId becomes
// record->ID. 1 or 0 (message shown).
[[nodiscard]] int DoInsertPASEC(PersonRecord* record, ResultRecord* result);

// Deletes the person row / the result rows of `id`. 1 (also when no row matched) or 0.
[[nodiscard]] int DoDeletePD(int32_t id);
[[nodiscard]] int DoDeletePASEC(int32_t id);

// Stores a completed new result all or nothing: the counter step, the person, the
// result (mode 9) and its access-log row (with `logDetail`: how it was answered) in one
// transaction. Both rows are dated record->testDate (today when its year is 0), and on
// success record->PDDATE and result->testDate hold that day. 1 stored (record->ID and
// result->personId hold the new ID); 0 after the message of the failing call, with
// nothing stored and the counter unchanged (record->ID stays 0).
[[nodiscard]] int DoStoreNewResult(PersonRecord* record, ResultRecord* result,
                                   const char* logDetail = nullptr);

// Stores a completed result that was kept elsewhere (a recovery file, the demo's examples) as a
// new person, both rows dated `date`, with its access-log row (with `logDetail`), all or
// nothing, and only once: when the same person (texts, sex, age, date) with the same answers is
// stored already, nothing is stored. 1 stored; 2 found stored before; on both record->ID and
// result->personId hold the person's ID. 0 after the message of the failing call, nothing
// stored.
[[nodiscard]] int DoStoreKeptResult(PersonRecord* record, ResultRecord* result, DayDate date,
                                    const char* logDetail = "recover");

// Deletes person `id`, its result rows and logs it, in one transaction. 1 or 0 (message
// shown, nothing deleted).
[[nodiscard]] int DoDeletePerson(int32_t id);
