// The printed page frame on real PDF files: the header line, the person header of report
// pages, the footer with logo, page number and notice, the logical page on A4 and US
// Letter, and a page start that fails.
#include "platform/gdi.h"
#include "tests/common/test_files.h"
#include "platform/print.h"
#include "platform/resource.h"
#include "printing/page_frame.h"
#include "printing/print_context.h"
#include "reports/report_data.h"
#include "reports/report_draw.h"
#include "tests/printing/pdf_probe.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

namespace
{

PersonRecord Person(int sex)
{
    PersonRecord p = {};
    p.ID = 17;
    std::strcpy(p.NAME, "Bjørn Ærø Åse");
    std::strcpy(p.SZID, "010203-12345");
    p.SEX = sex;
    p.AGE = 34;
    std::strcpy(p.TESTLEADER, "Kari Leder");
    p.PDDATE = {5, 3, 2009};
    std::strcpy(p.OTHER, "Henvist fra fastlegen");
    return p;
}

void UsePerson(const PersonRecord& person)
{
    char answers[kAnswerBufferSize];
    std::memset(answers, '9', kAnswerStringLength);
    answers[kAnswerStringLength] = '\0';
    ScoreSet scores = {};
    SetReportResult(&person, answers, &scores);
}

std::string Notice()
{
    char text[1024];
    LoadString(ReportInstance(), 718, text, sizeof text);
    return text;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

class PageFrameTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        pdf_ = dir_.filePath("frame.pdf").toStdString();
        UsePerson(Person(2));
    }
    void TearDown() override
    {
        if (dc_ != nullptr) {
            DeleteDC(dc_);
        }
    }
    void Open(int paper = DMPAPER_A4)
    {
        dc_ = CreatePdfPrinterDCOfPaper(pdf_.c_str(), paper);
        ASSERT_NE(dc_, nullptr);
        const DOCINFO info = {(int)sizeof(DOCINFO), "", nullptr, nullptr, 0};
        ASSERT_GT(StartDoc(dc_, &info), 0);
        SetBkMode(dc_, TRANSPARENT);
    }
    // The unnumbered first page: header line and footer only.
    void FirstPage()
    {
        gPrint.pageCounter = -1;
        ASSERT_GT(StartPage(dc_), 0);
        SetPrintPageMapping(dc_);
        EXPECT_EQ(DrawPrintHeader(dc_, kPrintLeft, kPrintRight, kPrintTop), 60);
        gPrint.pageCounter = 0;
        ASSERT_GT(EndPrintedPage(dc_, kPrintLeft, kPrintRight, 0), 0);
    }
    // A report page numbered `number`, with a marker word where its content starts.
    void ReportPage(int number, bool marked = true)
    {
        const int y = StartPrintedPage(dc_, kPrintLeft, kPrintRight, kPrintTop);
        ASSERT_GT(y, 0);
        if (marked) {
            TextOut(dc_, kPrintLeft, y, "Innholdet", 9);
        }
        gPrint.pageCounter = number;
        ASSERT_GT(EndPrintedPage(dc_, kPrintLeft, kPrintRight, number), 0);
    }
    void Close()
    {
        ASSERT_GT(EndDoc(dc_), 0);
        DeleteDC(dc_);
        dc_ = nullptr;
    }

    QTemporaryDir dir_;
    std::string pdf_;
    HDC dc_ = nullptr;
};

TEST_F(PageFrameTest, FirstPageHasHeaderAndFooterButNoNumber)
{
    Open();
    FirstPage();
    Close();
    const std::string text = PdfPageText(pdf_, 1);
    EXPECT_TRUE(Contains(text, "TOLVANE")) << text;
    EXPECT_TRUE(Contains(text, Today())) << text;
    EXPECT_TRUE(Contains(text, Notice().substr(0, 20))) << text;
    EXPECT_FALSE(Contains(text, "Side")) << text;
    EXPECT_FALSE(Contains(text, "Resultatsammenstilling")) << text;

    // "TOLVANE" starts at the left margin, the date ends at the right one.
    EXPECT_NEAR(PdfFindWord(pdf_, 1, "TOLVANE").left, kPrintLeft, 1.5);
    EXPECT_NEAR(PdfFindWord(pdf_, 1, Today()).right, kPrintRight, 1.5);
}

TEST_F(PageFrameTest, ReportPageCarriesThePersonHeaderAndItsNumber)
{
    Open();
    FirstPage();
    ReportPage(1);
    ReportPage(2);
    Close();
    ASSERT_EQ(PdfPageCount(pdf_), 3);
    const std::string text = PdfPageText(pdf_, 2);
    EXPECT_TRUE(Contains(text, "Resultatsammenstilling for Bjørn Ærø Åse")) << text;
    EXPECT_TRUE(Contains(text, "Side 1")) << text;
    EXPECT_FALSE(Contains(text, "Side 2")) << text;
    EXPECT_TRUE(Contains(PdfPageText(pdf_, 3), "Side 2"));
    // The header date is the day of printing, "Testdato" the person's.
    EXPECT_TRUE(Contains(text, Today())) << text;

    // Sex, age and test date on one row: each value 5 units after its label, the next
    // label 50 units after the value.
    const PdfWord sex = PdfFindWord(pdf_, 2, "Kjønn:");
    const PdfWord female = PdfFindWord(pdf_, 2, "Kvinne");
    const PdfWord age = PdfFindWord(pdf_, 2, "Alder:");
    const PdfWord years = PdfFindWord(pdf_, 2, "34");
    const PdfWord date = PdfFindWord(pdf_, 2, "Testdato:");
    const PdfWord tested = PdfFindWord(pdf_, 2, "05.03.2009");
    const PdfWord other = PdfFindWord(pdf_, 2, "Annet:");
    const PdfWord referred = PdfFindWord(pdf_, 2, "Henvist");
    const PdfWord content = PdfFindWord(pdf_, 2, "Innholdet");
    EXPECT_NEAR(sex.left, kPrintLeft, 1.5);
    EXPECT_NEAR(female.left, sex.right + 5, 1.5);
    EXPECT_NEAR(age.left, female.right + 50, 1.5);
    EXPECT_NEAR(years.left, age.right + 5, 1.5);
    EXPECT_NEAR(date.left, years.right + 50, 1.5);
    EXPECT_NEAR(tested.left, date.right + 5, 1.5);
    EXPECT_NEAR(sex.top, date.top, 1.0);
    // The other text on the second row, the content h + 25 units below it.
    EXPECT_NEAR(other.left, kPrintLeft, 1.5);
    EXPECT_NEAR(referred.left, other.right + 5, 1.5);
    // Rows h = cell height 14 + external leading 0 + 2 apart, so they do not touch.
    EXPECT_NEAR(other.top - sex.top, 16, 0.75);
    EXPECT_GT(content.top, other.bottom + 20);
    EXPECT_LT(content.top, other.bottom + 35);

    // The page number ends at the right margin, 80 units above the bottom of the page.
    const PdfWord number = PdfFindWord(pdf_, 2, "1");
    EXPECT_NEAR(PdfFindWord(pdf_, 2, "Side").top, 1144 - 80, 3.0);
    EXPECT_NEAR(number.right, kPrintRight, 1.5);
}

TEST_F(PageFrameTest, OnlySexOneIsPrintedAsMan)
{
    struct SexCase {
        int sex;
        const char* shown;
    };
    const SexCase cases[] = {{1, "Mann"}, {2, "Kvinne"}, {0, "Kvinne"}, {7, "Kvinne"}};
    Open();
    for (const SexCase& c : cases) {
        UsePerson(Person(c.sex));
        ReportPage(1);
    }
    Close();
    for (int i = 0; i < (int)(sizeof cases / sizeof cases[0]); ++i) {
        const std::string text = PdfPageText(pdf_, i + 1);
        EXPECT_GT(PdfFindWord(pdf_, i + 1, cases[i].shown).left, 0)
            << "SEX " << cases[i].sex << ": " << text;
        const char* other = std::strcmp(cases[i].shown, "Mann") == 0 ? "Kvinne" : "Mann";
        EXPECT_FALSE(Contains(text, other)) << "SEX " << cases[i].sex;
    }
}

TEST_F(PageFrameTest, PageThatCannotStartReturnsZeroAndDrawsNothing)
{
    dc_ = CreatePdfPrinterDC(pdf_.c_str());
    ASSERT_NE(dc_, nullptr);
    // No document yet: no page can start.
    EXPECT_EQ(StartPrintedPage(dc_, kPrintLeft, kPrintRight, kPrintTop), 0);

    const DOCINFO info = {(int)sizeof(DOCINFO), "", nullptr, nullptr, 0};
    ASSERT_GT(StartDoc(dc_, &info), 0);
    FirstPage();
    ASSERT_GT(AbortDoc(dc_), 0);
    EXPECT_EQ(StartPrintedPage(dc_, kPrintLeft, kPrintRight, kPrintTop), 0);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(pdf_)));
}

TEST_F(PageFrameTest, LogicalPageSpansThePrintableWidthOfA4AndLetter)
{
    struct PaperCase {
        int paper;
        const char* size;
        int bottom; // 800 × VERTRES / HORZRES
    };
    const PaperCase cases[] = {{DMPAPER_A4, "(A4)", 1144}, {DMPAPER_LETTER, "(letter)", 1044}};
    for (const PaperCase& c : cases) {
        SCOPED_TRACE(c.size);
        Open(c.paper);
        ASSERT_GT(StartPage(dc_), 0);
        SetPrintPageMapping(dc_);
        const int bottom = PrintPageBottom(dc_);
        EXPECT_EQ(bottom, (800 * GetDeviceCaps(dc_, VERTRES) + GetDeviceCaps(dc_, HORZRES) / 2) /
                              GetDeviceCaps(dc_, HORZRES));
        EXPECT_NEAR(bottom, c.bottom, 10);
        // 800 logical units span the printable width.
        POINT right = {GetDeviceCaps(dc_, HORZRES), 0};
        DPtoLP(dc_, &right, 1);
        EXPECT_EQ(right.x, 800);
        gPrint.pageCounter = 1;
        EndPrintedPage(dc_, kPrintLeft, kPrintRight, 1);
        Close();
        EXPECT_TRUE(Contains(PdfInfoField(pdf_, "Page size"), c.size));
        EXPECT_TRUE(Contains(PdfPageText(pdf_, 1), "Side 1"));
    }
}

TEST_F(PageFrameTest, FramePagesUseEmbeddedSerifsAndTheLogoOnce)
{
    Open();
    FirstPage();
    ReportPage(1, false);
    ReportPage(2, false);
    Close();
    // "New Times Roman" is installed nowhere: the roman family picks a serif face.
    const std::vector<std::string> fonts = PdfFonts(pdf_);
    ASSERT_FALSE(fonts.empty());
    for (const std::string& font : fonts) {
        EXPECT_TRUE(Contains(font, "Serif")) << font;
        EXPECT_TRUE(Contains(font, " yes ")) << "not embedded: " << font;
    }
    // Logo 245 on every page, embedded once at its own 799 × 598 pixels.
    const std::vector<PdfImage> images = PdfImages(pdf_);
    ASSERT_EQ(images.size(), 3u);
    std::set<int> objects;
    for (const PdfImage& image : images) {
        EXPECT_EQ(image.width, 799);
        EXPECT_EQ(image.height, 598);
        objects.insert(image.object);
    }
    EXPECT_EQ(objects.size(), 1u);
}

} // namespace
