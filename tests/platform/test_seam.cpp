// The seam: scripted answers and records, the save-as name rules, the real message
// box's buttons, and programs started without a shell.
#include "platform/gdi.h"
#include "platform/seam.h"
#include "platform/seam_internal.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace
{

// Runs each test inside a script and ends it afterwards, so no test can show a dialog.
class Scripted : public testing::Test
{
  protected:
    void SetUp() override
    {
        SeamScriptBegin();
    }
    void TearDown() override
    {
        SeamScriptEnd();
    }
};

// Makes a recognisable handle value that belongs to no window. The tests only compare it with what
// the records hold.
HWND FakeOwner(uintptr_t n)
{
    return reinterpret_cast<HWND>(n);
}

// A handle value that no call may keep: PrintDlg must clear it.
HDC FakeDC()
{
    return reinterpret_cast<HDC>(1);
}

} // namespace

// ---- Message boxes -----------------------------------------------------------

TEST_F(Scripted, MessageBoxReturnsItsAnswerAndRecordsWhatWasAsked)
{
    // The scripted column is the answer queued for the box and expected is what the caller gets.
    // The buttons, icon and defaultButton columns are what the helper functions must read out of
    // the combined type bits, with default buttons counted from 1.
    const struct {
        UINT type;
        int scripted;
        int expected;
        bool isScripted;
        UINT buttons;
        UINT icon;
        int defaultButton;
    } cases[] = {
        {MB_OK, IDOK, IDOK, true, MB_OK, 0, 1},
        {MB_OK | MB_ICONWARNING, IDOK, IDOK, true, MB_OK, MB_ICONWARNING, 1},
        {MB_OKCANCEL | MB_ICONQUESTION, IDCANCEL, IDCANCEL, true, MB_OKCANCEL, MB_ICONQUESTION, 1},
        {MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, IDYES, IDYES, true, MB_YESNO, MB_ICONQUESTION,
         2},
        {MB_YESNO | MB_TOPMOST, IDNO, IDNO, true, MB_YESNO, 0, 1},
        {MB_OK | MB_ICONINFORMATION, IDOK, IDOK, true, MB_OK, MB_ICONINFORMATION, 1},
        // An answer the box has no button for is a fault of the test: the escape answer.
        {MB_YESNO, IDOK, IDNO, false, MB_YESNO, 0, 1},
        {MB_OK | MB_ICONERROR, IDCANCEL, IDOK, false, MB_OK, MB_ICONERROR, 1},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i);
        // One answer is queued just before each call. In the last two rows the answer does not fit
        // the buttons, so the call must return the escape answer and count as unscripted.
        ScriptMessageBox(c.scripted);
        const std::string text = "Tekst " + std::to_string(i) + ": Bjørn Ærø Åse";
        // Owner and text carry the row number, so a record left over from an earlier row cannot
        // pass the checks below.
        EXPECT_EQ(c.expected, MessageBox(FakeOwner(0x100 + i), text.c_str(), "TOLVANE", c.type));
        // Fetched again in each row, because adding a record may move the ones already stored.
        const MessageBoxRecord& r = ScriptedMessageBoxes().back();
        EXPECT_EQ(FakeOwner(0x100 + i), r.owner);
        EXPECT_EQ(text, r.text);
        EXPECT_EQ("TOLVANE", r.caption);
        EXPECT_EQ(c.type, r.type);
        EXPECT_EQ(c.buttons, MessageBoxButtons(r.type));
        EXPECT_EQ(c.icon, MessageBoxIcon(r.type));
        EXPECT_EQ(c.defaultButton, MessageBoxDefaultButton(r.type));
        EXPECT_EQ(c.isScripted, r.scripted);
        EXPECT_EQ(c.expected, r.answer);
        ++i;
    }
    // Each of the eight rows leaves a record, also the two whose answer was rejected. Only those
    // two appear among the unscripted calls.
    EXPECT_EQ(8u, ScriptedMessageBoxes().size());
    EXPECT_EQ(2u, UnscriptedCalls().size());
}

TEST_F(Scripted, UnscriptedCallsAnswerCancelledAtOnceAndAreRecorded)
{
    // The time limit further down catches a call that waits for a person instead of answering at
    // once.
    QElapsedTimer timer;
    timer.start();
    // With nothing queued, the answer is the one Escape would give: Cancel for OK/Cancel and No
    // for Yes/No.
    EXPECT_EQ(IDCANCEL, MessageBox(nullptr, "a", "TOLVANE", MB_OKCANCEL));
    EXPECT_EQ(IDNO, MessageBox(nullptr, "b", "TOLVANE", MB_YESNO));
    char file[64] = "name.txt";
    OPENFILENAME ofn = {nullptr, nullptr, file, sizeof file, nullptr, "T", nullptr, 0};
    EXPECT_EQ(FALSE, GetSaveFileName(&ofn));
    // A cancelled dialog must leave the caller's name as it was.
    EXPECT_STREQ("name.txt", file);
    PRINTDLG pd = {nullptr, PD_RETURNDC, 0, 0, 0, 0, 1, nullptr};
    EXPECT_EQ(FALSE, PrintDlg(&pd));
    EXPECT_EQ(nullptr, pd.dc);
    const char* args[] = {"x"};
    EXPECT_EQ(FALSE, StartProgram("editor", args, 1));
    EXPECT_LT(timer.elapsed(), 2000);
    // Two message boxes, one save-as, one print dialog and one program start make five.
    EXPECT_EQ(5u, UnscriptedCalls().size());
    EXPECT_FALSE(ScriptedStarts().back().scripted);
}

TEST_F(Scripted, LeftoverAnswersAreCountedAtTheEnd)
{
    ScriptMessageBox(IDOK);
    ScriptSaveAsCancel();
    ScriptStartProgram(true);
    EXPECT_EQ(IDOK, MessageBox(nullptr, "x", "TOLVANE", MB_OK));
    // Three answers were queued and the message box used one, so two are left. The count covers
    // all kinds of answer together.
    EXPECT_EQ(2, SeamScriptEnd());
    // TearDown ends the script once more, so a new one is opened here to keep begin and end in
    // pairs.
    SeamScriptBegin();
}

TEST_F(Scripted, BeepsSoundOnlyWhileTheWarningBeepIsOn)
{
    // The switch is a setting that outlasts a single call. The test therefore turns it off itself
    // and leaves it on when it ends.
    SystemParametersInfo(SPI_SETBEEP, FALSE, nullptr, 0);
    MessageBeep(MB_BEEP_SIMPLE);
    EXPECT_EQ(0, ScriptedBeepCount());
    SystemParametersInfo(SPI_SETBEEP, TRUE, nullptr, 0);
    MessageBeep(MB_BEEP_SIMPLE);
    MessageBeep(MB_ICONWARNING);
    // The two beeps after switching on are counted. The silent one before them must not be added
    // later.
    EXPECT_EQ(2, ScriptedBeepCount());
}

// The real box, built but not run: Norwegian buttons in order, default and escape.
TEST(RealMessageBox, NorwegianButtonsDefaultAndEscape)
{
    const struct {
        UINT type;
        std::vector<std::string> buttons;
        std::string defaultButton;
        std::string escapeButton;
        QMessageBox::Icon icon;
    } cases[] = {
        {MB_OK | MB_ICONWARNING, {"OK"}, "OK", "OK", QMessageBox::Warning},
        {MB_OKCANCEL | MB_ICONQUESTION, {"OK", "Avbryt"}, "OK", "Avbryt", QMessageBox::Question},
        {MB_YESNO | MB_DEFBUTTON2, {"Ja", "Nei"}, "Nei", "Nei", QMessageBox::NoIcon},
        {MB_OK | MB_ICONERROR, {"OK"}, "OK", "OK", QMessageBox::Critical},
        {MB_OK | MB_ICONINFORMATION, {"OK"}, "OK", "OK", QMessageBox::Information},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        // The text holds an ampersand and tags to show that it is displayed literally, neither as
        // a shortcut mark nor as rich text.
        QMessageBox* box =
            BuildMessageBox(nullptr, "Tekst & <b>ikke</b> formatert", "Error", c.type);
        EXPECT_EQ(QString("Error"), box->windowTitle());
        EXPECT_EQ(QString("Tekst & <b>ikke</b> formatert"), box->text());
        EXPECT_EQ(Qt::PlainText, box->textFormat());
        EXPECT_EQ(c.icon, box->icon());
        std::vector<std::string> texts;
        for (QAbstractButton* b : box->buttons()) {
            texts.push_back(b->text().toStdString());
        }
        // Both lists are sorted, so the comparison covers which buttons exist, duplicates
        // included, whatever order the box lists them in.
        std::sort(texts.begin(), texts.end());
        std::vector<std::string> expected = c.buttons;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(expected, texts);
        // Stops the test here when there is no default button, because the next line dereferences
        // the pointer.
        ASSERT_NE(nullptr, box->defaultButton());
        EXPECT_EQ(c.defaultButton, box->defaultButton()->text().toStdString());
        ASSERT_NE(nullptr, box->escapeButton());
        EXPECT_EQ(c.escapeButton, box->escapeButton()->text().toStdString());
        // Nothing clicked yet: the escape answer.
        EXPECT_EQ(MessageBoxEscapeAnswer(c.type), MessageBoxResult(box, c.type));
        // The box has no parent that would delete it, so the test does.
        delete box;
    }
    // Each button answers with its own id.
    QMessageBox* box = BuildMessageBox(nullptr, "t", "c", MB_YESNO);
    // The buttons are found by their label. A click in code is enough to make one the clicked
    // button, so the box need not be shown.
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == "Ja") {
            b->click();
        }
    }
    EXPECT_EQ(IDYES, MessageBoxResult(box, MB_YESNO));
    delete box;
    box = BuildMessageBox(nullptr, "t", "c", MB_OKCANCEL | MB_TOPMOST);
    EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
    for (QAbstractButton* b : box->buttons()) {
        if (b->text() == "Avbryt") {
            b->click();
        }
    }
    // The result depends on the button bits alone, so the type can be passed here without the
    // topmost flag.
    EXPECT_EQ(IDCANCEL, MessageBoxResult(box, MB_OKCANCEL));
    delete box;
}

// The box is modal over the owner's top-level widget; a null or destroyed owner gives
// a box without parent.
TEST(RealMessageBox, OwnedByTheOwnersWindow)
{
    WNDCLASS wc = {};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "SeamOwner";
    ASSERT_NE(0, RegisterClass(&wc));
    HWND top = CreateWindow("SeamOwner", "Owner", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr,
                            nullptr, nullptr);
    // For a child window the menu argument carries the child's id, here 5.
    HWND child = CreateWindow("SeamOwner", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 20, top, (HMENU)5,
                              nullptr, nullptr);
    ASSERT_NE(nullptr, top);
    ASSERT_NE(nullptr, child);
    // Fetched while the window is alive; after DestroyWindow the handle no longer leads to a
    // widget.
    QWidget* topWidget = LiveWindow(top)->widget;
    // The child row expects the top-level widget as parent, not the child's own, so the whole
    // window is blocked by the box.
    const struct {
        HWND owner;
        QWidget* parent;
    } cases[] = {{top, topWidget}, {child, topWidget}, {nullptr, nullptr}};
    for (const auto& c : cases) {
        QMessageBox* box = BuildMessageBox(c.owner, "t", "c", MB_OK);
        EXPECT_EQ(c.parent, box->parentWidget());
        // Deleted before the owner is destroyed. A parent widget deletes its children, so a box
        // still alive then would be deleted twice.
        delete box;
    }
    DestroyWindow(top);
    // The handle is stale on purpose. It must be recognised as dead and treated like a null owner.
    QMessageBox* box = BuildMessageBox(top, "t", "c", MB_OK);
    EXPECT_EQ(nullptr, box->parentWidget());
    delete box;
}

// ---- Save-as dialog ----------------------------------------------------------

TEST_F(Scripted, SaveAsRecordsTheRequestAndCompletesTheChosenName)
{
    QTemporaryDir dir;
    const std::string base = dir.path().toStdString();
    QDir().mkdir(dir.path() + "/sub");
    QFile existing(dir.path() + "/old.mdb");
    // An empty file is enough: its existence alone brings up the overwrite question.
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const DWORD flags =
        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_LONGNAMES;
    // A name without an extension gets the default one, so "sub/../sub/x" becomes "sub/x.txt" once
    // the path is tidied, while "data.csv" keeps its own. Only the existing "old.mdb" leads to a
    // prompt, and refusing it fails the call. "nosuch/x.txt" fails without a prompt because its
    // folder is missing.
    const struct {
        const char* typed; // null: the person cancels
        bool confirm;
        BOOL result;
        std::string path; // returned path, relative to the folder; empty: unchanged
        bool prompted;
    } cases[] = {
        {"_Export_TOLVANE", true, TRUE, "_Export_TOLVANE.txt", false},
        {"data.csv", true, TRUE, "data.csv", false},
        {"sub/../sub/x", true, TRUE, "sub/x.txt", false},
        {"old.mdb", true, TRUE, "old.mdb", true},
        {"old.mdb", false, FALSE, "", true},
        {"nosuch/x.txt", true, FALSE, "", false},
        {nullptr, true, FALSE, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed != nullptr ? c.typed : "cancel");
        if (c.typed != nullptr) {
            // The second argument answers the overwrite question. It has no effect in rows where
            // no such question comes up.
            ScriptSaveAs(c.typed, c.confirm);
        } else {
            ScriptSaveAsCancel();
        }
        // Set afresh for each row, since an accepted name overwrites the buffer.
        char file[260] = "_Export_TOLVANE";
        // The filter is a list of NUL-ended strings closed by an empty one, so it must be read
        // past its first NUL. The record is expected to hold it split into two strings.
        OPENFILENAME ofn = {FakeOwner(7), "Alla filer (*.*)\0*.*\0\0", file,  sizeof file,
                            base.c_str(), "TOLVANE  Spare tekstfil",   "txt", flags};
        EXPECT_EQ(c.result, GetSaveFileName(&ofn));
        // An empty path in the table stands for a failed call, after which the buffer must still
        // hold the initial name.
        EXPECT_EQ(c.path.empty() ? std::string("_Export_TOLVANE") : base + "/" + c.path,
                  std::string(file));
        const SaveAsRecord& r = ScriptedSaveAs().back();
        EXPECT_EQ(FakeOwner(7), r.owner);
        EXPECT_EQ(std::vector<std::string>({"Alla filer (*.*)", "*.*"}), r.filter);
        EXPECT_EQ("_Export_TOLVANE", r.initialName);
        EXPECT_EQ(base, r.initialDir);
        EXPECT_EQ("TOLVANE  Spare tekstfil", r.title);
        EXPECT_EQ("txt", r.defaultExt);
        EXPECT_EQ(flags, r.flags);
        EXPECT_EQ(c.prompted, r.overwritePrompted);
        EXPECT_EQ(c.result == TRUE, r.accepted);
        EXPECT_TRUE(r.scripted);
    }
    // Every row queued its own answer, a cancel included, so nothing may be listed as unscripted.
    EXPECT_TRUE(UnscriptedCalls().empty());
}

TEST_F(Scripted, SaveAsPathThatDoesNotFitIsRefusedAndTheBufferKept)
{
    // The path has 32 characters and needs 33 bytes with its NUL, but the buffer below has 16.
    ScriptSaveAs("/tmp/a-rather-long-file-name.txt");
    char file[16] = "start";
    OPENFILENAME ofn = {nullptr, nullptr, file, sizeof file, "/tmp", "T", "txt", 0};
    EXPECT_EQ(FALSE, GetSaveFileName(&ofn));
    // The name must not be cut to fit, since a shortened path would name another file.
    EXPECT_STREQ("start", file);
}

// ---- Print dialog ------------------------------------------------------------

TEST_F(Scripted, PrintDialogRecordsTheRequestAndReturnsAPrinterDC)
{
    QTemporaryDir dir;
    const std::string pdf = dir.path().toStdString() + "/out.pdf";
    const DWORD flags =
        PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION | PD_USEDEVMODECOPIESANDCOLLATE;
    // Answers are used in the order they were queued: the first PrintDlg is cancelled and the
    // second prints to the file.
    ScriptPrintCancel();
    ScriptPrintToPdf(pdf.c_str());
    // The cancelled call starts with a stale handle in the DC field, so finding null afterwards
    // proves that the call cleared it.
    PRINTDLG pd = {FakeOwner(9), flags, 0, 0, 0, 0, 1, FakeDC()};
    EXPECT_EQ(FALSE, PrintDlg(&pd));
    EXPECT_EQ(nullptr, pd.dc);
    pd = {FakeOwner(9), flags, 0, 0, 0, 0, 1, nullptr};
    ASSERT_EQ(TRUE, PrintDlg(&pd));
    ASSERT_NE(nullptr, pd.dc);
    // Stops here on a wrong count, because the records are read by index below.
    ASSERT_EQ(2u, ScriptedPrints().size());
    for (const PrintRecord& r : ScriptedPrints()) {
        EXPECT_EQ(FakeOwner(9), r.owner);
        EXPECT_EQ(flags, r.flags);
        EXPECT_EQ(1, r.copies);
        EXPECT_TRUE(r.scripted);
    }
    EXPECT_FALSE(ScriptedPrints()[0].accepted);
    EXPECT_TRUE(ScriptedPrints()[1].accepted);
    // The caller owns the returned DC. It is deleted while the temporary folder holding the PDF
    // still exists.
    EXPECT_EQ(TRUE, DeleteDC(pd.dc));
}

// ---- Starting programs -------------------------------------------------------

// The job prints every page it draws, so the real dialog offers no page range (nor a
// current page or a selection), and a range chosen anyway does not reach the printer.
TEST(RealPrintDialog, WithoutPageNumbersNoRangeIsOfferedOrKept)
{
    PRINTDLG request = {};
    request.flags = PD_RETURNDC | PD_NOPAGENUMS | PD_NOSELECTION;
    // Created apart from the dialog and used again after the dialog is deleted.
    QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    QPrintDialog* dialog = BuildPrintDialog(&request, printer);
    dialog->show();
    // The range choices sit in the options part that the dialog opens on request.
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->text().contains("Options")) {
            b->click();
        }
    }
    // Lets the opened options part take effect before the radio buttons are looked at.
    QCoreApplication::processEvents();
    std::vector<std::string> offered;
    for (QRadioButton* r : dialog->findChildren<QRadioButton*>()) {
        // Both questions are asked relative to the dialog, so the state of anything outside it
        // does not matter. A choice that is hidden or greyed out does not count as offered.
        const bool choosable = r->isVisibleTo(dialog) && r->isEnabledTo(dialog);
        // These three labels belong to other print options, not to the choice of pages.
        if (choosable && r->text() != "Color" && r->text() != "Grayscale" && r->text() != "Off") {
            offered.push_back(r->text().toStdString());
        }
    }
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // element.
    EXPECT_TRUE(offered.empty()) << offered.front();
    delete dialog;

    // Sets pages 2 to 3 directly on the printer, as if a range had been chosen after all.
    // FinishPrintDialog must put it back to all pages, where fromPage is 0.
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(2, 3);
    ASSERT_TRUE(FinishPrintDialog(&request, printer));
    ASSERT_NE(nullptr, request.dc);
    EXPECT_EQ(QPrinter::AllPages, printer->printRange());
    EXPECT_EQ(0, printer->fromPage());
    DeleteDC(request.dc);
}

TEST_F(Scripted, ProgramStartIsRecordedWithItsArguments)
{
    ScriptStartProgram(true);
    ScriptStartProgram(false);
    // The strings contain a space, a semicolon and a command substitution. Each must come back as
    // one unchanged argument, neither split nor quoted.
    const char* args[] = {"/tmp/a file; rm -rf x", "$(id)"};
    EXPECT_EQ(TRUE, StartProgram("editor", args, 2));
    // The count is 1 here, so only the first argument may be recorded although the array holds
    // two. The failed start is recorded as well.
    EXPECT_EQ(FALSE, StartProgram("editor", args, 1));
    ASSERT_EQ(2u, ScriptedStarts().size());
    EXPECT_EQ("editor", ScriptedStarts()[0].program);
    EXPECT_EQ(std::vector<std::string>({"/tmp/a file; rm -rf x", "$(id)"}),
              ScriptedStarts()[0].args);
    EXPECT_EQ(std::vector<std::string>({"/tmp/a file; rm -rf x"}), ScriptedStarts()[1].args);
}

// Really started: the arguments reach the program as they are, no shell reads them.
TEST(RealProgramStart, ArgumentsPassUntouchedAndAMissingProgramFails)
{
    QTemporaryDir dir;
    // If a shell read this name, it would split it at the space and run the other commands,
    // leaving other files than the one expected.
    const std::string name = dir.path().toStdString() + "/a b;touch c $(touch d)";
    const char* args[] = {name.c_str()};
    ASSERT_EQ(TRUE, StartProgram("touch", args, 1));
    QElapsedTimer timer;
    timer.start();
    // StartProgram does not wait for the program to finish, so the file is polled for. The limit
    // of five seconds keeps a failure from hanging the test.
    while (!QFile::exists(QString::fromStdString(name)) && timer.elapsed() < 5000) {
        QThread::msleep(10);
    }
    EXPECT_TRUE(QFile::exists(QString::fromStdString(name)));
    // The folder must hold exactly this one file, which also rules out extra files made from parts
    // of the name.
    EXPECT_EQ(QStringList({"a b;touch c $(touch d)"}), QDir(dir.path()).entryList(QDir::Files));
    // A program that does not exist must be reported by the call itself, not only later by the
    // process that was started.
    EXPECT_EQ(FALSE, StartProgram("/nonexistent/program", args, 1));
}
