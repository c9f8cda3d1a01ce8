// The pages of texts: response frequencies, critical items, answers within each scale
// and the person header, drawn into an off-screen display surface and compared by pixel
// with their texts drawn alone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "report_surface.h"
#include "reports/page_sink.h"
#include "reports/pages.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"

namespace
{

// Works out where each text should stand by walking y down the page in line steps and fixed gaps,
// then asks ShowsText whether it is there. The steps come from the font's own metrics, so the
// expected positions follow the installed Arial. A test sets the result first, draws the page on a
// fresh surface and then compares. The page functions return a length, which is checked in lines
// of 12 units.
int Step(int height)
{
    return LineStep(height);
}

TEST(FrequencyPage, CountsAndPercentages)
{
    // The title at y 10, the header row 35 below it, the first row 5 below the header.
    const int kHeaderY = 10 + Step(20) + 35;
    const int kFirstRowY = kHeaderY + Step(16) + 5;
    struct Case {
        const char* name;
        std::string answers;
        const char* counts[5];
        const char* percents[5];
    };
    // Items 11 to 80 keep "0", so 70 and 10 of 80 answered. Percentages are of the answered items,
    // not of 90: 70 / 80 = 87.5 gives 88 and 10 / 80 = 12.5 gives 13, which add up to 101.
    std::string tenOnes = AnswersOf('0');
    for (int i = 1; i <= 10; i++) {
        tenOnes[(size_t)i] = '1';
    }
    for (int i = 81; i <= 90; i++) {
        tenOnes[(size_t)i] = '9'; // 80 answered, 10 of them "1": 12.5 % rounds up
    }
    // One "4" and 39 "3" among 40 answered: 2.5 % gives 3 and 97.5 % gives 98. Halves go up, not
    // to the even number, which would make 2.5 a 2.
    std::string oneOfForty = AnswersOf('9');
    for (int i = 1; i <= 40; i++) {
        oneOfForty[(size_t)i] = i == 1 ? '4' : '3';
    }
    const Case cases[] = {
        {"all 0", AnswersOf('0'), {"90", "0", "0", "0", "0"}, {"100%", "0%", "0%", "0%", "0%"}},
        {"80 answered", tenOnes, {"70", "10", "0", "0", "0"}, {"88%", "13%", "0%", "0%", "0%"}},
        {"none answered",
         AnswersOf('9'),
         {"0", "0", "0", "0", "0"},
         {"0%", "0%", "0%", "0%", "0%"}},
        {"1 of 40", oneOfForty, {"0", "0", "0", "39", "1"}, {"0%", "0%", "0%", "98%", "3%"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetResult(c.answers, 1);
        ReportSurface s;
        const int lines = DrawFrequencyPage(s.dc, 0, 50, 600, 0);
        // The end of the fifth row in units of 12; the integer division drops a started line.
        EXPECT_EQ(lines, (kFirstRowY + 5 * Step(16)) / 12) << "the page length in lines";
        EXPECT_LE(lines, 30) << "the page fits one screen";
        for (int v = 0; v < 5; v++) {
            const int y = kFirstRowY + v * Step(16);
            // Counts end at x 280 and percentages at x 360, whatever their number of digits.
            EXPECT_TRUE(ShowsText(s, 280, y, c.counts[v], 16, true)) << v << " " << c.counts[v];
            EXPECT_TRUE(ShowsText(s, 360, y, c.percents[v], 16, true)) << v << " " << c.percents[v];
        }
        // The rules: under the title, under the header and under the last row.
        EXPECT_EQ(s.At(80, 10 + Step(20) + 30), kColourBlack);
        // The header's rule lies right at the end of the header line, 5 above the first row, and
        // still covers column 359.
        EXPECT_EQ(s.At(359, kFirstRowY - 5), kColourBlack);
        EXPECT_EQ(s.At(200, kFirstRowY + 5 * Step(16) + 5), kColourBlack);
        // Column 360 is already white: the right end of the last rule is exclusive.
        EXPECT_EQ(s.At(360, kFirstRowY + 5 * Step(16) + 5), kColourWhite);
    }
    SetResult(AnswersOf('0'), 1);
    ReportSurface s;
    DrawFrequencyPage(s.dc, 0, 50, 600, 0);
    // The header labels are italic, and "Antall" ends at the same x 280 as the counts below it.
    EXPECT_TRUE(ShowsText(s, 280, kHeaderY, "Antall", 16, true, 0, true));
    EXPECT_TRUE(ShowsText(s, 80, kHeaderY, "Svarkategori", 16, false, 0, true));
}

TEST(CriticalItemsPage, HeadingsAndItems)
{
    const int headingY = 10 + Step(20) + 20; // the viewer's origin 10, the title, 20
    {
        // With every item at "1" there is neither a "4" nor a "3", so both headings turn into
        // their sentence for an empty list.
        SetResult(AnswersOf('1'), 1);
        ReportSurface s;
        PageSink sink = DisplayPageSink(s.dc);
        DrawCriticalItemsPage(&sink, 10);
        EXPECT_TRUE(ShowsText(s, 80, 10, "Påfallende testledd", 20));
        EXPECT_TRUE(
            ShowsText(s, 80, headingY, "Ingen testledd ble besvart med \"Veldig mye\"", 16));
        // The second heading starts 35 below the end of the first (10 + 25).
        EXPECT_TRUE(ShowsText(s, 80, headingY + Step(16) + 35,
                              "Ingen testledd ble besvart med \"Ganske mye\"", 16));
    }
    std::string answers = AnswersOf('0');
    // One item goes into the list of the 4s and two into the list of the 3s, so each list must
    // pick by answer.
    answers[7] = '4';
    answers[3] = '3';
    answers[88] = '3';
    SetResult(answers, 1);
    ReportSurface s;
    PageSink sink = DisplayPageSink(s.dc);
    const int lines = DrawCriticalItemsPage(&sink, 10);
    int y = headingY;
    EXPECT_TRUE(ShowsText(s, 80, y, "Testledd der personen har svart \"Veldig mye\":", 16));
    y += Step(16) + 10;
    // The number ends at x 100 and the item's text starts at x 105, so the points line up for one
    // and two digits.
    EXPECT_TRUE(ShowsText(s, 100, y, "7.", 16, true));
    EXPECT_TRUE(ShowsText(s, 105, y, "Testledd 7 (teksten leveres med instrumentet)", 16));
    // The 25 after the last item; with the 10 between heading and items it makes the 35 seen above
    // when a list is empty.
    y += Step(16) + 25;
    EXPECT_TRUE(ShowsText(s, 80, y, "Testledd der personen har svart \"Ganske mye\":", 16));
    y += Step(16) + 10;
    EXPECT_TRUE(ShowsText(s, 100, y, "3.", 16, true)) << "ascending order";
    EXPECT_TRUE(ShowsText(s, 100, y + Step(16), "88.", 16, true));
    // The two items end at y + 2 steps. The 10 taken off is the origin passed to the draw call, so
    // the length counts from there.
    EXPECT_EQ(lines, (y + 2 * Step(16) - 10) / 12);
}

// Score lines by block kind, with the unanswered line's limit and its warning.
TEST(ScaleAnswersPage, ScoreLinesAndItemRows)
{
    std::string answers = AnswersOf('2');
    answers[1] = '9';
    answers[4] = '9';
    answers[12] = '9'; // SOM: 3 unanswered, over its limit of 2
    answers[11] = '9'; // FIE: 1, at its limit
    SetResult(answers, 1);
    ReportSurface s(800, 8000);
    PageSink sink = DisplayPageSink(s.dc);
    const int lines = DrawScaleAnswersPage(&sink, 10);
    EXPECT_GT(lines, 30) << "the page scrolls";

    int y = 10 + 15; // block 1's title
    EXPECT_TRUE(ShowsText(s, 80, y, "Skala 1: Somatisering", 16, false, 700));
    // Passes the title, a gap of 10 and one line of description, whose text is not compared. From
    // here y is the end of the previous line, and each check adds the gap of 10 itself.
    y += Step(16) + 10 + Step(16); // the description
    // The result is scored without norms, and the T-score line then shows 0.
    EXPECT_TRUE(ShowsText(s, 80, y + 10, "Testpersonens T-skåre: 0", 16, false, 0, true));
    y += 10 + Step(16);
    EXPECT_TRUE(ShowsText(s, 80, y + 10,
                          "Antall utelatte svar: 3 (maksimalt tillatt antall utelatte svar: 2)", 16,
                          false, 0, true));
    y += 10 + Step(16);
    // The warning wraps at 650; its first line starts with "OSB:".
    EXPECT_TRUE(ShowsText(s, 80, y + 10, "OSB:", 16, false, 0, true));
    // Only ink is asked for here, since the words on the second line depend on where the text
    // wraps.
    EXPECT_TRUE(s.Ink(80, y + 10 + Step(16), 300, y + 10 + 2 * Step(16))) << "its second line";
    y += 10 + 2 * Step(16);
    EXPECT_TRUE(ShowsText(s, 80, y + 10, "Svar på testledd på skalaen:", 16));
    y += 10 + Step(16) + 10;
    // The rows come in ascending item order, 1, 4 and 12 first. In a row the number ends at x 100,
    // the text starts at 115 and the answer at 540.
    EXPECT_TRUE(ShowsText(s, 100, y, "1", 16, true));
    EXPECT_TRUE(ShowsText(s, 540, y, "- Ubesvart", 16));
    EXPECT_TRUE(ShowsText(s, 115, y, "Testledd 1 (teksten leveres med instrumentet)", 16));
    EXPECT_TRUE(ShowsText(s, 100, y + Step(16), "4", 16, true));
    EXPECT_TRUE(ShowsText(s, 100, y + 2 * Step(16), "12", 16, true));
    // The fourth row is an item that kept the fill "2", so it shows the value with its label
    // instead of "- Ubesvart".
    EXPECT_TRUE(ShowsText(s, 540, y + 3 * Step(16), "2 - Moderat", 16));
}

TEST(PersonHeader, RowsAndFormats)
{
    struct Case {
        int sex;
        const char* sexText;
    };
    // Only 1 gives "Mann"; 0 and 7 show that every other value tried falls to "Kvinne".
    const Case cases[] = {{1, "Mann"}, {2, "Kvinne"}, {0, "Kvinne"}, {7, "Kvinne"}};
    for (const Case& c : cases) {
        SetResult(AnswersOf('0'), c.sex);
        // Changed after SetResult, which hands over a person with nothing but the sex filled in.
        PersonRecord& p = gReportResult.person;
        std::snprintf(p.NAME, sizeof p.NAME, "%s", "Bjørn Ærø Åse");
        std::snprintf(p.OTHER, sizeof p.OTHER, "%s", "Henvist");
        p.AGE = 47;
        p.PDDATE = {5, 3, 2009};
        ReportSurface s(800, 100);
        SetBkMode(s.dc, TRANSPARENT);
        DrawPersonHeader(s.dc);
        ScopedSelectObject font(s.dc, MakeArialFont(15, 400), true);
        // The rows start at 30, 15 + 33 = 48 and 2 * 15 + 36 = 66, that is 18 apart.
        const int tmH = 15;
        auto width = [&](const char* text) {
            SIZE size = {};
            GetTextExtentPoint32(s.dc, text, (int)strlen(text), &size);
            return size.cx;
        };
        auto boldWidth = [&](const char* text) {
            // Bold is selected only for this measurement: the width is taken before the guard
            // ends, and later calls of width measure the regular font again.
            ScopedSelectObject bold(s.dc, MakeArialFont(15, 700), true);
            return width(text);
        };
        EXPECT_TRUE(ShowsText(s, 22, 30, "Navn:", 15));
        EXPECT_TRUE(ShowsText(s, 22 + width("Navn:") + 5, 30, p.NAME, 15, false, 700));
        int x = 22;
        EXPECT_TRUE(ShowsText(s, x, tmH + 33, "Kjønn:", 15));
        // The row is laid out by measured widths: a label, 5, its bold value, 20, the next label.
        // A wrong width early in the row shifts all that follows.
        x += width("Kjønn:") + 5;
        EXPECT_TRUE(ShowsText(s, x, tmH + 33, c.sexText, 15, false, 700)) << c.sex;
        x += boldWidth(c.sexText) + 20;
        EXPECT_TRUE(ShowsText(s, x, tmH + 33, "Alder:", 15));
        x += width("Alder:") + 5;
        EXPECT_TRUE(ShowsText(s, x, tmH + 33, "47", 15, false, 700));
        x += boldWidth("47") + 20;
        EXPECT_TRUE(
            ShowsText(s, x + width("Testdato:") + 5, tmH + 33, "05.03.2009", 15, false, 700));
        EXPECT_TRUE(
            ShowsText(s, 22 + width("Annet:") + 5, 2 * tmH + 36, "Henvist", 15, false, 700));
    }
}

} // namespace
