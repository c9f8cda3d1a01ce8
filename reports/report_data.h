// The result the reports show: one record that whoever opens the reports fills before
// the first page is drawn (the session when its result view is entered, tolvane-admin
// when it prints without a dialog). The page routines read it and change nothing.
#pragma once

#include "database/history.h"
#include "database/records.h"
#include "database/reliability.h"
#include "instrument/instrument.h"
#include "instrument/scoring.h"

struct ReportResult {
    PersonRecord person;
    char answers[kAnswerBufferSize]; // the AnswerString: position i holds item i's answer
    ScoreSet scores;
};

extern ReportResult gReportResult;

// Fills the record from a person, an answer string (at least 91 characters) and the
// scores computed from it.
void SetReportResult(const PersonRecord* person, const char* answers, const ScoreSet* scores);

// The other results of the current result's ID number, for the change over time, and
// the reliabilities of the columns. Read on demand, once per result.
struct ReportHistory {
    int loaded;       // 1 once read for the person of gReportResult
    int32_t personId; // the person it was read for
    HistoryRecord history;
    Reliabilities reliabilities;
};

extern ReportHistory gReportHistory;

// Reads the history of the current result's ID number and the stored reliabilities
// unless they are read for this result already. 1 read; 0 after the database's
// message, with an empty history (the page then shows the current result alone).
int DoLoadReportHistory();
