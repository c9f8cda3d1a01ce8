// score: the ScoreSet of one answer string, one tab-separated line per measure, with
// the T-scores from a database's norm table.
#include "admin/admin.h"
#include "admin/messages.h"

#include <cstdio>
#include <cstring>

#include "database/norms.h"
#include "instrument/instrument.h"
#include "instrument/scoring.h"

namespace
{

const AdminCommandText kScoreText = {
    "tolvane-admin score --sex N [--db PATH] ANSWERS",
    "Scores ANSWERS, an answer string of 91 digits (position 0 a filler, then items 1 to 90:\n"
    "0 to 4 an answer, 5 to 9 unanswered), with the norms of sex N (1 men, any other\n"
    "number women) and prints one tab-separated line per measure 1 to 13:\n"
    "  measure, code, sum, answered, positive, raw, norm key, T-score, unanswered, flagged\n"
    "For GSI, PST and PSDI the sum, answered and positive columns are the totals over all\n"
    "items. The T-scores come from the database of the data directory, or of PATH (a\n"
    "directory or a database file), after the start-up corrections of the norm tables\n"
    "that the program also runs. Exit 1, printing nothing, when a norm lookup fails.\n"};

// An answer string as the command accepts it: exactly 91 digits.
int IsAnswerString(const char* text)
{
    if (std::strlen(text) != static_cast<size_t>(kAnswerStringLength)) {
        return 0;
    }
    for (int i = 0; i < kAnswerStringLength; i++) {
        if (text[i] < '0' || text[i] > '9') {
            return 0;
        }
    }
    return 1;
}

void PrintScoreSet(const ScoreSet* set)
{
    for (int m = 1; m <= kMeasureCount; m++) {
        const MeasureScore* s = &set->m[m];
        int global = m > kMeasureTilleggsledd;
        std::printf("%d\t%s\t%d\t%d\t%d\t%0.2f\t%0.2f\t%d\t%d\t%d\n", m, MeasureCode(m),
                    global ? set->totalSum : s->sum, global ? set->totalAnswered : s->answered,
                    global ? set->pst : s->positive, s->raw, s->key, s->t, Unanswered(set, m),
                    Flagged(set, m));
    }
}

} // namespace

int DoScoreCommand(int argc, char** argv)
{
    const char* sexText = nullptr;
    const char* db = nullptr;
    const AdminOption options[] = {{"--sex", &sexText, nullptr}, {"--db", &db, nullptr}};
    const char* answers = nullptr;
    int count = 0;
    int end = AdminReadArguments(&kScoreText, argc, argv, options, 2, &answers, 1, 1, &count);
    if (end >= 0) {
        return end;
    }
    int sex = 0;
    if (sexText == nullptr || !AdminParseInt(sexText, &sex)) {
        return AdminUsageError(kScoreText.usage, "--sex needs a whole number (1 men, 2 women)");
    }
    if (!IsAnswerString(answers)) {
        return AdminUsageError(kScoreText.usage, "ANSWERS must be exactly %d digits",
                               kAnswerStringLength);
    }
    if (!AdminOpenDatabase(db)) {
        return kExitFailure;
    }
    // The start-up corrections first, as the program runs them before it scores: a new
    // database keeps the women's row of key 2.38 under 2.39 until they have run. Their
    // failure does not stop the program's scoring and does not stop this one.
    DoFixNorms();
    AdminTakeMessageText();
    ScoreSet set;
    DoScore(answers, sex, &set, DoTScores);
    int failedLookups = AdminMessageCount();
    AdminCloseDatabase();
    if (failedLookups > 0) {
        return AdminFail("a norm lookup failed, so a T-score is missing");
    }
    PrintScoreSet(&set);
    return kExitOk;
}
