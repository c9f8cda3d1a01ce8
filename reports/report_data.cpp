// The result the reports show.
#include "reports/report_data.h"

#include <cstring>

ReportResult gReportResult;

void SetReportResult(const PersonRecord* person, const char* answers, const ScoreSet* scores)
{
    gReportResult.person = *person;
    std::memcpy(gReportResult.answers, answers, kAnswerStringLength);
    gReportResult.answers[kAnswerStringLength] = '\0';
    gReportResult.scores = *scores;
}
