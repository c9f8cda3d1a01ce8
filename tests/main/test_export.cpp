// Export and backup from the previous-tests list: the export dialog's layout and items,
// choosing items with clicks, Ctrl and Shift, the save dialogs as asked, the files
// written, the editor started or not, and the backup's messages.
#include "main_fixture.h"
#include "tests/common/test_files.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "database/export_file.h"
#include "database/fault.h"
#include "main/program.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/seam_script.h"
#include "platform/window.h"

namespace
{

const DWORD kSaveFlags =
    OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_LONGNAMES;

class ExportDialogTest : public ProgramTest
{
  protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        ASSERT_TRUE(Start());
        Command(kCmdPreviousTests);
        ASSERT_EQ(gProgram.screenState, kScreenList);
    }
    // Opens the export dialog with Alt+E's command, runs `inside` on it, then cancels it.
    void InExportDialog(const std::function<void(HWND)>& inside)
    {
        bool ran = false;
        QTimer::singleShot(0, [&]() {
            HWND dialog = GetActiveWindow();
            inside(dialog);
            ran = true;
            SendDlgItemMessage(dialog, kExportCancel, BM_CLICK, 0, 0);
        });
        Command(kCmdExport);
        EXPECT_TRUE(ran);
    }
    // Clicks item `row` of the dialog's list as a person would, with `modifiers`.
    void ClickItem(HWND dialog, int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        SetFocus(GetDlgItem(dialog, kExportList));
        QAbstractItemView* view = qobject_cast<QAbstractItemView*>(QApplication::focusWidget());
        ASSERT_NE(view, nullptr);
        const QModelIndex item = view->model()->index(row, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers,
                          view->visualRect(item).center());
        Pump();
    }
    std::vector<int> SelectedItems(HWND dialog)
    {
        int indices[16];
        const int n =
            (int)SendDlgItemMessage(dialog, kExportList, LB_GETSELITEMS, 16, (LPARAM)indices);
        return std::vector<int>(indices, indices + (n > 0 ? n : 0));
    }
    void PressOk(HWND dialog)
    {
        SendDlgItemMessage(dialog, kExportOk, BM_CLICK, 0, 0);
        Pump();
    }
};

TEST_F(ExportDialogTest, LayoutTextsAndItems)
{
    InExportDialog([&](HWND dialog) {
        EXPECT_EQ(WindowText(dialog), "TOLVANE  Eksporter data");
        RECT r;
        GetWindowRect(dialog, &r);
        EXPECT_EQ(r.right - r.left, 480);
        EXPECT_EQ(r.bottom - r.top, 390);
        EXPECT_EQ(WindowText(GetDlgItem(dialog, kExportText)), ProgramString(38));
        struct Place {
            int id, x, y, cx, cy;
        };
        for (const Place& p :
             {Place{kExportText, 20, 10, 400, 95}, Place{kExportList, 20, 100, 300, 180},
              Place{kExportOk, 20, 310, 100, 40}, Place{kExportCancel, 140, 310, 100, 40}}) {
            HWND control = GetDlgItem(dialog, p.id);
            GetWindowRect(control, &r);
            POINT origin = {r.left, r.top};
            ScreenToClient(dialog, &origin);
            EXPECT_EQ((std::vector<int>{origin.x, origin.y, r.right - r.left, r.bottom - r.top}),
                      (std::vector<int>{p.x, p.y, p.cx, p.cy}))
                << p.id;
        }
        const int ids[] = {17, 18, 19, 20, 21, 22, 24, 51, 52, 53};
        ASSERT_EQ(SendDlgItemMessage(dialog, kExportList, LB_GETCOUNT, 0, 0), 10);
        for (int i = 0; i < 10; ++i) {
            char text[256] = "";
            SendDlgItemMessage(dialog, kExportList, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
            EXPECT_EQ(text, ProgramString(ids[i])) << i;
        }
        EXPECT_EQ(SelectedItems(dialog), std::vector<int>{});
    });
}

// T-scores clicked first, then the name with Ctrl: the columns keep the table's order.
// The save dialog is asked as the export needs; a name without extension gets ".txt";
// the file is written, private, and opened; the dialog stays for a second export, where
// Shift extends a range.
TEST_F(ExportDialogTest, ChosenItemsWrittenInTableOrderAndOpened)
{
    AddPerson(2, "Åse", 2, 41);
    AddPerson(1, "Bjørn", 1, 52);
    ScriptSaveAs("ut");
    ScriptStartProgram(true);
    ScriptSaveAs("andre");
    ScriptStartProgram(true);
    std::vector<int> second;
    InExportDialog([&](HWND dialog) {
        ClickItem(dialog, 9);
        ClickItem(dialog, 0, Qt::ControlModifier);
        EXPECT_EQ(SelectedItems(dialog), (std::vector<int>{0, 9}));
        PressOk(dialog);
        ClickItem(dialog, 1);
        ClickItem(dialog, 3, Qt::ShiftModifier);
        second = SelectedItems(dialog);
        PressOk(dialog);
    });
    EXPECT_EQ(second, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(ScriptedSaveAs().size(), 2u);
    const SaveAsRecord& asked = ScriptedSaveAs()[0];
    EXPECT_NE(asked.owner, gProgram.mainWindow);
    EXPECT_NE(asked.owner, nullptr);
    EXPECT_EQ(asked.filter, (std::vector<std::string>{"Alla filer (*.*)", "*.*"}));
    EXPECT_EQ(asked.initialName, "_Export_TOLVANE");
    EXPECT_EQ(asked.title, "TOLVANE  Spare tekstfil");
    EXPECT_EQ(asked.defaultExt, "txt");
    EXPECT_EQ(asked.flags, kSaveFlags);
    const std::string path = dir_ + "/ut.txt";
    EXPECT_EQ(asked.chosenPath, path);
    // The fixture's results answer "1" everywhere: the sample norms give these T-scores.
    const std::string t = ReadAll(path);
    EXPECT_EQ(t.substr(0, t.find("\r\n")),
              "NID\tNAVN\tT_SOM\tT_O-C\tT_INT\tT_DEP\tT_ANG\tT_FIE\tT_FOB\tT_PAR\tT_PSY\t"
              "T_GSI\tT_PST\tT_PSDI\t");
    EXPECT_EQ(t.find("1\tBjørn\t"), t.find("\r\n") + 2);
    EXPECT_NE(t.find("\r\n2\tÅse\t"), std::string::npos);
    EXPECT_EQ(t.find("\t0\t"), std::string::npos) << "every T-score found";
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(ReadAll(dir_ + "/andre.txt"),
              "NID\tIDNO\tKJONN_1M2K\tALDER\t\r\n1\tS1\t1\t52\t\r\n2\tS2\t2\t41\t\r\n");
    ASSERT_EQ(ScriptedStarts().size(), 2u);
    EXPECT_EQ(ScriptedStarts()[0].program, "xdg-open");
    EXPECT_EQ(ScriptedStarts()[0].args, std::vector<std::string>{path});
    EXPECT_EQ(TakeShown(), std::vector<std::string>{});
    // Back in the list, in the start directory.
    EXPECT_EQ(GetFocus(), GetDlgItem(gProgram.mainWindow, kIdPreviousTestsList));
    EXPECT_EQ(std::filesystem::current_path().string(), std::string(gProgram.startDir));
}

// tolvane-admin export writes the dialog's bytes, here with every item.
TEST_F(ExportDialogTest, ToolWritesTheDialogsBytes)
{
    AddPerson(1, "Åse", 2, 41);
    AddPerson(2, "Bjørn", 1, 52, false);
    Exec("INSERT INTO PASECDATA (PERSONALDATA_ID, ANSWERS, TESTDATE, QUESTIONNUMBER, MODE) VALUES "
         "(2, '9" +
         std::string(45, '4') + std::string(30, '0') + std::string(15, '9') +
         "', '2024-02-29', 90, 9)");
    ScriptSaveAs("alle");
    ScriptStartProgram(true);
    InExportDialog([&](HWND dialog) {
        ClickItem(dialog, 0);
        ClickItem(dialog, 9, Qt::ShiftModifier);
        PressOk(dialog);
    });
    const std::string dialogBytes = ReadAll(dir_ + "/alle.txt");
    std::string out;
    ASSERT_EQ(RunCommand(std::string("'") + TOLVANE_ADMIN + "' export --db '" + dir_ +
                             "' --items 0-9 '" + dir_ + "/verktoy.txt'",
                         "", &out),
              0)
        << out;
    EXPECT_EQ(ReadAll(dir_ + "/verktoy.txt"), dialogBytes);
    EXPECT_NE(dialogBytes.find("\r\n2\tBjørn\t"), std::string::npos);
}

// Nothing chosen: string 190 over the dialog, an empty file, no editor.
TEST_F(ExportDialogTest, NoItemChosenLeavesAnExistingFileAsItWas)
{
    AddPerson(1, "Åse", 2, 41);
    {
        std::ofstream earlier(dir_ + "/tom.txt");
        earlier << "the earlier export";
    }
    ScriptSaveAs("tom");
    ScriptMessageBox(IDOK);
    HWND exportDialog = nullptr;
    InExportDialog([&](HWND dialog) {
        exportDialog = dialog;
        PressOk(dialog);
    });
    ASSERT_EQ(ScriptedMessageBoxes().size(), 1u);
    EXPECT_EQ(ScriptedMessageBoxes()[0].text, ProgramString(190));
    EXPECT_EQ(ScriptedMessageBoxes()[0].owner, exportDialog);
    EXPECT_EQ(ReadAll(dir_ + "/tom.txt"), "the earlier export");
    EXPECT_TRUE(ScriptedStarts().empty());
}

// A file that cannot be made (the name is a folder's): code 1829 in a box without
// owner, no editor. A cancelled save dialog writes nothing and says nothing.
TEST_F(ExportDialogTest, FileThatCannotBeMadeAndCancelledSave)
{
    std::filesystem::create_directory(dir_ + "/mappe.txt");
    ScriptSaveAsCancel();
    ScriptSaveAs("mappe.txt");
    ScriptMessageBox(IDOK);
    InExportDialog([&](HWND dialog) {
        ClickItem(dialog, 0);
        PressOk(dialog);
        EXPECT_TRUE(ScriptedMessageBoxes().empty());
        PressOk(dialog);
    });
    ASSERT_EQ(ScriptedMessageBoxes().size(), 1u);
    EXPECT_EQ(ScriptedMessageBoxes()[0].text, "Fel vid skrivning av fil (code 1829)");
    EXPECT_EQ(ScriptedMessageBoxes()[0].owner, nullptr);
    EXPECT_TRUE(ScriptedStarts().empty());
    EXPECT_TRUE(std::filesystem::is_empty(dir_ + "/mappe.txt"));
}

// A database error part-way through the rows: its message, no file under the chosen
// name, and no editor; the export's one log row says it failed, with the lines the file
// was handed.
TEST_F(ExportDialogTest, DatabaseErrorPartWayLeavesNoFileAndNoEditor)
{
    // One block of rows is written; the second fetch, for the rest, fails.
    for (int id = 1; id <= kExportFetchRows + 1; ++id) {
        AddPerson(id, id % 2 ? "Åse" : "Bjørn", 1 + id % 2, 41);
    }
    ScriptSaveAs("delvis");
    ScriptMessageBox(IDOK);
    InExportDialog([&](HWND dialog) {
        ClickItem(dialog, 3);
        DoSetDBFetchFault(2);
        PressOk(dialog);
        DoClearDBFault();
    });
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/delvis.txt"));
    EXPECT_EQ(ScriptedMessageBoxes().size(), 1u);
    EXPECT_TRUE(ScriptedStarts().empty());
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM ACCESSLOG WHERE ACTION = 'export'"), 1);
    const std::string detail =
        "items 3; " + std::to_string(1 + kExportFetchRows) + " lines; delvis.txt";
    EXPECT_EQ(QueryInt(("SELECT SUCCEEDED FROM ACCESSLOG WHERE ACTION = 'export' AND DETAIL = '" +
                        detail + "'")
                           .c_str()),
              0);
}

class BackupDialogTest : public ExportDialogTest
{
};

// A name without extension gets ".mdb"; the copy opens with every row; string 12 over
// the main window. An existing file is asked about and replaced when confirmed.
TEST_F(BackupDialogTest, CopySavedAndReplacedWhenConfirmed)
{
    AddPerson(1, "Åse", 2, 41);
    ScriptSaveAs("kopi");
    ScriptMessageBox(IDOK);
    Command(kCmdRefillOrBackup);
    ASSERT_EQ(ScriptedSaveAs().size(), 1u);
    const SaveAsRecord& asked = ScriptedSaveAs()[0];
    EXPECT_EQ(asked.owner, gProgram.mainWindow);
    EXPECT_EQ(asked.filter, (std::vector<std::string>{"Alla filer (*.*)", "*.*"}));
    EXPECT_EQ(asked.initialName, "TOLVANE_backup.mdb");
    EXPECT_EQ(asked.initialDir, dir_);
    EXPECT_EQ(asked.title, "TOLVANE  Velg mapp att spare databasfilen i.");
    EXPECT_EQ(asked.defaultExt, "mdb");
    EXPECT_EQ(asked.flags, kSaveFlags);
    const std::string copy = dir_ + "/kopi.mdb";
    EXPECT_EQ(asked.chosenPath, copy);
    ASSERT_EQ(ScriptedMessageBoxes().size(), 1u);
    EXPECT_EQ(ScriptedMessageBoxes()[0].text, ProgramString(12));
    EXPECT_EQ(ScriptedMessageBoxes()[0].owner, gProgram.mainWindow);
    EXPECT_EQ(GetFocus(), GetDlgItem(gProgram.mainWindow, kIdPreviousTestsList));

    AddPerson(2, "Bjørn", 1, 52);
    ScriptSaveAs("kopi.mdb", true);
    ScriptMessageBox(IDOK);
    Command(kButtonBackup);
    ASSERT_EQ(ScriptedSaveAs().size(), 2u);
    EXPECT_TRUE(ScriptedSaveAs()[1].overwritePrompted);
    EXPECT_EQ(ScriptedMessageBoxes().back().text, ProgramString(12));
    struct stat st;
    ASSERT_EQ(stat(copy.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    std::string out;
    ASSERT_EQ(RunCommand("sqlite3 '" + copy + "' 'SELECT COUNT(*) FROM PASECDATA'", "", &out), 0);
    EXPECT_EQ(out, "2\n");
}

// The database file itself as the target: the system's text in the "Error" box, and
// the program's database goes on.
TEST_F(BackupDialogTest, OntoTheDatabaseItselfFails)
{
    ScriptSaveAs("TOLVANE.mdb", true);
    ScriptMessageBox(IDOK);
    Command(kButtonBackup);
    ASSERT_EQ(ScriptedMessageBoxes().size(), 1u);
    EXPECT_EQ(ScriptedMessageBoxes()[0].text, "Device or resource busy");
    EXPECT_EQ(ScriptedMessageBoxes()[0].caption, "Error");
    EXPECT_EQ(ScriptedMessageBoxes()[0].owner, nullptr);
    AddPerson(1, "Åse", 2, 41);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 1);
}

} // namespace
