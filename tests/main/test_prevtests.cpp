// The previous-tests list: its rows and order, column clicks, the remembered row, show
// result through the module, and delete with its question, messages and transaction.
#include "main_fixture.h"
#include "tests/common/fault_sweep.h"

#include <QApplication>

#include <algorithm>
#include <QHeaderView>
#include <QTest>
#include <QTreeView>

#include "database/fault.h"
#include "main/program.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/seam_script.h"
#include "platform/window.h"

class ListTest : public ProgramTest
{
  protected:
    HWND List()
    {
        return GetDlgItem(gProgram.mainWindow, 1000);
    }
    QTreeView* Tree()
    {
        return qobject_cast<QTreeView*>(QApplication::focusWidget());
    }
    std::string Cell(int row, int column)
    {
        char text[512] = "";
        LVITEM item = {LVIF_TEXT, row, column, 0, 0, text, (int)sizeof text, 0};
        SendMessage(List(), LVM_GETITEMTEXT, (WPARAM)row, (LPARAM)&item);
        return text;
    }
    std::vector<std::string> Column(int column)
    {
        std::vector<std::string> out;
        for (int i = 0; i < ListView_GetItemCount(List()); ++i) {
            out.push_back(Cell(i, column));
        }
        return out;
    }
    int SelectedRow()
    {
        return ListView_GetNextItem(List(), -1, LVNI_SELECTED);
    }
    // Clicks row `row` as a person would.
    void Select(int row)
    {
        QTreeView* tree = Tree();
        ASSERT_NE(tree, nullptr);
        QModelIndex item = tree->model()->index(row, 0);
        ASSERT_TRUE(item.isValid());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(),
                          tree->visualRect(item).center());
        Pump();
        ASSERT_EQ(SelectedRow(), row);
    }
    // Clicks the header of `column` as a person would.
    void ClickHeader(int column)
    {
        QTreeView* tree = Tree();
        ASSERT_NE(tree, nullptr);
        QHeaderView* header = tree->header();
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, Qt::KeyboardModifiers(),
            QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        Pump();
    }
    void Open()
    {
        Command(kCmdPreviousTests);
        ASSERT_EQ(gProgram.screenState, kScreenList);
    }
    void Reopen()
    {
        Command(kButtonQuit);
        Open();
    }
};

TEST_F(ListTest, EmptyTableGivesAnEmptyListAndString14OnShowAndDelete)
{
    ASSERT_TRUE(Start());
    Open();
    EXPECT_EQ(ListView_GetItemCount(List()), 0);
    RECT r;
    GetWindowRect(List(), &r);
    EXPECT_EQ(r.right - r.left, 780);
    EXPECT_EQ(r.bottom - r.top, 370);
    for (int id : {kButtonMain, kCmdShowResult, kButtonDelete, kCmdDelete}) {
        ScriptMessageBox(IDOK);
        Command(id);
        const std::vector<MessageBoxRecord>& shown = ScriptedMessageBoxes();
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().text, ProgramString(14)) << id;
        EXPECT_EQ(shown.back().owner, gProgram.mainWindow);
    }
    EXPECT_TRUE(calls_.empty());
}

TEST_F(ListTest, RowsInTheListOrderAndColumnClicksResort)
{
    ASSERT_TRUE(Start());
    AddPerson(1, "Berit", 2, 7, true, "2024-03-05");
    AddPerson(2, "Anne", 1, 55, true, "2023-11-20");
    AddPerson(3, "Carl", 1, 30, true, "2024-01-02");
    Exec("INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, OTHER, "
         "PASECDATA_COUNT, EXTRA2) VALUES (4, 'Dora', NULL, 0, 61, NULL, '2022-06-30', NULL, 0, "
         "1)");
    Open();
    // Start-up order: ID, descending; the first row is selected.
    EXPECT_EQ(Column(0), (std::vector<std::string>{"Dora", "Carl", "Anne", "Berit"}));
    EXPECT_EQ(SelectedRow(), 0);
    const std::vector<std::string> berit = {"Berit", "S1",    "2024-03-05", "Kvinne",
                                            "7",     "Leder", "x"};
    const std::vector<std::string> dora = {"Dora", "", "2022-06-30", "", "61", "", ""};
    for (int c = 0; c < 7; ++c) {
        EXPECT_EQ(Cell(3, c), berit[c]) << c;
        EXPECT_EQ(Cell(0, c), dora[c]) << c;
    }
    EXPECT_EQ(Cell(1, 3), "Mann");
    struct Click {
        int column;
        std::vector<std::string> names;
    };
    const Click clicks[] = {
        {0, {"Anne", "Berit", "Carl", "Dora"}}, // the first click sorts ascending
        {0, {"Dora", "Carl", "Berit", "Anne"}}, // the same column again: descending
        {4, {"Berit", "Carl", "Anne", "Dora"}}, // another column: the flag flips again
        {2, {"Berit", "Carl", "Anne", "Dora"}},
    };
    for (const Click& c : clicks) {
        ClickHeader(c.column);
        EXPECT_EQ(Column(0), c.names) << c.column;
    }
    // The order lasts while the program runs.
    Reopen();
    EXPECT_EQ(Column(0), clicks[3].names);
}

TEST_F(ListTest, ShowResultCallsTheModuleForStoredPersonsAndRemembersTheRow)
{
    ASSERT_TRUE(Start());
    AddPerson(1, "Berit");
    AddPerson(2, "Anne");
    AddPerson(3, "Ola");
    Exec("UPDATE PERSONALDATA SET EXTRA2 = 0 WHERE ID = 3");
    Open();
    Select(1);
    Command(kButtonMain);
    ASSERT_EQ(calls_.size(), 1u);
    EXPECT_EQ(calls_[0].mode, 5);
    EXPECT_EQ(calls_[0].personId, 2);
    EXPECT_EQ(calls_[0].owner, gProgram.mainWindow);
    EXPECT_EQ(std::string(calls_[0].person.NAME), "Anne");
    EXPECT_EQ(calls_[0].person.ID, 2);
    EXPECT_EQ(GetFocus(), List());
    // A person not stored by this system is read but not shown.
    Select(0);
    Command(kCmdShowResult);
    EXPECT_EQ(calls_.size(), 1u);
    EXPECT_EQ(std::string(gProgram.currentPerson.NAME), "Ola");
    // The row last worked on is selected when the list opens again.
    Select(1);
    Command(kCmdShowResult);
    Reopen();
    EXPECT_EQ(SelectedRow(), 1);
    EXPECT_TRUE(ScriptedMessageBoxes().empty());
}

TEST_F(ListTest, DeleteAsksAndRemovesThePersonWithItsResults)
{
    ASSERT_TRUE(Start());
    const std::string name49 = std::string(44, 'a') + "ÆØÅæø"; // 49 characters
    AddPerson(1, "Berit");
    AddPerson(2, name49);
    Open();
    Select(0);
    ScriptMessageBox(IDNO);
    Command(kButtonDelete);
    ASSERT_EQ(ScriptedMessageBoxes().size(), 1u);
    const MessageBoxRecord question = ScriptedMessageBoxes()[0];
    EXPECT_EQ(question.text, "Vil du virkelig slette " + name49 +
                                 "s testresultat fra databasen? Endringen er permanent.");
    EXPECT_EQ(MessageBoxButtons(question.type), MB_YESNO);
    EXPECT_EQ(MessageBoxIcon(question.type), MB_ICONERROR);
    EXPECT_EQ(MessageBoxDefaultButton(question.type), 2);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 2);
    EXPECT_EQ(ListView_GetItemCount(List()), 2);

    ScriptMessageBox(IDYES);
    ScriptMessageBox(IDOK);
    Command(kCmdDelete);
    EXPECT_EQ(TakeShown().back(), "Data fra testpersonen " + name49 + " er slettet.");
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA WHERE ID = 2"), 0);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA WHERE PERSONALDATA_ID = 2"), 0);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 1);
    EXPECT_EQ(Column(0), std::vector<std::string>{"Berit"});
    EXPECT_EQ(gProgram.currentPerson.ID, 0); // reset
    EXPECT_EQ(GetFocus(), List());
}

TEST_F(ListTest, AFailedDeleteRemovesNothing)
{
    struct Case {
        const char* failing; // the statement made to fail
        long statements;     // statements run: the read, then the person, then the results
    };
    const Case cases[] = {{"DELETE FROM PERSONALDATA", 2}, {"DELETE FROM PASECDATA", 3}};
    ASSERT_TRUE(Start());
    AddPerson(1, "Berit");
    Open();
    for (const Case& c : cases) {
        Select(0);
        DoSetDBFault(0, c.failing);
        ScriptMessageBox(IDYES);
        ScriptMessageBox(IDOK); // the driver's message
        ScriptMessageBox(IDOK);
        DoResetDBCallCounts();
        Command(kButtonDelete);
        EXPECT_EQ(DoGetDBCallCounts().executes, c.statements) << c.failing;
        DoClearDBFault();
        std::vector<std::string> shown = TakeShown();
        ASSERT_EQ(shown.size(), 3u) << c.failing;
        EXPECT_EQ(shown[2], ProgramString(64));
        // Either both rows stay or neither goes: the person's answers are never orphaned.
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 1) << c.failing;
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 1) << c.failing;
        EXPECT_EQ(ListView_GetItemCount(List()), 1);
    }
}

// Each database call of the list's delete failing in turn: one database message (and
// the list's own when the delete itself failed), both rows kept, the row still listed.
// The run that meets no fault deletes both rows and the row.
TEST_F(ListTest, EveryFailingCallOfTheDeleteKeepsBothRows)
{
    ASSERT_TRUE(Start());
    AddPerson(1, "Berit");
    Open();
    const std::string deleteFailed = ProgramString(64);
    size_t databaseMessages = 0;
    bool toldFailed = false;
    FaultSweep sweep;
    // The delete reads the selected person before it asks: a failure there is told
    // before the question, which is then not asked.
    PersonRecord person = {};
    DoResetDBCallCounts();
    ASSERT_EQ(DoReadPD(1, &person), 1);
    const DbCallCounts read = DoGetDBCallCounts();
    const int readCalls = (int)(read.executes + read.fetches + read.commits);
    sweep.run = [&] {
        Select(0);
        if (ArmDBFault() > readCalls) {
            ScriptMessageBox(IDYES);
            ScriptMessageBox(IDOK); // a database message, or that the rows are deleted
        }
        ScriptMessageBox(IDOK); // a database message, or the list's own
        Command(kButtonDelete);
        toldFailed = false;
        for (const std::string& text : TakeShown()) {
            if (text == deleteFailed) {
                toldFailed = true;
            } else if (text.rfind("Vil du virkelig slette", 0) != 0 &&
                       text.find("er slettet") == std::string::npos) {
                ++databaseMessages;
            }
        }
    };
    sweep.messages = [&] { return databaseMessages; };
    sweep.check = [&](bool failed) {
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), failed ? 1 : 0);
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), failed ? 1 : 0);
        EXPECT_EQ(ListView_GetItemCount(List()), failed ? 1 : 0);
        if (!failed) {
            EXPECT_FALSE(toldFailed);
        }
    };
    EXPECT_GE(RunFaultSweep(sweep), 1);
}

// Each database call of the list's fill failing in turn, a fetch part-way through the
// rows among them: one database message, the list screen with the rows read before the
// failure and none twice. The run that meets no fault lists every person.
TEST_F(ListTest, EveryFailingCallOfTheFillShowsOneMessage)
{
    ASSERT_TRUE(Start());
    AddPerson(1, "Berit");
    AddPerson(2, "Anne");
    AddPerson(3, "Ola");
    size_t messages = 0;
    std::vector<std::string> names;
    FaultSweep sweep;
    sweep.run = [&] {
        if (gProgram.screenState == kScreenList) {
            Command(kButtonQuit);
        }
        ScriptMessageBox(IDOK);
        ArmDBFault();
        Open();
        names = Column(0);
        messages += TakeShown().size();
    };
    sweep.messages = [&] { return messages; };
    sweep.check = [&](bool failed) {
        EXPECT_EQ(gProgram.screenState, kScreenList);
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
        // A failure after the last row (the fetch that ends the rows, the commit) has
        // every row listed.
        if (failed) {
            EXPECT_LE(names.size(), 3u);
        } else {
            EXPECT_EQ(names.size(), 3u);
        }
    };
    EXPECT_GE(RunFaultSweep(sweep), 1);
}

// The fill hands the list its rows a batch at a time: a fetch failing part-way, in the
// first batch, at a batch's end or after the last row, still leaves exactly the rows read
// before it listed, in the list order, with one message.
TEST_F(ListTest, AFetchFailingPartWayKeepsEveryRowReadBeforeIt)
{
    ASSERT_TRUE(Start());
    Exec("INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, OTHER, "
         "PASECDATA_COUNT, EXTRA2) SELECT i, printf('Navn%03d', i), '', 1, 40, '', "
         "'2024-03-05', '', 0, 1 FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
         "FROM n WHERE i < 150) SELECT i FROM n)");
    Open();
    const std::vector<std::string> all = Column(0);
    ASSERT_EQ(all.size(), 150u);
    const struct {
        int failingFetch;
        size_t listed;
    } cases[] = {{1, 0}, {2, 1}, {64, 63}, {65, 64}, {66, 65}, {130, 129}, {151, 150}};
    for (const auto& c : cases) {
        Command(kButtonQuit);
        ScriptMessageBox(IDOK);
        DoSetDBFetchFault(c.failingFetch);
        Open();
        DoClearDBFault();
        EXPECT_EQ(TakeShown().size(), 1u) << "fetch " << c.failingFetch;
        const std::vector<std::string> listed = Column(0);
        EXPECT_EQ(listed, std::vector<std::string>(all.begin(), all.begin() + c.listed))
            << "fetch " << c.failingFetch;
    }
}

TEST_F(ListTest, ADeletedLastRowLeavesNothingSelectedNextTime)
{
    ASSERT_TRUE(Start());
    AddPerson(1, "Berit");
    AddPerson(2, "Anne");
    Open();
    Select(1);
    ScriptMessageBox(IDYES);
    ScriptMessageBox(IDOK);
    Command(kButtonDelete);
    Reopen();
    EXPECT_EQ(ListView_GetItemCount(List()), 1);
    EXPECT_EQ(SelectedRow(), -1);
}

// With the module's own session entry: a person without a stored result is refused by
// the module, and the list stays as it was.
TEST_F(ListTest, ShowResultThroughTheModulesOwnEntry)
{
    ASSERT_TRUE(Start());
    AddPerson(1, "Berit", 2, 40, false);
    gProgram.zorbEntry = DoModuleSessionEntry();
    Open();
    Select(0);
    for (int i = 0; i < 4; ++i) {
        ScriptMessageBox(IDOK);
    }
    Command(kCmdShowResult);
    const std::vector<std::string> shown = TakeShown();
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Felaktig testperson, testresultat finns ej !"),
              shown.end());
    EXPECT_EQ(gProgram.screenState, kScreenList);
    EXPECT_EQ(ListView_GetItemCount(List()), 1);
}

// Type-to-find among 10,000 persons: the letters typed select the first row whose sorted
// column starts with them, whatever their case; a text no row starts with changes
// nothing; a column click makes that column the one searched.
TEST_F(ListTest, TypingSelectsTheFirstRowWhoseSortedColumnStartsWithIt)
{
    ASSERT_TRUE(Start());
    Exec("INSERT INTO PERSONALDATA (ID, NAME, SZID, SEX, AGE, TESTLEADER, PDDATE, OTHER, "
         "PASECDATA_COUNT, EXTRA2) SELECT i, printf('Navn%05d', (i * 7919) % 10007), "
         "printf('%011d', (i * 104729) % 99991 * 1000003), 1, 40, 'Leder', '2024-03-05', '', 0, "
         "1 FROM (WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 10000) "
         "SELECT i FROM n)");
    Open();
    ASSERT_EQ(ListView_GetItemCount(List()), 10000);
    ASSERT_NE(Tree(), nullptr);
    // The first row whose text in `column` starts with `prefix`, read from the list.
    auto firstStarting = [&](int column, const std::string& prefix) {
        const std::vector<std::string> cells = Column(column);
        for (size_t i = 0; i < cells.size(); ++i) {
            if (cells[i].compare(0, prefix.size(), prefix) == 0) {
                return (int)i;
            }
        }
        return -1;
    };

    // The start-up order (by ID) searches the names.
    Type("navn1");
    const int byName = firstStarting(0, "Navn1");
    EXPECT_GT(byName, 0);
    EXPECT_EQ(SelectedRow(), byName);

    // Sorted by ID number: two keystrokes find the first ID number that starts with them,
    // and the row is shown.
    ClickHeader(1);
    Type("57");
    const int byIdNumber = firstStarting(1, "57");
    ASSERT_GT(byIdNumber, 100);
    EXPECT_EQ(SelectedRow(), byIdNumber);
    const QModelIndex shown = Tree()->model()->index(byIdNumber, 0);
    EXPECT_TRUE(Tree()->viewport()->rect().intersects(Tree()->visualRect(shown)));
    Type("1");
    EXPECT_EQ(SelectedRow(), firstStarting(1, "571"));
    Type("z");
    EXPECT_EQ(SelectedRow(), firstStarting(1, "571")) << "no row starts with 571z";
}
