// The change over time, drawn from a history handed to the reports: on paper read back
// from the PDF (dates, T-scores, changes and their marks, the notes on one session, on
// differing names and on missing reliabilities, the legend of 6 and 7 sessions, a long
// table over several pages), and on screen the viewed result's markers as the profile
// chart draws them.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "instrument/reliable_change.h"
#include "platform/gdi.h"
#include "platform/print.h"
#include "printing/print_context.h"
#include "printing/print_job.h"
#include "report_surface.h"
#include "reports/page_sink.h"
#include "reports/pages.h"
#include "reports/profile_grid.h"
#include "reports/report_data.h"
#include "resources/metrics.h"
#include "tests/printing/pdf_probe.h"

namespace
{

const char kWorse[] = "\xE2\x96\xB2";  // ▲
const char kBetter[] = "\xE2\x96\xBC"; // ▼

// The T-scores of the twelve columns, SOM to PSDI.
typedef std::vector<int> Profile;

// Makes `profiles.size()` sessions of one ID number, a month apart from 15.01.2020, the
// result being viewed the one at `viewed`; `r` the reliabilities by column (negative:
// none). The history counts as read, so no database is asked.
void SetHistory(const std::vector<Profile>& profiles, int viewed, const std::vector<double>& r,
                const char* otherName = nullptr)
{
    SetResult(AnswersOf('1'), 2);
    gReportResult.person.ID = 100 + viewed;
    std::strcpy(gReportResult.person.SZID, "150180 12345");
    HistoryRecord& h = gReportHistory.history;
    h.sessions.clear();
    for (size_t i = 0; i < profiles.size(); ++i) {
        HistorySession s = {};
        s.personId = 100 + (int)i;
        std::strcpy(s.NAME, i == 0 && otherName != nullptr ? otherName : "Kari Nordmann");
        s.SEX = 2;
        s.AGE = 40 + (int)i / 12;
        s.testDate = {15, 1 + (int)i % 12, 2020 + (int)i / 12};
        s.onScreen = (int)i % 2;
        for (int k = 1; k <= kProfileColumns; ++k) {
            s.scores.m[kMeasureOfProfileColumn[k]].t = profiles[i][(size_t)k - 1];
        }
        h.sessions.push_back(s);
    }
    h.namesDiffer = otherName != nullptr ? 1 : 0;
    std::memset(&gReportHistory.reliabilities, 0, sizeof gReportHistory.reliabilities);
    for (int k = 1; k <= kProfileColumns && k <= (int)r.size(); ++k) {
        if (r[(size_t)k - 1] >= 0.0) {
            gReportHistory.reliabilities.known[kMeasureOfProfileColumn[k]] = 1;
            gReportHistory.reliabilities.r[kMeasureOfProfileColumn[k]] = r[(size_t)k - 1];
        }
    }
    gReportHistory.loaded = 1;
    gReportHistory.personId = gReportResult.person.ID;
}

Profile Flat(int t)
{
    return Profile(kProfileColumns, t);
}

std::vector<std::string> PrintChange(const QTemporaryDir& dir, const char* name)
{
    const std::string pdf = dir.filePath(name).toStdString();
    std::memset(gPrint.selection, '0', kSelectionChars);
    gPrint.selection[kSelectionChars] = '\0';
    gPrint.selection[kReportChange] = '1';
    HDC printer = CreatePdfPrinterDC(pdf.c_str());
    EXPECT_EQ(DoPrintJob(printer, 0), 1);
    DeleteDC(printer);
    return PdfPageTexts(pdf);
}

int Count(const std::string& text, const std::string& part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(ChangePage, OneSessionSaysThereIsNothingEarlier)
{
    QTemporaryDir dir;
    SetHistory({Flat(55)}, 0, {});
    const std::vector<std::string> pages = PrintChange(dir, "one.pdf");
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(Has(pages[1], "Endring over tid")) << pages[1];
    EXPECT_TRUE(Has(pages[1], "Det finnes ingen tidligere testing å sammenligne med."));
    EXPECT_TRUE(Has(pages[1], "15.01.2020"));
    EXPECT_FALSE(Has(pages[1], "Første til siste"));
    EXPECT_FALSE(Has(pages[1], "Ingen reliabiliteter")) << "nothing to mark, nothing to explain";
}

// Two sessions: SOM rises 12 points and ANG falls 10 at a threshold of 9.8 (r 0.875),
// DEP falls only 9; GSI rises 30 at r 0 (27.7); O-C rises 5 without a reliability.
TEST(ChangePage, ChangesToTheLatestWithTheirReliableMarks)
{
    QTemporaryDir dir;
    Profile before = {50, 60, 55, 70, 70, 50, 50, 50, 50, 41, 50, 50};
    Profile after = {62, 65, 55, 61, 60, 50, 50, 50, 50, 71, 50, 50};
    std::vector<double> r(kProfileColumns, 0.875);
    r[1] = -1;  // O-C: none
    r[9] = 0.0; // GSI
    SetHistory({before, after}, 1, r);
    const std::vector<std::string> pages = PrintChange(dir, "two.pdf");
    ASSERT_EQ(pages.size(), 2u);
    const std::string& page = pages[1];
    EXPECT_TRUE(Has(page, "Første til siste")) << page;
    EXPECT_TRUE(Has(page, "Forrige til siste"));
    for (const char* change : {"+12", "+5", "-9", "-10", "+30", "+0"}) {
        EXPECT_TRUE(Has(page, change)) << change;
    }
    // Each change is in both rows (first and previous are the same session); the legend
    // line has one of each mark.
    EXPECT_EQ(Count(page, kWorse), 2 * 2 + 1) << page;
    EXPECT_EQ(Count(page, kBetter), 2 * 1 + 1) << page;
    EXPECT_TRUE(Has(page, "Reliabilitet mangler for O-C;")) << page;
    // The rows: the dates, how the answers were given and the T-scores.
    EXPECT_TRUE(Has(page, "15.01.2020")) << page;
    EXPECT_TRUE(Has(page, "15.02.2020"));
    EXPECT_TRUE(Has(page, "Tastet inn"));
    EXPECT_TRUE(Has(page, "På skjerm"));
    EXPECT_TRUE(Has(page, "71")) << "the latest GSI";

    // Without reliabilities no change is marked, and the page says why.
    SetHistory({before, after}, 1, {});
    const std::string bare = PrintChange(dir, "bare.pdf")[1];
    EXPECT_EQ(Count(bare, kWorse), 0);
    EXPECT_EQ(Count(bare, kBetter), 0);
    EXPECT_TRUE(
        Has(bare, "Ingen reliabiliteter er lagt inn, så ingen endring er markert som pålitelig."))
        << bare;
}

TEST(ChangePage, DifferingNamesAreToldAndEverySessionShown)
{
    QTemporaryDir dir;
    SetHistory({Flat(50), Flat(52), Flat(54)}, 2, {}, "Kari Nordman");
    const std::string page = PrintChange(dir, "names.pdf")[1];
    EXPECT_TRUE(Has(page, "OBS: Navn eller kjønn er ikke det samme")) << page;
    for (const char* date : {"15.01.2020", "15.02.2020", "15.03.2020"}) {
        EXPECT_TRUE(Has(page, date)) << date;
    }
}

// The chart draws the six most recent sessions and the one being viewed; the legend
// names each drawn one by its date, so a date shows twice (table and legend) exactly
// when its session is drawn.
TEST(ChangePage, TheChartDrawsTheSixMostRecentAndTheViewedOne)
{
    struct Case {
        int sessions;
        int viewed;
        std::vector<int> drawn;
    };
    const Case cases[] = {
        {6, 5, {0, 1, 2, 3, 4, 5}},
        {7, 6, {1, 2, 3, 4, 5, 6}},
        {7, 0, {0, 1, 2, 3, 4, 5, 6}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sessions) + " sessions, viewing " + std::to_string(c.viewed));
        std::vector<Profile> profiles;
        for (int i = 0; i < c.sessions; ++i) {
            profiles.push_back(Flat(45 + i));
        }
        SetHistory(profiles, c.viewed, {});
        std::string all;
        for (const std::string& page : PrintChange(dir, "chart.pdf")) {
            all += page;
        }
        for (int i = 0; i < c.sessions; ++i) {
            char date[32];
            std::snprintf(date, sizeof date, "15.%02d.2020", 1 + i);
            const bool drawn = std::find(c.drawn.begin(), c.drawn.end(), i) != c.drawn.end();
            EXPECT_EQ(Count(all, date), drawn ? 2 : 1) << date;
        }
        EXPECT_EQ(Count(all, "resultatet som vises"), 1);
    }
}

TEST(ChangePage, FiftySessionsRunOnOverPagesWithTheirHeaderRepeated)
{
    QTemporaryDir dir;
    std::vector<Profile> profiles;
    for (int i = 0; i < 50; ++i) {
        profiles.push_back(Flat(40 + i % 30));
    }
    SetHistory(profiles, 49, {});
    const std::vector<std::string> pages = PrintChange(dir, "fifty.pdf");
    ASSERT_GE(pages.size(), 3u);
    std::string all;
    for (size_t p = 1; p < pages.size(); ++p) {
        all += pages[p];
        EXPECT_TRUE(Has(pages[p], "Side " + std::to_string(p))) << p;
    }
    for (int i = 0; i < 50; ++i) {
        char date[32];
        std::snprintf(date, sizeof date, "15.%02d.%04d", 1 + i % 12, 2020 + i / 12);
        EXPECT_GE(Count(all, date), 1) << date;
    }
    // The header row on every page the table reaches.
    EXPECT_GE(Count(all, "Måte"), 2);
    EXPECT_TRUE(Has(pages.back(), "Profilene til de seks siste testingene"));
}

// On screen the result being viewed has the profile chart's 6 × 6 markers; the other
// sessions have none.
TEST(ChangePage, TheViewedProfileHasTheMarkersOfTheProfileChart)
{
    Profile viewed = Flat(70), other = Flat(40);
    SetHistory({other, viewed}, 1, {});
    ReportSurface surface;
    PageSink sink = DisplayPageSink(surface.dc);
    const int length = DrawChangePage(&sink, 0, 50, 600, 0);
    EXPECT_GT(length, 30);
    // The field's top: the first row of its blue-grey in the column of SOM's tick.
    const int x = ProfileColumnX(1);
    int top = -1;
    for (int y = 0; y < surface.height && top < 0; ++y) {
        if (surface.At(x + 10, y) == kColourTitle) {
            top = y - 1;
        }
    }
    ASSERT_GT(top, 0);
    for (int k = 1; k <= kProfileColumns; ++k) {
        const int cx = ProfileColumnX(k);
        EXPECT_TRUE(surface.All(cx - 3, ProfilePointY(top, 70) - 3, cx + 3,
                                ProfilePointY(top, 70) + 3, kColourBlack))
            << "column " << k;
        EXPECT_FALSE(surface.All(cx - 3, ProfilePointY(top, 40) - 3, cx + 3,
                                 ProfilePointY(top, 40) + 3, kColourBlack))
            << "column " << k;
    }
}

} // namespace
