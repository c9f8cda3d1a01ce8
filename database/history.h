// One person's results over time: every completed result whose person has the same ID
// number (SZID, compared without leading and trailing blanks), oldest first, read in
// one statement and scored from the norm table read once.
#pragma once

#include <cstdint>
#include <vector>

#include "database/records.h"
#include "instrument/scoring.h"

// One stored result of the history.
struct HistorySession {
    int32_t personId;
    char NAME[kTextBytes];
    int32_t SEX;
    int32_t AGE;
    DayDate testDate;
    int32_t onScreen; // 1 answered on screen (a question number above 0), 0 typed in
    char answers[kAnswerBytes];
    ScoreSet scores;
};

struct HistoryRecord {
    std::vector<HistorySession> sessions; // by test date, then by person ID
    int namesDiffer;                      // 1 when names or sexes differ under the ID number
};

// Reads the history of the result of person `personId`, whose ID number is `szid`:
// every completed result under the same trimmed ID number, by test date and then ID.
// An empty ID number joins nothing: the history is that person's results alone. The
// answers are scored with the person's sex from the norm table in memory. 1 read (the
// viewed person's result is among the sessions when it is stored); 0 after the
// driver's message or a norm lookup's messages, with `out` emptied.
int DoReadHistory(const char* szid, int32_t personId, HistoryRecord* out);

// The index of person `personId`'s session in `history`, or -1.
int HistoryIndexOf(const HistoryRecord* history, int32_t personId);
