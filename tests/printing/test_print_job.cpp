// The report selection and the print job on real PDF files: the choice and its store,
// the order and numbering of the pages, the page breaks of the critical items, the
// print and cancel dialogs, and tolvane-admin printing the same pages without a display.
#include "tests/printing/pdf_probe.h"
#include "tests/common/test_files.h"
#include "tests/printing/print_driver.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <algorithm>
#include <cmath>

#include "database/accesslog.h"
#include "database/connection.h"
#include "database/statement.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/print.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window.h"
#include "printing/print_context.h"
#include "printing/print_job.h"
#include "printing/report_selection.h"
#include "resources/dialogs_print.h"
#include "session/context.h"
#include "session/module.h"
#include "session/zorb.h"
#include "tests/common/text_fit.h"

namespace
{

// What the store holds when no report is chosen. A stored choice is a string of 20 digits in which
// report k has the digit at index k, so report 3 alone is "00010000000000000000"; index 0 belongs
// to none of the five reports.
const char kAllZeros[] = "00000000000000000000";

// Items 1 to 60 answered "Veldig mye", 61 to 90 "Ganske mye": the critical items run
// over several pages.
std::string ManyCriticalAnswers()
{
    // The leading "9" puts the answer to item n at index n: item 60 is the last '4' and item 61
    // the first '3', 91 characters in all. Both digits count as critical, so all 90 items land in
    // that report.
    return "9" + std::string(60, '4') + std::string(30, '3');
}

// A few of each answer, two of them critical.
std::string FewCriticalAnswers()
{
    std::string answers = "9";
    for (int i = 1; i <= 90; ++i) {
        // Items other than 7 and 12 cycle through 1, 2, 0, which are not critical. Without the two
        // exceptions item 7 would get '1' and item 12 '0'. Two critical items fit on one page, and
        // tests that expect exactly two printed pages rest on that.
        answers += i == 7 ? '4' : i == 12 ? '3' : (char)('0' + i % 3);
    }
    return answers;
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// What a printed page shows, told by its texts.
enum PageKind { kPersonPage, kProfile, kScale, kIndices, kCritical, kFrequency, kChange, kUnknown };

// The first mark found decides, so the order of the tests matters: a page that carries several
// marks gets the kind tested earliest. The profile's short marks "T-skåre" and "SOM" come last for
// that reason. A numbered page with no known mark becomes kUnknown, which no expected list holds,
// so it fails the comparison.
PageKind KindOf(const std::string& text)
{
    // The heading with the person's name stands on the report pages but not on the person page, so
    // its absence is the mark. A page without any text counts as a person page too.
    if (!Contains(text, "Resultatsammenstilling for")) {
        return kPersonPage;
    }
    if (Contains(text, "Påfallende testledd")) {
        return kCritical;
    }
    if (Contains(text, "Endring over tid")) {
        return kChange;
    }
    // Both texts are required, so a page that merely mentions a scale is not taken for a scale
    // block.
    if (Contains(text, "Skala ") && Contains(text, "Svar på testledd på skalaen")) {
        return kScale;
    }
    if (Contains(text, "GSI Global Severity Index")) {
        return kIndices;
    }
    if (Contains(text, "Svarfrekvenser")) {
        return kFrequency;
    }
    if (Contains(text, "T-skåre") || Contains(text, "SOM")) {
        return kProfile;
    }
    return kUnknown;
}

// The kinds of the pages, one entry per run of pages of the same report.
std::vector<PageKind> ReportRuns(const std::vector<std::string>& pages)
{
    std::vector<PageKind> runs;
    for (const std::string& page : pages) {
        PageKind kind = KindOf(page);
        // The indices are the closing page of the scale report, so they join its run: the pages
        // person, profile, ten scales, indices give person, profile, scale.
        if (kind == kIndices) {
            kind = kScale;
        }
        // Only neighbours of the same kind are merged. A report that came back after another one
        // would show as a second entry and fail the comparison, which is how the order of the
        // reports is checked.
        if (runs.empty() || runs.back() != kind) {
            runs.push_back(kind);
        }
    }
    return runs;
}

// Adds to the print fixture what the selection dialog needs: a way to run the dialog with scripted
// acts and a way to plant a stored choice before it opens. Tests call UseResult first when
// something is to be printed, then RunSelection, and check the files, the store and the recorded
// dialogs after it has returned.
class ReportSelectionTest : public PrintJobTest
{
  protected:
    // Runs the report selection over the fixture's owner with `acts` played in it; the
    // last act must cancel it.
    void RunSelection(const std::vector<PrintAct>& acts)
    {
        ASSERT_TRUE(DoSetUpModule());
        // The call blocks until the dialog is closed, so variables that the acts capture by
        // reference are filled in when RunSelection returns. The 0 merely satisfies PlayActs,
        // which hands back the result of the function it runs; the selection's outcome is read
        // from its effects instead.
        PlayActs(
            [&] {
                DoReportSelection(owner_, gModule.controlFont);
                return 0;
            },
            acts);
    }
    // Writes the value straight to the settings key, creating the key if it is missing, so a test
    // can start from a choice that the dialog itself did not make, even a malformed one.
    void StoreSelection(const char* value)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, kSettingsKey, 0, "string", 0, KEY_WRITE,
                                 nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueEx(key, kSelectedReportsValue, 0, REG_SZ, (const BYTE*)value,
                                (DWORD)std::strlen(value)),
                  ERROR_SUCCESS);
        RegCloseKey(key);
    }
};

// Wraps an act with the flag false. The two acts in these tests that spell out true are those
// whose own click opens the dialog in which the next act plays.
PrintAct Act(std::function<void(HWND)> run)
{
    return {false, std::move(run)};
}

TEST_F(ReportSelectionTest, ResultViewPrintsTheChosenReports)
{
    // "&Skriv ut" and the dialog's OK command both open the selection.
    const int commands[] = {kIdContinue, kCmdOk};
    for (int command : commands) {
        SCOPED_TRACE(command);
        const int id = StoreCompleted(FewCriticalAnswers().c_str());
        const std::string pdf = PdfPath(command == kCmdOk ? "ok.pdf" : "print.pdf");
        std::string caption;
        std::vector<std::string> labels;
        bool openAfterPrinting = false;
        std::string stored;
        // Three acts carry the session through: the first opens the selection from the result
        // view, the second chooses, prints and cancels the selection, and the third leaves the
        // view with kIdBack, after which DoZorb_q returns 1.
        const int result = PlayActs(
            [&] {
                return DoZorb_q(owner_, nullptr, kModeView, id, &person_, DoGetDBEnv(),
                                DoGetDBConnection(), DoAccessLogContext());
            },
            {{true,
              [&](HWND) {
                  HWND session = gSession.dialogWindow;
                  if (command == kIdContinue) {
                      ClickControl(session, kIdContinue);
                  } else {
                      SendMessage(session, WM_COMMAND, kCmdOk, 0);
                  }
              }},
             Act([&](HWND selection) {
                 caption = WindowText(selection);
                 for (int box = kReportBoxFirst; box <= kReportBoxLastShown; ++box) {
                     labels.push_back(WindowText(GetDlgItem(selection, box)));
                 }
                 // Clearing first matters in the second round of the loop: the choice stored by
                 // the first round has report 3 checked already, and a click on its box would then
                 // uncheck it.
                 ClickControl(selection, kSelectNone);
                 // The box of report k has the id kSelectNone + k, so this is the third box,
                 // "Påfallende testledd".
                 ClickControl(selection, kSelectNone + 3);
                 // The answer to the print dialog has to be scripted before the OK click, because
                 // the click does not return until the printing is over.
                 ScriptPrintToPdf(pdf.c_str());
                 ClickControl(selection, kSelectionOk);
                 // Read between OK and Cancel: OK prints and stores but must leave the dialog
                 // open, and the Cancel below would hide a dialog that had closed itself.
                 openAfterPrinting = IsWindow(selection) && IsWindowVisible(selection);
                 stored = StoredSelection();
                 ClickControl(selection, kSelectionCancel);
             }),
             Act([&](HWND) { ClickControl(gSession.dialogWindow, kIdBack); })});
        EXPECT_EQ(result, 1);
        EXPECT_EQ(caption, "TOLVANE  Rapporter");
        EXPECT_EQ(labels, (std::vector<std::string>{"TOLVANE", "Svar innenfor hver skala",
                                                    "Påfallende testledd", "Svarfrekvenser",
                                                    "Endring over tid"}));
        EXPECT_TRUE(openAfterPrinting);
        EXPECT_EQ(stored, "00010000000000000000");

        // The unnumbered person page, then the critical items as page 1.
        const std::vector<std::string> pages = PdfPageTexts(pdf);
        ASSERT_EQ(pages.size(), 2u);
        EXPECT_TRUE(Contains(pages[0], "Åse Ærø Bjørnstad")) << pages[0];
        EXPECT_FALSE(Contains(pages[0], "Side")) << pages[0];
        EXPECT_TRUE(Contains(pages[1], "Resultatsammenstilling for Åse Ærø Bjørnstad"));
        EXPECT_TRUE(Contains(pages[1], "Påfallende testledd")) << pages[1];
        EXPECT_TRUE(Contains(pages[1], "Side 1")) << pages[1];
        // The header date is the day of printing, "Testdato" the person's.
        EXPECT_TRUE(Contains(pages[1], Today())) << pages[1];
        EXPECT_TRUE(Contains(pages[1], "02.03.2001")) << pages[1];
        EXPECT_TRUE(Contains(pages[1], "Kvinne")) << pages[1];
    }
}

TEST_F(ReportSelectionTest, NoReportChosenPrintsNothingAndStaysOpen)
{
    UseResult(StoreCompleted(FewCriticalAnswers().c_str()));
    // Starts with reports 2 and 3 chosen, so finding all zeros afterwards proves that OK stored
    // the empty choice over the old one although nothing was printed.
    StoreSelection("00110000000000000000");
    bool open = false;
    RunSelection({Act([&](HWND selection) {
        ClickControl(selection, kSelectNone);
        ClickControl(selection, kSelectionOk);
        open = IsWindow(selection) != FALSE;
        ClickControl(selection, kSelectionCancel);
    })});
    EXPECT_TRUE(open);
    // Not even the print dialog was asked for; a cancelled one would have left a record here.
    EXPECT_TRUE(ScriptedPrints().empty());
    EXPECT_EQ(StoredSelection(), kAllZeros);
}

TEST_F(ReportSelectionTest, DialogPlacesItsControlsAndHidesTheReservedBoxes)
{
    struct Place {
        int id;
        int x, y, width, height;
    };
    // The fifth box's row moved what lies below it 22 pixels down.
    const Place places[] = {
        {kReportGroup, 10, 10, 320, 197},        {kSelectAll, 20, 167, 140, 26},
        {kSelectNone, 170, 167, 140, 26},        {kSelectionCancel, 130, 227, 100, 40},
        {kSelectionOk, 10, 227, 100, 40},        {kReportBoxFirst, 20, 40, 300, 20},
        {kReportBoxFirst + 1, 20, 62, 300, 20},  {kReportBoxFirst + 2, 20, 84, 300, 20},
        {kReportBoxFirst + 3, 20, 106, 300, 20}, {kReportBoxFirst + 4, 20, 128, 300, 20},
    };
    RECT window = {}, desktop = {};
    std::vector<int> hiddenShown;
    std::vector<std::vector<int>> placed;
    std::vector<TextFit> fits;
    RunSelection({Act([&](HWND selection) {
        GetWindowRect(selection, &window);
        GetWindowRect(GetDesktopWindow(), &desktop);
        // The act just collects; the checks follow once the dialog is closed. Entries are added in
        // the order of places, so index i means the same control in both lists.
        for (const Place& p : places) {
            RECT r = {};
            GetWindowRect(GetDlgItem(selection, p.id), &r);
            POINT topLeft = {r.left, r.top};
            // GetWindowRect gives screen coordinates. The corner is converted to the dialog's
            // client area so that it does not depend on where the dialog was centred; width and
            // height need no conversion.
            ScreenToClient(selection, &topLeft);
            placed.push_back({p.id, (int)topLeft.x, (int)topLeft.y, (int)(r.right - r.left),
                              (int)(r.bottom - r.top)});
        }
        // A reserved box must exist and be hidden. An id is collected if either fails, so the
        // failure message lists exactly the offending boxes.
        for (int id = kReportBoxLastShown + 1; id <= kReportBoxLast; ++id) {
            if (GetDlgItem(selection, id) == nullptr ||
                IsWindowVisible(GetDlgItem(selection, id))) {
                hiddenShown.push_back(id);
            }
        }
        fits = ControlTextFits(selection);
        ClickControl(selection, kSelectionCancel);
    })});
    // Every text whole in its control (CTest runs this at the scales 1, 1.5 and 2 too).
    EXPECT_FALSE(fits.empty());
    EXPECT_EQ(Overflowing(fits), std::vector<std::string>{});
    EXPECT_EQ(window.right - window.left, 350);
    EXPECT_EQ(window.bottom - window.top, 307);
    // Centred on the desktop, whose rectangle starts at 0, so its right edge serves as the width:
    // on one 1024 wide the left edge is (1024 - 350) / 2 = 337.
    EXPECT_EQ(window.left, (desktop.right - 350) / 2);
    EXPECT_EQ(window.top, (desktop.bottom - 307) / 2);
    // With nothing collected this loop would check nothing; the test that fits is not empty fails
    // in that case, since the same act fills both.
    for (size_t i = 0; i < placed.size(); ++i) {
        const Place& p = places[i];
        EXPECT_EQ(placed[i], (std::vector<int>{p.id, p.x, p.y, p.width, p.height}));
    }
    EXPECT_EQ(hiddenShown, std::vector<int>{}) << "reserved boxes missing or shown";
}

TEST_F(ReportSelectionTest, StoredChoiceChecksItsBoxes)
{
    struct StoredCase {
        const char* stored; // null: never stored
        std::vector<UINT> checked;
    };
    // The digit at index k sets box k: in "01010000000000000000" the ones at index 1 and 3 check
    // the first and third box, giving 1, 0, 1, 0, 0.
    const StoredCase cases[] = {
        {"01010000000000000000", {1, 0, 1, 0, 0}},
        {"00001000000000000000", {0, 0, 0, 1, 0}},
        {"01111000000000000000", {1, 1, 1, 1, 0}},
        // A choice stored before the fifth report existed has "0" at its position.
        {"00000100000000000000", {0, 0, 0, 0, 1}},
        {"01111100000000000000", {1, 1, 1, 1, 1}},
        // Longer than a choice can be: read as nothing.
        {"0111100000000000000000000", {0, 0, 0, 0, 0}},
        {nullptr, {0, 0, 0, 0, 0}},
    };
    for (const StoredCase& c : cases) {
        SCOPED_TRACE(c.stored != nullptr ? c.stored : "nothing stored");
        // Each case starts without settings. Otherwise the choice planted by the case before would
        // still be there, and the last case, which plants none, would read it.
        std::filesystem::remove_all(dir_ + "/config");
        if (c.stored != nullptr) {
            StoreSelection(c.stored);
        }
        std::vector<UINT> checked;
        RunSelection({Act([&](HWND selection) {
            for (int box = kReportBoxFirst; box <= kReportBoxLastShown; ++box) {
                // A checked box reads as BST_CHECKED, which is 1, so the states compare directly
                // with the digits of the expected list.
                checked.push_back(IsDlgButtonChecked(selection, box));
            }
            ClickControl(selection, kSelectionCancel);
        })});
        EXPECT_EQ(checked, c.checked);
    }
}

TEST_F(ReportSelectionTest, ReportsPrintInTheirOrderWhateverTheClickOrder)
{
    UseResult(StoreCompleted(FewCriticalAnswers().c_str()));
    struct OrderCase {
        std::vector<int> clicked; // reports, in the order of the clicks
        std::vector<PageKind> runs;
    };
    // No case clicks in the order of printing, and each expects the reports in ascending number.
    // The person page leads every list although it has no box of its own.
    const OrderCase cases[] = {
        {{4, 2, 1}, {kPersonPage, kProfile, kScale, kFrequency}},
        {{3, 1}, {kPersonPage, kProfile, kCritical}},
        {{4, 3}, {kPersonPage, kCritical, kFrequency}},
        {{5, 1}, {kPersonPage, kProfile, kChange}},
    };
    int n = 0;
    for (const OrderCase& c : cases) {
        const std::string pdf = PdfPath(("order" + std::to_string(++n) + ".pdf").c_str());
        RunSelection({Act([&](HWND selection) {
            // The previous case's choice is stored and checked again when the dialog opens.
            // Without clearing it, the click on report 1 in the second case would switch that
            // report off.
            ClickControl(selection, kSelectNone);
            for (int k : c.clicked) {
                ClickControl(selection, kSelectNone + k);
            }
            ScriptPrintToPdf(pdf.c_str());
            ClickControl(selection, kSelectionOk);
            ClickControl(selection, kSelectionCancel);
        })});
        EXPECT_EQ(ReportRuns(PdfPageTexts(pdf)), c.runs) << pdf;
    }
}

// A printout leaves one access-log row, written once it is done: the user, the person,
// which reports, that they went to a PDF file, and that it succeeded.
TEST_F(ReportSelectionTest, APrintoutLeavesOneLogRow)
{
    const int id = StoreCompleted(FewCriticalAnswers().c_str());
    UseResult(id);
    DoSetAccessLogUser("leder");
    const std::string pdf = PdfPath("logged.pdf");
    RunSelection({Act([&](HWND selection) {
        ClickControl(selection, kSelectNone);
        // Report 3 is clicked before report 1, while the log is expected to say "reports 1,3": the
        // row follows the report numbers and not the clicks.
        ClickControl(selection, kSelectNone + 3);
        ClickControl(selection, kSelectNone + 1);
        ScriptPrintToPdf(pdf.c_str());
        ClickControl(selection, kSelectionOk);
        ClickControl(selection, kSelectionCancel);
    })});
    char user[201] = "", detail[401] = "";
    int32_t person = 0, rows = 0;
    SQLLEN userInd = 0, detailInd = 0, personInd = 0;
    const DbColumn columns[] = {{SQL_C_CHAR, user, sizeof user, &userInd},
                                {SQL_C_CHAR, detail, sizeof detail, &detailInd},
                                {SQL_C_SLONG, &person, 0, &personInd}};
    SQLHSTMT stmt = DoOpenQuery("SELECT USERID, DETAIL, PERSON_ID FROM ACCESSLOG WHERE ACTION = "
                                "'report-printed' AND SUCCEEDED = 1",
                                columns, 3);
    ASSERT_TRUE(stmt != SQL_NULL_HSTMT);
    // Every fetch writes into the same bound variables, so they end up holding the last row. The
    // count of one row below is what makes them the row of this printout.
    while (DoFetchRow(stmt) == SQL_SUCCESS) {
        ++rows;
    }
    DoFinishQuery(stmt);
    EXPECT_EQ(rows, 1);
    EXPECT_STREQ(user, "leder");
    EXPECT_STREQ(detail, "reports 1,3; pdf");
    EXPECT_EQ(person, id);
}

TEST_F(ReportSelectionTest, MarkAllPrintsThePersonPageAndAllFiveReports)
{
    UseResult(StoreCompleted(ManyCriticalAnswers().c_str()));
    const std::string pdf = PdfPath("all.pdf");
    RunSelection({Act([&](HWND selection) {
        ClickControl(selection, kSelectAll);
        ScriptPrintToPdf(pdf.c_str());
        ClickControl(selection, kSelectionOk);
        ClickControl(selection, kSelectionCancel);
    })});
    EXPECT_EQ(StoredSelection(), "01111100000000000000");
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    // The least that can come out: the person page, the profile, ten scales and the indices make
    // 13, then two pages of critical items and one each for frequencies and change make 17. The
    // ASSERT also protects the access to pages[12] below.
    ASSERT_GE(pages.size(), 17u);
    EXPECT_EQ(ReportRuns(pages), (std::vector<PageKind>{kPersonPage, kProfile, kScale, kCritical,
                                                        kFrequency, kChange}));
    // Each scale block on a page of its own, the three indices together after them.
    for (int k = 1; k <= 10; ++k) {
        // The colon belongs to the title, so that "Skala 1:" is not found on the page of scale 10.
        const std::string title = "Skala " + std::to_string(k) + ":";
        for (int page = 0; page < (int)pages.size(); ++page) {
            // Checks every page and not just the right one: scale 1 is on index 2, after the
            // person page and the profile, scale 10 on index 11, and neither title may appear
            // elsewhere.
            EXPECT_EQ(Contains(pages[page], title), page == 1 + k) << title << " page " << page;
        }
    }
    for (const char* index : {"GSI Global Severity Index", "PST Positive Symptom Total",
                              "PSDI Positive Symptom Distress Index"}) {
        EXPECT_TRUE(Contains(pages[12], index)) << index;
    }
    // The numbers run on over the pages that the reports broke themselves.
    for (int page = 1; page < (int)pages.size(); ++page) {
        // The person page is index 0 and has no number, so the index of each later page equals its
        // printed number. The line end keeps "Side 1" from matching "Side 10".
        EXPECT_TRUE(Contains(pages[page], "Side " + std::to_string(page) + "\n"))
            << "page " << page << ": " << pages[page];
    }
    EXPECT_FALSE(Contains(pages[0], "Side"));

    // Text stays text in embedded fonts; each image is embedded once, at its own size (the
    // person page's picture of flat colours is drawn as its colour areas, no image);
    // the document's own fields carry no patient data.
    for (const std::string& font : PdfFonts(pdf)) {
        EXPECT_TRUE(Contains(font, " yes ")) << "not embedded: " << font;
    }
    // Sets of PDF object numbers: an image that is drawn many times from one object counts once,
    // while a second embedded copy has its own number and raises the size to 2.
    std::set<int> logos, markers;
    for (const PdfImage& image : PdfImages(pdf)) {
        if (image.width == 799 && image.height == 598) {
            logos.insert(image.object);
        } else if (image.width == 6 && image.height == 6) {
            markers.insert(image.object);
        } else {
            // The two sizes above are the complete list of images allowed in the file, so any
            // other one fails here with its size.
            ADD_FAILURE() << "an image of " << image.width << " x " << image.height;
        }
    }
    EXPECT_EQ(logos.size(), 1u);
    EXPECT_EQ(markers.size(), 1u); // the profile's twelve markers
    EXPECT_EQ(PdfInfoField(pdf, "Title"), "");
    EXPECT_EQ(PdfInfoField(pdf, "Author"), "");
    // The three fields are joined so that one search for the person's first name covers them all.
    const std::string info =
        PdfInfoField(pdf, "Creator") + PdfInfoField(pdf, "Subject") + PdfInfoField(pdf, "Keywords");
    EXPECT_FALSE(Contains(info, "Åse")) << info;
    EXPECT_TRUE(Contains(PdfInfoField(pdf, "Page size"), "(A4)"));
}

TEST_F(ReportSelectionTest, CriticalItemsBreakOnlyBeforeAnItemBelowTheLimit)
{
    UseResult(StoreCompleted(ManyCriticalAnswers().c_str()));
    const std::string pdf = PdfPath("critical.pdf");
    RunSelection({Act([&](HWND selection) {
        ClickControl(selection, kSelectNone);
        ClickControl(selection, kSelectNone + 3);
        ScriptPrintToPdf(pdf.c_str());
        ClickControl(selection, kSelectionOk);
        ClickControl(selection, kSelectionCancel);
    })});
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    // The person page and at least two pages of critical items; with fewer there would be no page
    // break to examine.
    ASSERT_GE(pages.size(), 3u);
    std::set<int> items;
    // PdfWords counts pages from 1 while the vector counts from 0, hence page - 1 below. Page 1 is
    // the person page, page 2 the first with critical items, and the continuation heading is due
    // from page 3 on.
    for (int page = 2; page <= (int)pages.size(); ++page) {
        const bool continued = page > 2;
        EXPECT_EQ(Contains(pages[page - 1], "Påfallende testledd, fortsettelse"), continued)
            << "page " << page;
        double lastTop = 0;
        for (const PdfWord& w : PdfWords(pdf, page)) {
            const size_t dot = w.text.find('.');
            // Picks out the item numbers in the left column: a word such as "12." that starts with
            // a digit and has its first dot at the very end. A date such as "02.03.2001" drops out
            // because its first dot is not its last character. The cast keeps isdigit defined for
            // the bytes of UTF-8 letters.
            if (w.left > 60 && w.right < 105 && dot != std::string::npos && dot > 0 &&
                dot == w.text.size() - 1 && std::isdigit((unsigned char)w.text[0])) {
                // An item line starts at y 950 at the lowest.
                EXPECT_LE(w.top, 951.0) << w.text << " on page " << page;
                lastTop = std::max(lastTop, w.top);
                items.insert(std::atoi(w.text.c_str()));
            }
        }
        // The last page ends because the items do, so how far down it reaches says nothing about
        // the breaks.
        if (page < (int)pages.size()) {
            // The page ended only because the next item would have started below 950.
            EXPECT_GT(lastTop, 950.0 - 40) << "page " << page;
        }
    }
    // Numbers are gathered over all pages, so an item lost at a page break would leave 89.
    EXPECT_EQ(items.size(), 90u);
}

TEST_F(ReportSelectionTest, OkTwicePrintsTwiceAndKeepsTheLastChoice)
{
    UseResult(StoreCompleted(FewCriticalAnswers().c_str()));
    const std::string first = PdfPath("first.pdf");
    const std::string second = PdfPath("second.pdf");
    RunSelection({Act([&](HWND selection) {
        ClickControl(selection, kSelectNone);
        ClickControl(selection, kSelectNone + 3);
        ScriptPrintToPdf(first.c_str());
        ClickControl(selection, kSelectionOk);
        // The dialog stayed open with report 3 still checked, so this second click unchecks it,
        // and the next one leaves report 4 as the sole choice.
        ClickControl(selection, kSelectNone + 3);
        ClickControl(selection, kSelectNone + 4);
        ScriptPrintToPdf(second.c_str());
        ClickControl(selection, kSelectionOk);
        ClickControl(selection, kSelectionCancel);
    })});
    EXPECT_EQ(ScriptedPrints().size(), 2u);
    EXPECT_EQ(ReportRuns(PdfPageTexts(first)), (std::vector<PageKind>{kPersonPage, kCritical}));
    EXPECT_EQ(ReportRuns(PdfPageTexts(second)), (std::vector<PageKind>{kPersonPage, kFrequency}));
    EXPECT_EQ(StoredSelection(), "00001000000000000000");
}

TEST_F(ReportSelectionTest, UnwritableSettingsAreToldAndPrintingFollows)
{
    UseResult(StoreCompleted(FewCriticalAnswers().c_str()));
    struct StoreCase {
        const char* blocked; // made a file or a directory where the store needs the other
        bool directory;
        const char* text;
    };
    // In the first case a plain file stands where the settings directory belongs, so the store
    // fails at opening. In the second the directory is there but the settings file's name is taken
    // by a directory, so the store fails at writing.
    const StoreCase cases[] = {
        {"config/Brennik Zadov", false,
         "Fel vid open (error R1343). Kontakta programleverantören."},
        {"config/Brennik Zadov/TOLVANE.conf", true,
         "Fel vid write (error R1344). Kontakta programleverantören."},
    };
    int n = 0;
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.text);
        // Removes the obstacle of the case before; the two need different things at the same path.
        std::filesystem::remove_all(dir_ + "/config");
        const std::string blocked = dir_ + "/" + c.blocked;
        std::filesystem::create_directories(std::filesystem::path(blocked).parent_path());
        if (c.directory) {
            std::filesystem::create_directories(blocked);
        } else {
            std::ofstream(blocked) << "not a directory\n";
        }
        const std::string pdf = PdfPath(("store" + std::to_string(++n) + ".pdf").c_str());
        // The answer must be waiting before the OK click, since the message comes up while that
        // click is being handled.
        ScriptMessageBox(IDOK);
        RunSelection({Act([&](HWND selection) {
            // No clearing is needed here, because the settings were just removed and the dialog
            // opens with its boxes empty.
            ClickControl(selection, kSelectNone + 3);
            ScriptPrintToPdf(pdf.c_str());
            ClickControl(selection, kSelectionOk);
            ClickControl(selection, kSelectionCancel);
        })});
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{c.text});
        const MessageBoxRecord& box = ScriptedMessageBoxes().back();
        EXPECT_EQ(box.caption, "TOLVANE");
        EXPECT_EQ(MessageBoxButtons(box.type), MB_OK);
        // The person page and the critical items: the failed store is told but does not stop the
        // printout.
        EXPECT_EQ(PdfPageCount(pdf), 2);
    }
}

// A printout that fails part-way (here the printer stops taking pages at the critical
// items' second page) is told over the selection, keeps nothing of itself, and leaves
// the selection open for another try.
TEST_F(ReportSelectionTest, AFailedPrintoutIsToldAndTheSelectionStaysOpen)
{
    UseResult(StoreCompleted(ManyCriticalAnswers().c_str()));
    const std::string failed = PdfPath("failed.pdf");
    const std::string retried = PdfPath("retried.pdf");
    ScriptMessageBox(IDOK);
    bool openAfterFailure = false;
    RunSelection({Act([&](HWND selection) {
        ClickControl(selection, kSelectNone + 3);
        // Page 3 of the file is the second page of critical items, because the person page is the
        // first and the items begin on the second.
        ScriptPrintToPdfFailingPage(failed.c_str(), 3);
        ClickControl(selection, kSelectionOk);
        openAfterFailure = IsWindow(selection) && IsWindowVisible(selection);
        ScriptPrintToPdf(retried.c_str());
        // The retry clicks no box. It prints because the failed attempt left report 3 checked.
        ClickControl(selection, kSelectionOk);
        ClickControl(selection, kSelectionCancel);
    })});
    EXPECT_TRUE(openAfterFailure);
    // Exactly one message is expected, so the retry must have passed without one.
    EXPECT_EQ(TakeBoxes(),
              std::vector<std::string>{"Fel vid utskrift. Rapportene ble ikke skrevet ut."});
    EXPECT_EQ(ScriptedMessageBoxes().back().caption, "TOLVANE");
    EXPECT_FALSE(std::filesystem::exists(failed));
    EXPECT_GE(PdfPageCount(retried), 3);
}

// Cancelling a printout started from the selection: no message, and the session dialog
// stays disabled under the still-open modal selection, and is enabled when it closes.
TEST_F(ReportSelectionTest, CancelledPrintoutLeavesTheOwnerDisabledUnderTheSelection)
{
    UseResult(StoreCompleted(ManyCriticalAnswers().c_str()));
    const std::string pdf = PdfPath("cancelled.pdf");
    // All three start as TRUE, the opposite of what is expected, so an act that did not run would
    // make its check fail.
    BOOL before = TRUE, after = TRUE, underSelection = TRUE;
    RunSelection({{true,
                   [&](HWND selection) {
                       ClickControl(selection, kSelectNone + 3);
                       ScriptPrintToPdf(pdf.c_str());
                       ClickControl(selection, kSelectionOk);
                   }},
                  Act([&](HWND) {
                      ASSERT_NE(gPrint.abortDialog, nullptr);
                      before = IsWindowEnabled(owner_);
                      ClickControl(gPrint.abortDialog, kAbortCancel);
                      // Read straight after the click, to catch an abort dialog that enables the
                      // owner on its way out. The owner is also the owner of the selection, which
                      // is modal and still open.
                      after = IsWindowEnabled(owner_);
                  }),
                  Act([&](HWND selection) {
                      underSelection = IsWindowEnabled(owner_);
                      ClickControl(selection, kSelectionCancel);
                  })});
    EXPECT_FALSE(before);
    EXPECT_FALSE(after);
    EXPECT_FALSE(underSelection);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(PrintJobTest, PrintDialogIsAskedOnceAndItsCancelPrintsNothing)
{
    UseResult(StoreCompleted(FewCriticalAnswers().c_str()));
    // PrintReports is called without the dialog, so the choice goes straight into the state it
    // reads, together with its terminating zero.
    std::memcpy(gPrint.selection, "01111000000000000000", kSelectionChars + 1);
    ScriptPrintCancel();
    // Cancelling the print dialog gives 1, unlike a cancel during printing, which gives 0 in the
    // next test.
    EXPECT_EQ(PrintReports(), 1);
    // The cancelled dialog leaves a record too, which shows that it was asked exactly once and
    // with which flags.
    ASSERT_EQ(ScriptedPrints().size(), 1u);
    const PrintRecord& asked = ScriptedPrints()[0];
    EXPECT_EQ(asked.flags,
              PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE);
    EXPECT_EQ(asked.copies, 1);
    EXPECT_FALSE(asked.accepted);
    EXPECT_EQ(gPrint.printDialog.dc, nullptr);
}

TEST_F(PrintJobTest, CancelInTheAbortDialogEndsWithZeroAndLeavesNoFile)
{
    UseResult(StoreCompleted(ManyCriticalAnswers().c_str()));
    std::memcpy(gPrint.selection, "01111000000000000000", kSelectionChars + 1);
    const std::string pdf = PdfPath("cancelled.pdf");
    ScriptPrintToPdf(pdf.c_str());
    std::string shown;
    // The act runs while the first page is handed over, through the abort procedure.
    const int result = PlayActs([] { return PrintReports(); }, {Act([&](HWND) {
                                    ASSERT_NE(gPrint.abortDialog, nullptr);
                                    shown = WindowText(GetDlgItem(gPrint.abortDialog, kAbortText));
                                    ClickControl(gPrint.abortDialog, kAbortCancel);
                                })});
    // A printout broken off by the user is told apart from a refused print dialog by this 0.
    EXPECT_EQ(result, 0);
    EXPECT_EQ(shown, "TOLVANE Utskrift");
    // The flag outlives the printout while the abort dialog's handle is reset, so the flag can
    // still be read afterwards.
    EXPECT_TRUE(gPrint.abortFlag);
    EXPECT_EQ(gPrint.abortDialog, nullptr);
    EXPECT_FALSE(std::filesystem::exists(pdf));
    // The printout that did not happen is logged as failed, never as done.
    int32_t failed = -1;
    const DbColumn column = {SQL_C_SLONG, &failed, 0, nullptr};
    SQLHSTMT stmt =
        DoOpenQuery("SELECT SUCCEEDED FROM ACCESSLOG WHERE ACTION = 'report-printed'", &column, 1);
    ASSERT_TRUE(stmt != SQL_NULL_HSTMT);
    // The first fetch must find a row and the second must not. Since failed starts at -1, the 0
    // can only have come from the row.
    EXPECT_EQ(DoFetchRow(stmt), SQL_SUCCESS);
    EXPECT_EQ(failed, 0);
    EXPECT_EQ(DoFetchRow(stmt), SQL_NO_DATA) << "one row";
    DoFinishQuery(stmt);
}

TEST_F(ReportSelectionTest, AdminPrintsTheSamePagesWithoutADisplay)
{
    const int id = StoreCompleted(ManyCriticalAnswers().c_str());
    UseResult(id);
    const std::string viewed = PdfPath("viewed.pdf");
    RunSelection({Act([&](HWND selection) {
        ClickControl(selection, kSelectAll);
        ScriptPrintToPdf(viewed.c_str());
        ClickControl(selection, kSelectionOk);
        ClickControl(selection, kSelectionCancel);
    })});
    const std::string archived = PdfPath("archived.pdf");
    std::string out, err;
    // The digits after --reports are report numbers, so "12345" matches what kSelectAll chose in
    // the dialog.
    ASSERT_EQ(RunAdmin({"print", "--db", dir_, std::to_string(id), "--pdf", archived, "--reports",
                        "12345"},
                       "", &out, &err),
              0)
        << err;
    EXPECT_EQ(err, "");
    // Compares the texts page by page, so the number of pages, their order and their numbering
    // must agree as well.
    EXPECT_EQ(PdfPageTexts(archived), PdfPageTexts(viewed));
    struct stat st = {};
    ASSERT_EQ(stat(archived.c_str(), &st), 0);
    // Readable and writable for the owner alone, because the file holds a patient's results.
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    // Only the critical items.
    const std::string critical = PdfPath("critical.pdf");
    ASSERT_EQ(
        RunAdmin({"print", "--db", dir_, std::to_string(id), "--pdf", critical, "--reports", "3"},
                 "", &out, &err),
        0)
        << err;
    EXPECT_EQ(ReportRuns(PdfPageTexts(critical)), (std::vector<PageKind>{kPersonPage, kCritical}));
}

TEST_F(PrintJobTest, AdminRefusesAPersonWithoutACompletedResult)
{
    const int stopped = StoreCompleted(FewCriticalAnswers().c_str());
    char sql[128];
    // Changing MODE turns a stored, completed result into one that the print command must refuse,
    // while the person still exists.
    std::snprintf(sql, sizeof sql, "UPDATE PASECDATA SET MODE = 1 WHERE PERSONALDATA_ID = %d",
                  stopped);
    ASSERT_TRUE(DoRunChange(sql, nullptr, 0));
    struct RefusedCase {
        int id;
        const char* said;
    };
    // One id has no person behind it and the other has a person without a completed result, so the
    // two refusals must be worded differently and each must name the id.
    const RefusedCase cases[] = {{stopped + 100, "no person"}, {stopped, "not completed"}};
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.said);
        const std::string pdf = PdfPath("refused.pdf");
        std::string out, err;
        EXPECT_EQ(
            RunAdmin({"print", "--db", dir_, std::to_string(c.id), "--pdf", pdf}, "", &out, &err),
            1);
        EXPECT_TRUE(Contains(err, c.said)) << err;
        EXPECT_TRUE(Contains(err, std::to_string(c.id))) << err;
        EXPECT_EQ(out, "");
        EXPECT_FALSE(std::filesystem::exists(pdf));
        // Nothing half-written beside it either.
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            EXPECT_FALSE(Contains(entry.path().filename().string(), "refused")) << entry.path();
        }
    }
}

// tolvane-admin prints the change over time with the numbers its history command gives:
// each session's row holds the twelve T-scores of that session's line.
TEST_F(PrintJobTest, AdminPrintsTheChangeOverTimeWithTheHistorysNumbers)
{
    const int first = StoreCompleted(FewCriticalAnswers().c_str());
    const int latest = StoreCompleted(ManyCriticalAnswers().c_str());
    // The two results belong to the same person. Distinct dates fix their order and give each row
    // of the printed table a text by which it can be found.
    const std::pair<int, const char*> dates[] = {{first, "2001-03-02"}, {latest, "2002-04-03"}};
    for (const auto& d : dates) {
        char sql[128];
        std::snprintf(sql, sizeof sql,
                      "UPDATE PASECDATA SET TESTDATE = '%s' WHERE PERSONALDATA_ID = %d", d.second,
                      d.first);
        ASSERT_TRUE(DoRunChange(sql, nullptr, 0));
    }
    std::string out, err;
    ASSERT_EQ(RunAdmin({"history", "--db", dir_, person_.SZID}, "", &out, &err), 0) << err;
    std::vector<std::vector<std::string>> rows;
    std::stringstream lines(out);
    std::string line;
    std::getline(lines, line); // the header
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::stringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t')) {
            fields.push_back(cell);
        }
        // The T-scores are the fields at index 3 to 14, twelve in all; what stands before and
        // after them in the line is dropped.
        rows.push_back(std::vector<std::string>(fields.begin() + 3, fields.begin() + 15));
    }
    ASSERT_EQ(rows.size(), 2u) << out;

    const std::string pdf = PdfPath("change.pdf");
    // The id is that of the latest session, yet the page has to show both, since the report covers
    // the person's sessions over time.
    ASSERT_EQ(
        RunAdmin({"print", "--db", dir_, std::to_string(latest), "--pdf", pdf, "--reports", "5"},
                 "", &out, &err),
        0)
        << err;
    const std::vector<std::string> pages = PdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(Contains(pages[1], "Endring over tid")) << pages[1];
    EXPECT_TRUE(Contains(pages[1], "Antall testinger: 2")) << pages[1];
    const std::vector<PdfWord> words = PdfWords(pdf, 2);
    const char* shown[] = {"02.03.2001", "03.04.2002"};
    for (size_t n = 0; n < 2; ++n) {
        SCOPED_TRACE(shown[n]);
        // The date in the table's first column, then the T-scores on its line.
        const PdfWord* date = nullptr;
        for (const PdfWord& w : words) {
            // The same date can stand elsewhere on the page. Of those that start left of 100 the
            // lowest is taken, since top grows downwards, and that one is the table's.
            if (w.text == shown[n] && w.left < 100 && (date == nullptr || w.top > date->top)) {
                date = &w;
            }
        }
        ASSERT_NE(date, nullptr);
        std::vector<std::pair<double, std::string>> onLine;
        for (const PdfWord& w : words) {
            // Words whose tops differ by less than 3 are on the same line, and the limit of 240
            // leaves out the columns before the scores.
            if (std::abs(w.top - date->top) < 3 && w.left > 240) {
                onLine.push_back({w.left, w.text});
            }
        }
        // Words need not come in reading order. Sorting the pairs by their left edge puts the
        // scores in column order, as the history line has them.
        std::sort(onLine.begin(), onLine.end());
        std::vector<std::string> tScores;
        for (const auto& w : onLine) {
            tScores.push_back(w.second);
        }
        // Compared as text, so the printed scores must be written exactly as the history writes
        // them, with the older session first in both.
        EXPECT_EQ(tScores, rows[n]);
    }
}

} // namespace
