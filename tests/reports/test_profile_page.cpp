// The profile chart drawn into an off-screen display surface at the viewer's origin:
// the field and its band, the markers and the line, the numbers under the columns, the
// marks of columns with too many unanswered items and the warnings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "instrument/scoring.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "report_surface.h"
#include "reports/pages.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"

namespace
{

constexpr int kTop = 140; // base 120 on screen, the field 20 below
constexpr int kFieldColour = RGB(216, 216, 232);
// Measure of each column 1 to 12.
constexpr int kMeasureOf[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13};

int ColumnX(int k)
{
    return 120 + 43 * k;
}
int PointY(int t)
{
    return kTop + (90 - t) * 4;
}

// The 6 × 6 marker centred on (x, y): its top-left 3 left of and 3 above the point.
bool MarkerAt(const ReportSurface& s, int x, int y)
{
    return s.All(x - 3, y - 3, x + 3, y + 3, kColourBlack);
}

int RowY(int n)
{
    return kTop + 287 + n * 14; // Arial 14 is 14 high
}

void SetTScores(const int (&t)[13])
{
    for (int k = 1; k <= 12; k++) {
        gReportResult.scores.m[kMeasureOf[k]].t = t[k];
    }
}

TEST(ProfilePage, FieldBandAndHeightsOnScreenAndPaper)
{
    struct Case {
        int printing;
        int fieldLastRow, bandLastRow;
    };
    const Case cases[] = {{0, kTop + 280, kTop + 200}, {1, kTop + 279, kTop + 199}};
    for (const Case& c : cases) {
        SetResult(AnswersOf('0'), 1);
        ReportSurface s;
        DrawProfilePage(s.dc, 0, 50, 600, c.printing);
        SCOPED_TRACE(c.printing);
        EXPECT_EQ(s.At(300, kTop + 60), kFieldColour);
        EXPECT_EQ(s.At(300, kTop + 140), kColourWhite) << "the band between T 60 and 40";
        EXPECT_EQ(s.At(300, kTop + 160), kColourBlack) << "the line at T 50";
        EXPECT_EQ(s.At(300, kTop + 240), kFieldColour);
        EXPECT_EQ(s.At(300, c.fieldLastRow), kColourBlack) << "the field's bottom edge";
        EXPECT_EQ(s.At(300, c.fieldLastRow + 1), kColourWhite);
        EXPECT_EQ(s.At(300, c.bandLastRow), kColourBlack) << "the band's bottom edge";
        EXPECT_EQ(s.At(300, c.bandLastRow + 1), kFieldColour);
        EXPECT_EQ(s.At(120, kTop), kColourBlack);
        EXPECT_EQ(s.At(119, kTop + 62), kColourWhite);
        EXPECT_EQ(s.At(117, kTop + 60), kColourBlack) << "the tick at T 75";
    }
}

// Markers at (120 + 43k, top + (90 − T) × 4), none where T is 0, T not clamped; the line
// of the scales passes a column without a T-score and joins its neighbours.
TEST(ProfilePage, MarkersAndLine)
{
    SetResult(AnswersOf('1'), 1);
    const int t[13] = {0, 50, 62, 0, 62, 90, 20, 45, 70, 95, 55, 0, 75};
    SetTScores(t);
    ReportSurface s;
    DrawProfilePage(s.dc, 0, 50, 600, 0);
    for (int k = 1; k <= 12; k++) {
        SCOPED_TRACE(k);
        if (t[k] != 0) {
            EXPECT_TRUE(MarkerAt(s, ColumnX(k), PointY(t[k])));
        } else {
            // No marker anywhere in the column's field.
            bool square = false;
            for (int y = kTop + 3; y < kTop + 278; y++) {
                square = square || MarkerAt(s, ColumnX(k), y);
            }
            EXPECT_FALSE(square);
        }
    }
    // Columns 2 and 4 are both at T 62: the line runs straight through column 3.
    EXPECT_EQ(s.At(ColumnX(3), PointY(62)), kColourBlack);
    EXPECT_EQ(s.At(ColumnX(3), PointY(62) - 2), kFieldColour);
    EXPECT_FALSE(MarkerAt(s, ColumnX(3), PointY(62)));
    // GSI (T 55) joins PSDI (T 75) across PST's empty column, halfway at T 65.
    EXPECT_TRUE(s.Ink(ColumnX(11), PointY(65) - 1, ColumnX(11) + 1, PointY(65) + 2));
    // No line from PSY (T 95) to GSI: where it would cross x 520 the field is bare.
    EXPECT_TRUE(s.All(518, PointY(72), 523, PointY(68), kFieldColour));
}

TEST(ProfilePage, NormLineBySex)
{
    struct Case {
        int sex;
        const char* line;
    };
    const Case cases[] = {
        {1, "Norske normer, menn"}, {2, "Norske normer,kvinner"}, {0, "Norske normer,kvinner"}};
    for (const Case& c : cases) {
        SetResult(AnswersOf('0'), c.sex);
        ReportSurface s;
        DrawProfilePage(s.dc, 0, 50, 600, 0);
        // The line sits 20 below the registered sign's line (Arial 12: 12 + 2).
        EXPECT_TRUE(ShowsText(s, 120, 85 + 14 + 20, c.line, 14)) << c.sex;
    }
}

// Marks and warnings by the unanswered items of each column: the scales with the limit 1
// are marked from 2, the others from 3, GSI and PSDI (which share the count) from 19,
// PST never.
TEST(ProfilePage, MarksAndWarnings)
{
    struct Case {
        const char* name;
        std::vector<int> unanswered; // items left unanswered
        std::vector<int> marked;     // columns with "*"
        const char* warning;         // null: none
    };
    const char* one = "*OBS: En skala har for mange utelatte svar. Normverdien skal tolkes med "
                      "forsiktighet";
    const char* several = "*OBS: Flere skalaer har for mange utelatte svar. Normverdiene skal "
                          "tolkes med forsiktighet.";
    const Case cases[] = {
        {"none", {}, {}, nullptr},
        {"SOM at its limit", {1, 4}, {}, nullptr},
        {"SOM over", {1, 4, 12}, {1}, one},
        {"FIE at 2", {11, 24}, {6}, one},
        {"FOB at 2", {13, 25}, {7}, one},
        {"PAR at 2", {8, 18}, {8}, one},
        {"FIE and PAR", {11, 24, 8, 18}, {6, 8}, several},
        {"19 of the additional and others",
         {19, 44, 59, 60, 64, 66, 89, 1, 3, 6, 5, 2, 11, 13, 8, 7, 9, 21, 14},
         {10, 12},
         several},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string answers = AnswersOf('2');
        for (int item : c.unanswered) {
            answers[(size_t)item] = '9';
        }
        SetResult(answers, 1);
        ReportSurface s;
        DrawProfilePage(s.dc, 0, 50, 600, 0);
        for (int k = 1; k <= 12; k++) {
            const bool want = std::find(c.marked.begin(), c.marked.end(), k) != c.marked.end();
            EXPECT_EQ(ShowsText(s, ColumnX(k) + 11, RowY(8), "*", 14, true), want) << k;
        }
        EXPECT_TRUE(ShowsText(s, ColumnX(11) + 5, RowY(8), "-", 14, true)) << "PST";
        if (c.warning != nullptr) {
            EXPECT_TRUE(ShowsText(s, 140, RowY(10), c.warning, 14));
        } else {
            EXPECT_FALSE(s.Ink(140, RowY(10), 700, RowY(11)));
        }
    }
}

// The numbers of a column: T, raw score with two decimals (PST whole), items above 0,
// unanswered. They are written with a point under every locale.
TEST(ProfilePage, ColumnNumbers)
{
    std::string answers = AnswersOf('0');
    answers[1] = '4'; // SOM: 4 of 12 → 0.33
    answers[4] = '9'; // one SOM item unanswered
    answers[3] = '1'; // O-C
    SetResult(answers, 1);
    gReportResult.scores.m[1].t = 57;
    ReportSurface s;
    DrawProfilePage(s.dc, 0, 50, 600, 0);
    struct Cell {
        int k, row;
        const char* text;
    };
    const Cell cells[] = {
        {1, 2, "57"},    {1, 4, "0.36"}, {1, 6, "1"},  {1, 8, "1"},  {2, 4, "0.10"},
        {10, 4, "0.06"}, {10, 6, "2"},   {10, 8, "1"}, {11, 4, "2"}, {11, 6, "2"},
        {12, 4, "2.50"}, {12, 8, "1"},   {3, 2, "0"},
    };
    for (const Cell& c : cells) {
        EXPECT_TRUE(ShowsText(s, ColumnX(c.k) + 5, RowY(c.row), c.text, 14, true))
            << "column " << c.k << " row " << c.row << " " << c.text;
    }
    for (int k = 1; k <= 12; k++) {
        const char* codes[] = {"",    "SOM", "O-C", "INT", "DEP", "ANG", "FIE",
                               "FOB", "PAR", "PSY", "GSI", "PST", "PSDI"};
        SIZE size = {};
        ScopedSelectObject font(s.dc, CreateFont(14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial"),
                                true);
        GetTextExtentPoint32(s.dc, codes[k], (int)std::strlen(codes[k]), &size);
        EXPECT_TRUE(ShowsText(s, ColumnX(k) - size.cx / 2, kTop + 287, codes[k], 14)) << k;
    }
}

} // namespace
