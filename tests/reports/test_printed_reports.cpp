// The report pages on paper: a print job of the current result into a real PDF file,
// read back with the poppler tools. The answers page gives each scale a page of its own
// and the three indices one together; the critical items continue on a new page with
// the continued title; the profile's legend sits at y 760; numbers keep their point.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/print.h"
#include "printing/print_context.h"
#include "printing/print_job.h"
#include "report_surface.h"
#include "reports/report_data.h"
#include "tests/printing/pdf_probe.h"

namespace
{

// Prints the reports whose positions (1 to 4) are set in `reports` and returns the PDF.
std::string PrintSelection(const QTemporaryDir& dir, const char* name, const char* reports)
{
    const std::string pdf = dir.filePath(name).toStdString();
    std::memset(gPrint.selection, '0', kSelectionChars);
    gPrint.selection[kSelectionChars] = '\0';
    for (const char* r = reports; *r != '\0'; r++) {
        gPrint.selection[*r - '0'] = '1';
    }
    HDC printer = CreatePdfPrinterDC(pdf.c_str());
    EXPECT_EQ(DoPrintJob(printer, 0), 1);
    DeleteDC(printer);
    return pdf;
}

bool Has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

TEST(PrintedReports, EachScaleOnAPageOfItsOwn)
{
    QTemporaryDir dir;
    SetResult(AnswersOf('1'), 1);
    const std::vector<std::string> pages = PdfPageTexts(PrintSelection(dir, "scales.pdf", "2"));
    // The person page, ten scale pages and the page of the three indices.
    ASSERT_EQ(pages.size(), 12u);
    for (int k = 1; k <= 10; k++) {
        const std::string title = "Skala " + std::to_string(k) + ":";
        EXPECT_TRUE(Has(pages[(size_t)k], title)) << k;
        EXPECT_FALSE(Has(pages[(size_t)k], "Skala " + std::to_string(k + 1) + ":")) << k;
    }
    EXPECT_TRUE(Has(pages[11], "GSI Global Severity Index"));
    EXPECT_TRUE(Has(pages[11], "PST Positive Symptom Total"));
    EXPECT_TRUE(Has(pages[11], "PSDI Positive Symptom Distress Index"));
    EXPECT_TRUE(Has(pages[11], "Testpersonens råskåre: 1.00")) << "GSI with a point";
    EXPECT_TRUE(Has(pages[11], "Testpersonens råskåre: 90")) << "PST whole";
    EXPECT_TRUE(Has(pages[10], "Testpersonens råskåre: 1.00")) << "the additional items";
    EXPECT_FALSE(Has(pages[10], "T-skåre")) << "the additional items have no T-score";
}

TEST(PrintedReports, CriticalItemsContinueOnANewPage)
{
    QTemporaryDir dir;
    std::string answers = AnswersOf('4');
    answers[90] = '3';
    SetResult(answers, 1);
    const std::string pdf = PrintSelection(dir, "critical.pdf", "3");
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    ASSERT_GE(pages.size(), 3u) << "90 items do not fit one page";
    EXPECT_TRUE(Has(pages[1], "Påfallende testledd"));
    EXPECT_FALSE(Has(pages[1], "fortsettelse"));
    for (size_t p = 2; p < pages.size(); p++) {
        EXPECT_TRUE(Has(pages[p], "Påfallende testledd, fortsettelse")) << p;
    }
    // Every item once, in order, and the heading of the 3s with item 90 on the last page.
    std::string all;
    for (size_t p = 1; p < pages.size(); p++) {
        all += pages[p];
    }
    size_t at = 0;
    for (int item = 1; item <= 89; item++) {
        at = all.find("Testledd " + std::to_string(item) + " (", at);
        EXPECT_NE(at, std::string::npos) << item;
    }
    EXPECT_TRUE(Has(pages.back(), "Testledd der personen har svart \"Ganske mye\":"));
    EXPECT_TRUE(Has(pages.back(), "Testledd 90 ("));
    // No item line starts below y 950 before the break: the last item word of each
    // broken page stays above the page's bottom.
    for (size_t p = 1; p + 1 < pages.size(); p++) {
        double lowest = 0;
        for (const PdfWord& w : PdfWords(pdf, (int)p + 1)) {
            if (w.text == "Testledd" && w.top > lowest) {
                lowest = w.top;
            }
        }
        EXPECT_GT(lowest, 900) << "page " << p + 1 << " was broken early";
        EXPECT_LT(lowest, 975) << "page " << p + 1 << " ran past its break";
    }
}

TEST(PrintedReports, ProfileLegendAtSevenSixtyAndNumbersWithAPoint)
{
    QTemporaryDir dir;
    std::string answers = AnswersOf('2');
    answers[5] = '1'; // DEP: 25 / 13 → 1.92
    SetResult(answers, 2);
    const std::string pdf = PrintSelection(dir, "profile.pdf", "14");
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(Has(pages[1], "Norske normer,kvinner"));
    EXPECT_TRUE(Has(pages[1], "1.92"));
    EXPECT_FALSE(Has(pages[1], "1,92"));
    const PdfWord legend = PdfFindWord(pdf, 2, "Somatisering");
    EXPECT_NEAR(legend.top, 760, 4) << "the printed legend starts at y 760";
    EXPECT_TRUE(Has(pages[2], "Svarfrekvenser"));
    EXPECT_TRUE(Has(pages[2], "99%")) << "89 of 90 answered 2";
}

// The person page: every field under its label in the table's order, the date as
// day.month.year, and an empty field that still takes its value line.
TEST(PrintedReports, PersonPageFields)
{
    QTemporaryDir dir;
    SetResult(AnswersOf('0'), 5);
    PersonRecord& p = gReportResult.person;
    std::strcpy(p.NAME, "Bjørn Ærø Åse");
    std::strcpy(p.SZID, "010203-12345");
    p.AGE = 34;
    p.TESTLEADER[0] = '\0';
    std::strcpy(p.OTHER, "Henvist");
    p.PDDATE = {5, 3, 2009};
    const std::string pdf = PrintSelection(dir, "person.pdf", "4");
    const std::string first = PdfPageText(pdf, 1);
    const char* order[] = {"Navn",    "Bjørn Ærø Åse", "ID nummer", "010203-12345", "Kjønn",
                           "Kvinne",  "Alder",         "34",        "Testleder",    "Annet",
                           "Henvist", "Testdato",      "05.03.2009"};
    size_t at = 0;
    for (const char* part : order) {
        at = first.find(part, at);
        ASSERT_NE(at, std::string::npos) << part;
    }
    const double name = PdfFindWord(pdf, 1, "Navn").top;
    const double id = PdfFindWord(pdf, 1, "ID").top;
    const double sex = PdfFindWord(pdf, 1, "Kjønn").top;
    const double leader = PdfFindWord(pdf, 1, "Testleder").top;
    const double other = PdfFindWord(pdf, 1, "Annet").top;
    EXPECT_NEAR(name, 60 + 60 + 450, 4) << "the first label 450 below the picture's top";
    EXPECT_NEAR(other - leader, sex - id, 1) << "the empty test leader keeps its value line";
}

} // namespace
