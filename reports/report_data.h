// The result the reports show: one record that whoever opens the reports fills before
// the first page is drawn (the session when its result view is entered, tolvane-admin
// when it prints without a dialog). The page routines read it and change nothing.
#pragma once

#include "database/records.h"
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
