// The result the reports show.
#include "reports/report_data.h"

#include <cstring>

// Keeps the current result as copies, so the caller's person, answers and scores need not outlive
// SetReportResult, and caches the history belonging to it.
ReportResult gReportResult;
ReportHistory gReportHistory;

void SetReportResult(const PersonRecord* person, const char* answers, const ScoreSet* scores)
{
    gReportResult.person = *person;
    std::memcpy(gReportResult.answers, answers, kAnswerStringLength);
    gReportResult.answers[kAnswerStringLength] = '\0';
    gReportResult.scores = *scores;
    gReportHistory.loaded = 0;
}

int DoLoadReportHistory()
{
    ReportHistory& h = gReportHistory;
    if (h.loaded && h.personId == gReportResult.person.ID) {
        return 1;
    }
    h.loaded = 1;
    h.personId = gReportResult.person.ID;
    const int read = DoReadHistory(gReportResult.person.SZID, gReportResult.person.ID, &h.history);
    // The reliabilities stand first, so they are read even when the history failed.
    return DoReadReliabilities(&h.reliabilities) && read;
}
