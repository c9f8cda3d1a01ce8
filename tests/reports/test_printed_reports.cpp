// The report pages on paper: a print job of the current result into a real PDF file,
// read back with the poppler tools. The answers page gives each scale a page of its own
// and the three indices one together; the critical items continue on a new page with
// the continued title; the profile's legend sits at y 760; numbers keep their point.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "platform/print.h"
#include "platform/seam_script.h"
#include "printing/print_context.h"
#include "printing/print_job.h"
#include "report_surface.h"
#include "reports/report_data.h"
#include "tests/printing/pdf_probe.h"

namespace
{

void Select(const char* reports)
{
    std::memset(gPrint.selection, '0', kSelectionChars);
    gPrint.selection[kSelectionChars] = '\0';
    for (const char* r = reports; *r != '\0'; r++) {
        gPrint.selection[*r - '0'] = '1';
    }
}

// Prints the reports whose positions (1 to 4) are set in `reports` on `paper`, with the
// `failingPage`th page start failing (0: none); returns the job's result.
int PrintJob(const std::string& pdf, const char* reports, int paper, int failingPage)
{
    Select(reports);
    HDC printer = CreatePdfPrinterDCOfPaper(pdf.c_str(), paper);
    ScriptPrinterPageFailure(printer, failingPage);
    const int result = DoPrintJob(printer, nullptr);
    DeleteDC(printer);
    return result;
}

// Prints the reports whose positions (1 to 4) are set in `reports` and returns the PDF.
std::string PrintSelection(const QTemporaryDir& dir, const char* name, const char* reports,
                           int paper = DMPAPER_A4)
{
    const std::string pdf = dir.filePath(name).toStdString();
    EXPECT_EQ(PrintJob(pdf, reports, paper, 0), 1);
    return pdf;
}

// The lowest bottom of a content word of page `page` below the footer's rule, in logical
// units (0 or less: every word above the rule). The rule lies 10 units above the notice
// ("Merknad ..."), on every paper; the scale comes from the header line, "TOLVANE" at
// x 50 and the date ending at x 750.
double DepthBelowRule(const std::string& pdf, int page)
{
    const std::vector<PdfWord> words = PdfPointWords(pdf, page);
    double left = -1, right = -1, notice = -1;
    for (const PdfWord& w : words) {
        if (w.text == "TOLVANE" && left < 0) {
            left = w.left;
        } else if (w.text.size() == 10 && w.text[2] == '.' && w.text[5] == '.' && right < 0) {
            right = w.right;
        } else if (w.text == "Merknad") {
            notice = w.top;
        }
    }
    EXPECT_GT(left, 0) << "page " << page;
    EXPECT_GT(right, left) << "page " << page;
    EXPECT_GT(notice, 0) << "page " << page << " has its footer";
    const double unit = (right - left) / 700;
    const double rule = notice - 10 * unit;
    double depth = -1e9;
    for (const PdfWord& w : words) {
        // The notice and the page number lie below the rule.
        if (w.top < notice - unit) {
            depth = std::max(depth, (w.bottom - rule) / unit);
        }
    }
    return depth;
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

// The longest lists on the papers a printer gives: every critical item, and every scale
// with all its items, stay above the footer's rule on every page.
TEST(PrintedReports, NoLineBelowTheFooterOnA4OrLetter)
{
    QTemporaryDir dir;
    struct PaperCase {
        int paper;
        const char* name;
    };
    const PaperCase papers[] = {{DMPAPER_A4, "a4"}, {DMPAPER_LETTER, "letter"}};
    const char* fills = "43";
    for (const PaperCase& paper : papers) {
        for (const char* fill = fills; *fill != '\0'; fill++) {
            SCOPED_TRACE(std::string(paper.name) + " all answered " + *fill);
            SetResult(AnswersOf(*fill), 1);
            const std::string pdf = PrintSelection(
                dir, (std::string(paper.name) + *fill + ".pdf").c_str(), "1234", paper.paper);
            const int pages = PdfPageCount(pdf);
            ASSERT_GE(pages, 16);
            for (int page = 2; page <= pages; page++) {
                EXPECT_LE(DepthBelowRule(pdf, page), 0.0) << "page " << page;
            }
            // Every critical item was printed.
            std::string all;
            for (int page = 2; page <= pages; page++) {
                all += PdfPageText(pdf, page);
            }
            for (int item = 1; item <= 90; item++) {
                EXPECT_NE(all.find("Testledd " + std::to_string(item) + " ("), std::string::npos)
                    << item;
            }
        }
    }
}

// A page start that fails anywhere in the job (the person page, a report's first page,
// a break inside the scales or the critical items) ends the job with failure and keeps
// no file; the same job without the failure completes.
TEST(PrintedReports, AFailingPageStartAnywhereFailsTheJob)
{
    QTemporaryDir dir;
    std::string answers = AnswersOf('4');
    answers[90] = '3';
    SetResult(answers, 1);
    const std::string whole = dir.filePath("whole.pdf").toStdString();
    ASSERT_EQ(PrintJob(whole, "1234", DMPAPER_LETTER, 0), 1);
    const int pages = PdfPageCount(whole);
    ASSERT_GE(pages, 16);
    for (int n = 1; n <= pages; n++) {
        SCOPED_TRACE("page start " + std::to_string(n) + " fails");
        const std::string pdf =
            dir.filePath(("failing" + std::to_string(n) + ".pdf").c_str()).toStdString();
        EXPECT_EQ(PrintJob(pdf, "1234", DMPAPER_LETTER, n), 0);
        EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf)));
    }
    const std::string after = dir.filePath("after.pdf").toStdString();
    EXPECT_EQ(PrintJob(after, "1234", DMPAPER_LETTER, pages + 1), 1);
    EXPECT_EQ(PdfPageCount(after), pages);
}

} // namespace
