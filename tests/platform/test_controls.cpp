// Controls as real widgets: what a person does with them reaches the parent as WM_COMMAND
// or WM_NOTIFY, and the program's messages set and read them. Also the window's own
// scroll bar, scrolling the client image, the wheel, fonts and subclassing.
#include "platform/controls.h"
#include "platform/controls_listview_text.h"
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTreeView>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// One message from a control, in the same shape whether it came as WM_COMMAND or WM_NOTIFY, so a
// test can check order and sender over both kinds together. The code is cut to 16 bits.
struct Note {
    WORD id;
    WORD code;
    HWND from;
};
// These records are globals because ParentProc is a plain function with no access to the fixture.
// SetUp empties them, and a test clears one again when only the messages after a certain step
// should count.
std::vector<Note> gNotes;     // WM_COMMAND and WM_NOTIFY, in order
std::vector<int> gColumns;    // LVN_COLUMNCLICK columns
std::vector<WPARAM> gScrolls; // WM_VSCROLL wParam
std::vector<int> gWheel;      // WM_MOUSEWHEEL deltas
std::vector<LPARAM> gSizes;   // WM_SIZE lParam

// Records the messages the tests ask about and leaves the rest to DefWindowProc. Some tests also
// create child windows of this same class, so a scroll, wheel or size record can come from such a
// child as well as from the top window.
LRESULT ParentProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
        case WM_COMMAND: gNotes.push_back({LOWORD(wParam), HIWORD(wParam), (HWND)lParam}); return 0;
        case WM_NOTIFY: {
            // Every WM_NOTIFY structure starts with an NMHDR, so the sender and code can be read
            // first. Only once the code says LVN_COLUMNCLICK may lParam be read as the larger
            // NMLISTVIEW.
            const NMHDR* hdr = (const NMHDR*)lParam;
            gNotes.push_back({(WORD)hdr->idFrom, (WORD)hdr->code, hdr->hwndFrom});
            // Compared on the header's full code, not on the copy in the note, which keeps only
            // the low 16 bits.
            if (hdr->code == LVN_COLUMNCLICK) {
                gColumns.push_back(((const NMLISTVIEW*)lParam)->iSubItem);
            }
            return 0;
        }
        case WM_VSCROLL: gScrolls.push_back(wParam); return 0;
        case WM_MOUSEWHEEL: gWheel.push_back(GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
        case WM_SIZE: gSizes.push_back(lParam); return 0;
        default: return DefWindowProc(hwnd, message, wParam, lParam);
    }
}

// Gives each test a fresh visible parent window and empty records. Controls made with Make are its
// children, so tests can leave them undestroyed: destroying the parent takes them along.
class Controls : public testing::Test
{
  protected:
    HWND parent = nullptr;

    void SetUp() override
    {
        // The window class outlives a single test, so it is registered once per process. The flag
        // is set only on success, so a failed registration is tried again by the next test. The
        // brush is static because the class goes on using it.
        static bool registered = false;
        if (!registered) {
            static HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
            WNDCLASS wc = {0,       ParentProc, 0,     0,       nullptr,
                           nullptr, nullptr,    white, nullptr, "CtlParent"};
            registered = RegisterClass(&wc) != 0;
        }
        parent = CreateWindowEx(0, "CtlParent", "", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, nullptr,
                                nullptr, nullptr, nullptr);
        // Cleared after the parent is created, so that whatever it records while being created,
        // such as a WM_SIZE, is not counted in the test.
        gNotes.clear();
        gColumns.clear();
        gScrolls.clear();
        gWheel.clear();
        gSizes.clear();
    }
    void TearDown() override
    {
        DestroyWindow(parent);
    }
    // Creates a visible child control at one fixed rectangle. Several controls in a test therefore
    // cover each other, which does no harm because the tests send their events straight to the
    // widget they mean. For a child window the menu argument carries the control id, hence the
    // cast through intptr_t.
    HWND Make(const char* cls, const char* text, DWORD style, int id, DWORD exStyle = 0)
    {
        return CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 300, 200,
                              parent, (HMENU)(intptr_t)id, nullptr, nullptr);
    }
    // Picks the codes of one control out of the shared record, in the order they arrived. Notes
    // from other controls in between are skipped, so a test can expect an exact list.
    std::vector<WORD> CodesFrom(int id)
    {
        std::vector<WORD> out;
        for (const Note& n : gNotes) {
            if (n.id == id) {
                out.push_back(n.code);
            }
        }
        return out;
    }
};

} // namespace

TEST_F(Controls, ButtonsTellClicksAndAutomaticBoxesKeepTheirOwnState)
{
    struct Case {
        DWORD style;
        int clicks;
        UINT checkAfter;
    };
    // The number of clicks separates the styles: an automatic check box is checked after one click
    // and unchecked again after two, while a plain check box or radio button reports its click and
    // stays unchecked.
    const Case cases[] = {
        {BS_PUSHBUTTON, 1, BST_UNCHECKED},   {BS_AUTOCHECKBOX, 1, BST_CHECKED},
        {BS_AUTOCHECKBOX, 2, BST_UNCHECKED}, {BS_CHECKBOX, 1, BST_UNCHECKED}, // the program decides
        {BS_RADIOBUTTON, 1, BST_UNCHECKED},  {BS_AUTORADIOBUTTON, 1, BST_CHECKED},
    };
    for (const Case& c : cases) {
        // Each case starts with no notes, so the count checked below is exactly the number of
        // clicks in this case.
        gNotes.clear();
        HWND b = Make(WC_BUTTON, "&Knapp", c.style, 77);
        // On the box or the text, where a person clicks.
        QPoint at(8, LiveWindow(b)->widget->height() / 2);
        for (int i = 0; i < c.clicks; ++i) {
            QTest::mouseClick(LiveWindow(b)->widget, Qt::LeftButton, Qt::NoModifier, at);
        }
        EXPECT_EQ(SendMessage(b, BM_GETCHECK, 0, 0), (LRESULT)c.checkAfter) << c.style;
        // An assertion that ends the test, because the next lines read gNotes[0], which must
        // exist.
        ASSERT_EQ(gNotes.size(), (size_t)c.clicks) << c.style;
        EXPECT_EQ(gNotes[0].code, BN_CLICKED);
        EXPECT_EQ(gNotes[0].from, b);
        DestroyWindow(b);
    }
    // Space on the focused button presses it; an automatic radio clears its group.
    gNotes.clear();
    // WS_GROUP starts a new group, so A and B belong together and C stands alone. Pressing B must
    // clear A and leave C checked.
    HWND first = Make(WC_BUTTON, "A", BS_AUTORADIOBUTTON | WS_GROUP, 1);
    HWND second = Make(WC_BUTTON, "B", BS_AUTORADIOBUTTON, 2);
    HWND other = Make(WC_BUTTON, "C", BS_AUTORADIOBUTTON | WS_GROUP, 3);
    SendMessage(first, BM_SETCHECK, BST_CHECKED, 0);
    SendMessage(other, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(gNotes.empty()) << "setting a check tells nothing";
    SetFocus(second);
    QTest::keyClick(LiveWindow(second)->widget, Qt::Key_Space);
    EXPECT_EQ(SendMessage(second, BM_GETCHECK, 0, 0), (LRESULT)BST_CHECKED);
    EXPECT_EQ(SendMessage(first, BM_GETCHECK, 0, 0), (LRESULT)BST_UNCHECKED);
    EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), (LRESULT)BST_CHECKED);
    // The exact list also shows that taking the focus sent no note of its own for this button.
    EXPECT_EQ(CodesFrom(2), (std::vector<WORD>{BN_CLICKED}));

    // Outside a dialog Enter presses no button, not even the default one.
    HWND ok = Make(WC_BUTTON, "OK", BS_DEFPUSHBUTTON, 91);
    SetFocus(ok);
    QTest::keyClick(LiveWindow(ok)->widget, Qt::Key_Return);
    EXPECT_TRUE(CodesFrom(91).empty());
}

TEST_F(Controls, EditLimitsInCharactersMasksAndUppercases)
{
    // The control id is 0 here, so its notes are found under id 0.
    HWND name = Make(WC_EDIT, "", ES_AUTOHSCROLL, 0, WS_EX_CLIENTEDGE);
    SendMessage(name, EM_LIMITTEXT, 5, 0);
    SetFocus(name);
    // Seven characters are typed against a limit of five. The accepted "Øysæt" takes seven bytes
    // in UTF-8, so a limit counted in bytes would already have stopped after "Øys".
    QTest::keyClicks(LiveWindow(name)->widget, QString::fromUtf8("Øysæter"));
    char out[32];
    GetWindowText(name, out, sizeof out);
    EXPECT_STREQ(out, "Øysæt");
    // The cast is unchecked and holds only while an edit control is built on a QLineEdit. The
    // frame comes from the WS_EX_CLIENTEDGE passed to Make.
    EXPECT_TRUE(static_cast<QLineEdit*>(LiveWindow(name)->widget)->hasFrame());
    // Start 0 and end -1 select the whole text.
    SendMessage(name, EM_SETSEL, 0, -1);
    EXPECT_EQ(static_cast<QLineEdit*>(LiveWindow(name)->widget)->selectedText(),
              QString::fromUtf8("Øysæt"));
    EXPECT_NE(std::find(CodesFrom(0).begin(), CodesFrom(0).end(), EN_CHANGE), CodesFrom(0).end());

    HWND sex = Make(WC_EDIT, "", ES_UPPERCASE, 2);
    SetFocus(sex);
    QTest::keyClicks(LiveWindow(sex)->widget, "km");
    // Reading the text back shows that the stored characters are upper case, not just the way they
    // are drawn.
    GetWindowText(sex, out, sizeof out);
    EXPECT_STREQ(out, "KM");

    HWND password = Make(WC_EDIT, "", ES_PASSWORD, 3);
    EXPECT_EQ(static_cast<QLineEdit*>(LiveWindow(password)->widget)->echoMode(),
              QLineEdit::Password);
}

namespace
{

// The procedure that was in place before the subclassing. SubclassProc receives only the window
// and the message, so it has to find the procedure to call through a global.
WNDPROC gPrevious = nullptr;
std::vector<WPARAM> gSubclassKeys;

// Swallows X; everything else goes on to the edit's own procedure.
LRESULT SubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The key is recorded before it may be swallowed, so X shows up in the key list although it is
    // missing from the edit's text.
    if (message == WM_KEYDOWN) {
        gSubclassKeys.push_back(wParam);
        // A virtual key code for a letter equals its upper-case character, so this matches the X
        // key whichever case is typed.
        if (wParam == 'X') {
            return 0;
        }
    }
    return CallWindowProc(gPrevious, hwnd, message, wParam, lParam);
}

} // namespace

TEST_F(Controls, ASubclassedEditSeesKeysFirstAndStillEdits)
{
    HWND edit = Make(WC_EDIT, "", 0, 5);
    WNDPROC own = (WNDPROC)GetWindowLongPtr(edit, GWLP_WNDPROC);
    // SetWindowLongPtr returns the procedure it replaces, which must be kept, since SubclassProc
    // hands on to it every message it does not swallow.
    gPrevious = (WNDPROC)SetWindowLongPtr(edit, GWLP_WNDPROC, (LONG_PTR)SubclassProc);
    EXPECT_EQ(gPrevious, own);
    EXPECT_EQ((WNDPROC)GetWindowLongPtr(edit, GWLP_WNDPROC), SubclassProc);
    gSubclassKeys.clear();
    SetFocus(edit);
    // Typing "aXb" leaves "ab" in the edit, while the keys are seen as A, X and B: key codes carry
    // no case, and the procedure sees a key before the edit acts on it.
    QTest::keyClicks(LiveWindow(edit)->widget, "aXb");
    char out[16];
    GetWindowText(edit, out, sizeof out);
    EXPECT_STREQ(out, "ab");
    EXPECT_EQ(gSubclassKeys, (std::vector<WPARAM>{'A', 'X', 'B'}));
    // Tab never moves the focus by itself: the procedure decides.
    QTest::keyClick(LiveWindow(edit)->widget, Qt::Key_Tab);
    EXPECT_EQ(GetFocus(), edit);
    EXPECT_EQ(gSubclassKeys.back(), (WPARAM)VK_TAB);
}

TEST_F(Controls, ListBoxExtendsAndAddsToTheSelection)
{
    HWND list = Make(WC_LISTBOX, "", LBS_EXTENDEDSEL | LBS_NOTIFY | WS_BORDER, 9);
    for (const char* s : {"Arne", "Berit", "Cecilie", "Dag", "Eli"}) {
        SendMessage(list, LB_ADDSTRING, 0, (LPARAM)s);
    }
    // Strings added by the program produce no notes, even with LBS_NOTIFY set.
    EXPECT_TRUE(gNotes.empty());
    QListWidget* w = static_cast<QListWidget*>(LiveWindow(list)->widget);
    // visualItemRect answers in viewport coordinates, so the click has to go to the viewport and
    // not to the list widget itself.
    auto click = [w](int row, Qt::KeyboardModifiers mods) {
        QRect r = w->visualItemRect(w->item(row));
        QTest::mouseClick(w->viewport(), Qt::LeftButton, mods, r.center());
    };
    // LB_GETSELITEMS fills at most the given number of slots and returns how many it filled. Eight
    // slots are enough for the five strings.
    auto selected = [list]() {
        int items[8];
        int n = (int)SendMessage(list, LB_GETSELITEMS, 8, (LPARAM)items);
        return std::vector<int>(items, items + n);
    };
    click(1, Qt::NoModifier);
    // Ctrl adds row 3 to row 1 and makes row 3 the anchor. The Shift click on row 4 then selects
    // from that anchor, 3 to 4, and drops row 1.
    click(3, Qt::ControlModifier);
    EXPECT_EQ(selected(), (std::vector<int>{1, 3}));
    click(4, Qt::ShiftModifier);
    EXPECT_EQ(selected(), (std::vector<int>{3, 4}));
    EXPECT_EQ(SendMessage(list, LB_GETSELCOUNT, 0, 0), 2);
    EXPECT_FALSE(CodesFrom(9).empty());
    EXPECT_EQ(CodesFrom(9).front(), LBN_SELCHANGE);
}

TEST_F(Controls, ComboBoxConfirmsAPersonsChoiceOnly)
{
    HWND combo = Make(WC_COMBOBOX, "", CBS_DROPDOWNLIST, 1036);
    for (const char* s : {"Profil", "Svar", "Testledd", "Frekvenser"}) {
        SendMessage(combo, CB_ADDSTRING, 0, (LPARAM)s);
    }
    // Gives the combo box a starting choice, so that one press of Down goes from index 0 to 1.
    // Being the program's own choice, it must leave no note.
    SendMessage(combo, CB_SETCURSEL, 0, 0);
    EXPECT_TRUE(gNotes.empty()) << "the program's choice tells nothing";
    RECT r;
    GetWindowRect(combo, &r);
    // Make asks for a height of 200, but the closed combo box must take only the height of its one
    // line.
    EXPECT_LT(r.bottom - r.top, 60) << "the given height is the dropped-down list's";
    SetFocus(combo);
    QTest::keyClick(LiveWindow(combo)->widget, Qt::Key_Down);
    EXPECT_EQ(SendMessage(combo, CB_GETCURSEL, 0, 0), 1);
    // Both the codes and their order count: the change is told first, then that the choice is
    // final. Taking the focus adds nothing to the list.
    EXPECT_EQ(CodesFrom(1036), (std::vector<WORD>{CBN_SELCHANGE, CBN_SELENDOK}));
    char text[16];
    // CB_GETLBTEXT is given no buffer size, so the buffer must be large enough beforehand. The
    // longest string here, "Frekvenser", needs 11 bytes with its terminator.
    SendMessage(combo, CB_GETLBTEXT, 2, (LPARAM)text);
    EXPECT_STREQ(text, "Testledd");
}

TEST_F(Controls, ReportListKeepsRowsWithDataAndTellsColumnClicks)
{
    HWND list =
        Make(WC_LISTVIEW, "", LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER, 1000);
    const char* headers[] = {"Navn", "ID nummer", "Testdato"};
    const int widths[] = {220, 100, 100};
    for (int c = 0; c < 3; ++c) {
        LVCOLUMN col = {
            LVCF_TEXT | LVCF_WIDTH | LVCF_FMT, LVCFMT_LEFT, widths[c], headers[c], 0, c};
        EXPECT_EQ(ListView_InsertColumn(list, c, &col), c);
    }
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 100);
    const char* names[] = {"Åse", "Bjørn", "Ærling"};
    for (int r = 0; r < 3; ++r) {
        // The fields are filled by position and the last value is the item data. It runs 30, 29,
        // 28 down the rows, so that it cannot be mistaken for the row index.
        LVITEM item = {LVIF_TEXT | LVIF_PARAM, r, 0, 0, 0, const_cast<char*>(names[r]), 0,
                       (LPARAM)(30 - r)};
        EXPECT_EQ(ListView_InsertItem(list, &item), r);
        // Only column 2 gets a text; column 1 is left unset.
        ListView_SetItemText(list, r, 2, "2026-12-18");
    }
    EXPECT_EQ(ListView_GetItemCount(list), 3);
    ListView_SetItemState(list, 1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    // The search starts after the given row, so -1 looks from the top. With row 1 as the only
    // selected row, going on from 1 finds nothing and returns -1.
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 1);
    EXPECT_EQ(ListView_GetNextItem(list, 1, LVNI_SELECTED), -1);
    char text[32];
    // For reading, the caller supplies the buffer and its size. Both the text of column 2 and the
    // item data are asked for in one call.
    LVITEM get = {LVIF_TEXT | LVIF_PARAM, 1, 2, 0, 0, text, sizeof text, 0};
    ASSERT_TRUE(ListView_GetItem(list, &get));
    EXPECT_STREQ(text, "2026-12-18");
    EXPECT_EQ(get.lParam, 29);
    // Searches by item data instead of text: 28 was given to row 2.
    LVFINDINFO find = {LVFI_PARAM, nullptr, 28};
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, (WPARAM)-1, (LPARAM)&find), 2);

    // The selection stays marked when the focus is elsewhere.
    QTreeView* tree = static_cast<QTreeView*>(LiveWindow(list)->widget);
    // A view without the focus paints with the inactive palette, so equal highlight colours are
    // what keep the selected row visible.
    EXPECT_EQ(tree->palette().color(QPalette::Inactive, QPalette::Highlight),
              tree->palette().color(QPalette::Active, QPalette::Highlight));
    HWND elsewhere = Make(WC_EDIT, "", 0, 3);
    SetFocus(elsewhere);
    EXPECT_TRUE(tree->selectionModel()->isRowSelected(1, QModelIndex()));

    // Single selection: a click on another row moves the selection there.
    QRect row0 = tree->visualRect(tree->model()->index(0, 0));
    // Ctrl is held on purpose: where several rows may be selected this click would add row 0 to
    // row 1, but with LVS_SINGLESEL row 0 must replace it.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::ControlModifier, row0.center());
    EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 0);
    EXPECT_EQ(ListView_GetNextItem(list, 0, LVNI_SELECTED), -1);

    QHeaderView* header = tree->header();
    for (int column : {2, 0}) {
        // sectionViewportPosition gives the section's left edge in the header's viewport, so the
        // click lands five pixels inside the column, halfway down.
        QPoint at(header->sectionViewportPosition(column) + 5, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    }
    // The columns are clicked in the order 2, 0, so a report that merely counted clicks or named a
    // fixed column would not pass.
    EXPECT_EQ(gColumns, (std::vector<int>{2, 0}));
    EXPECT_EQ(gNotes.back().id, 1000);
    EXPECT_EQ(gNotes.back().from, list);
    EXPECT_TRUE(ListView_DeleteAllItems(list));
    EXPECT_EQ(ListView_GetItemCount(list), 0);
}

namespace
{

// A list of `rows` rows with two columns, "r<i>" and "c<i>", item data 100 + i.
HWND MakeFilledList(HWND list, int rows)
{
    // The columns go in before the rows, so that column 1 exists when its texts are set. With zero
    // rows this gives a list with columns only.
    for (int c = 0; c < 2; ++c) {
        LVCOLUMN col = {LVCF_TEXT | LVCF_WIDTH, 0, 80, "K", 0, c};
        ListView_InsertColumn(list, c, &col);
    }
    for (int r = 0; r < rows; ++r) {
        // Held in a named string because the item takes a pointer to changeable characters, which
        // must stay valid during the insert.
        std::string text = "r" + std::to_string(r);
        LVITEM item = {LVIF_TEXT | LVIF_PARAM, r, 0, 0, 0, text.data(), 0, (LPARAM)(100 + r)};
        ListView_InsertItem(list, &item);
        ListView_SetItemText(list, r, 1, ("c" + std::to_string(r)).c_str());
    }
    // Returning the handle lets a test wrap this call directly around Make.
    return list;
}

std::vector<int> SelectedRows(HWND list)
{
    std::vector<int> out;
    // Each row found is the starting point for the next search, so the result comes in rising
    // order, and the loop ends when the search returns -1.
    for (int i = ListView_GetNextItem(list, -1, LVNI_SELECTED); i != -1;
         i = ListView_GetNextItem(list, i, LVNI_SELECTED)) {
        out.push_back(i);
    }
    return out;
}

std::string CellText(HWND list, int row, int column)
{
    // The buffer starts as "?", so a read that leaves it untouched can be told from a cell that
    // really is empty.
    char text[32] = "?";
    LVITEM item = {LVIF_TEXT, row, column, 0, 0, text, (int)sizeof text, 0};
    SendMessage(list, LVM_GETITEMTEXT, (WPARAM)row, (LPARAM)&item);
    return text;
}

} // namespace

TEST_F(Controls, ReportListSelectsOneRowOrManyAsItsStyleSays)
{
    struct Case {
        DWORD style;
        std::vector<int> afterSecond; // selected after rows 1 and then 3 were selected
        std::vector<int> afterAll;    // then after selecting every row
    };
    // Selecting row 3 after row 1 replaces it in a single-selection list and adds to it in the
    // other. Selecting every row leaves the single-selection list at row 3.
    const Case cases[] = {
        {LVS_SINGLESEL, {3}, {3}},
        {0, {1, 3}, {0, 1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        HWND list = MakeFilledList(Make(WC_LISTVIEW, "", LVS_REPORT | c.style, 1000), 5);
        UINT both = LVIS_SELECTED | LVIS_FOCUSED;
        ListView_SetItemState(list, 1, both, both);
        ListView_SetItemState(list, 3, both, both);
        EXPECT_EQ(SelectedRows(list), c.afterSecond) << c.style;
        LVITEM state = {LVIF_STATE, 3, 0, 0, both, nullptr, 0, 0};
        ASSERT_TRUE(ListView_GetItem(list, &state));
        EXPECT_EQ(state.state, both) << c.style;
        // Only one row has the focus. It moved on to row 3, so row 1 keeps at most its selected
        // bit, and in a single-selection list it loses that too.
        state.iItem = 1;
        ASSERT_TRUE(ListView_GetItem(list, &state));
        EXPECT_EQ(state.state, c.style & LVS_SINGLESEL ? 0u : (UINT)LVIS_SELECTED) << c.style;
        // Row -1 addresses every row at once.
        ListView_SetItemState(list, -1, LVIS_SELECTED, LVIS_SELECTED);
        EXPECT_EQ(SelectedRows(list), c.afterAll) << c.style;
        // The mask says which bits to change and the state gives their new values, so 0 with
        // LVIS_SELECTED clears the selection and leaves the focus bit alone.
        ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
        EXPECT_TRUE(SelectedRows(list).empty()) << c.style;
        DestroyWindow(list);
    }
}

TEST_F(Controls, ReportListRowsAreThereAtOnceAndReachTheViewAllTogether)
{
    HWND list = MakeFilledList(Make(WC_LISTVIEW, "", LVS_REPORT | LVS_SINGLESEL, 1000), 300);
    QTreeView* view = static_cast<QTreeView*>(LiveWindow(list)->widget);
    // Every message sees the rows before the view has heard of them.
    EXPECT_EQ(ListView_GetItemCount(list), 300);
    EXPECT_EQ(CellText(list, 299, 1), "c299");
    // With no flags set, the search compares text.
    LVFINDINFO byText = {0, "r250", 0};
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, (WPARAM)-1, (LPARAM)&byText), 250);
    // Running the event loop lets the view hear of the new rows. From here on its model must agree
    // with what the messages answer.
    QCoreApplication::processEvents();
    EXPECT_EQ(view->model()->rowCount(), 300);
    EXPECT_EQ(view->model()->index(299, 1).data().toString(), "c299");

    // Inserting and deleting in the middle, and a column put in front, shift the rest.
    LVITEM item = {LVIF_TEXT | LVIF_PARAM, 1, 0, 0, 0, const_cast<char*>("ny"), 0, 7};
    // Traced through: inserting "ny" at 1 gives r0, ny, r1 and so on, 301 rows. Deleting row 0
    // leaves ny first and 300 rows, so the last index is 299 and deleting row 300 must fail.
    EXPECT_EQ(ListView_InsertItem(list, &item), 1);
    EXPECT_EQ(CellText(list, 2, 0), "r1");
    EXPECT_TRUE(ListView_DeleteItem(list, 0));
    EXPECT_FALSE(ListView_DeleteItem(list, 300));
    LVCOLUMN front = {LVCF_TEXT | LVCF_WIDTH, 0, 40, "Nr", 0, 0};
    EXPECT_EQ(ListView_InsertColumn(list, 0, &front), 0);
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNCOUNT, 0, 0), 3);
    // The new front column is 40 wide; the former first column, 80 wide, is now column 1.
    EXPECT_EQ(SendMessage(list, LVM_GETCOLUMNWIDTH, 1, 0), 80);
    const std::vector<std::string> row0 = {CellText(list, 0, 0), CellText(list, 0, 1),
                                           CellText(list, 0, 2)};
    // The front column has no texts yet, and the inserted row was given a text only for its first
    // column, which has moved to column 1.
    EXPECT_EQ(row0, (std::vector<std::string>{"", "ny", ""}));
    EXPECT_EQ(CellText(list, 1, 1), "r1");
    EXPECT_EQ(CellText(list, 1, 2), "c1");
    EXPECT_EQ(view->model()->index(1, 2).data().toString(), "c1");
    LVFINDINFO byData = {LVFI_PARAM, nullptr, 7};
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, (WPARAM)-1, (LPARAM)&byData), 0);

    // A row appended last and scrolled to at once is selected and in sight.
    LVITEM last = {LVIF_TEXT, 300, 0, 0, 0, const_cast<char*>("sist"), 0, 0};
    // With 300 rows in the list, index 300 is the position just past the end, so this insert
    // appends. Afterwards 300 is the last valid row and 301 is refused.
    EXPECT_EQ(ListView_InsertItem(list, &last), 300);
    ListView_SetItemState(list, 300, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_TRUE(ListView_EnsureVisible(list, 300, FALSE));
    EXPECT_FALSE(ListView_EnsureVisible(list, 301, FALSE));
    // No events are processed since the insert, so the view must take in the new row as part of
    // selecting it and scrolling to it.
    EXPECT_TRUE(view->selectionModel()->isRowSelected(300, QModelIndex()));
    QRect shown = view->visualRect(view->model()->index(300, 0));
    EXPECT_TRUE(view->viewport()->rect().contains(shown)) << "row at y " << shown.y();
    EXPECT_TRUE(ListView_DeleteAllItems(list));
    EXPECT_EQ(view->model()->rowCount(), 0);
}

// A whole row appended in one message: every text in its column, a null text and the
// columns it leaves out empty, the item data kept; its cells change one by one afterwards
// like those of any row, also past the last text it gave.
TEST_F(Controls, ReportListTakesAWholeRowInOneMessage)
{
    HWND list = MakeFilledList(Make(WC_LISTVIEW, "", LVS_REPORT | LVS_SINGLESEL, 1000), 1);
    LVCOLUMN third = {LVCF_TEXT | LVCF_WIDTH, 0, 80, "K", 0, 2};
    ListView_InsertColumn(list, 2, &third);
    const char* const full[] = {"Bjørn Ærø", nullptr, "2026-12-18"};
    // A row gives its item data, the number of texts and the texts. A null pointer among the texts
    // stands for an empty cell.
    const LVROW whole = {(LPARAM)77, 3, full};
    EXPECT_EQ(ListView_AppendRow(list, &whole), 1);
    const char* const part[] = {"Åse"};
    const LVROW shorter = {(LPARAM)78, 1, part};
    EXPECT_EQ(ListView_AppendRow(list, &shorter), 2);
    // Claims two texts but has no array, so it must be refused with -1 and leave the row count at
    // 3.
    const LVROW none = {(LPARAM)79, 2, nullptr};
    EXPECT_EQ(ListView_AppendRow(list, &none), -1);
    EXPECT_EQ(ListView_GetItemCount(list), 3);

    const std::vector<std::vector<std::string>> expected = {
        {"r0", "c0", ""}, {"Bjørn Ærø", "", "2026-12-18"}, {"Åse", "", ""}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ((std::vector<std::string>{CellText(list, r, 0), CellText(list, r, 1),
                                            CellText(list, r, 2)}),
                  expected[r])
            << "row " << r;
    }
    LVITEM data = {LVIF_PARAM, 2, 0, 0, 0, nullptr, 0, 0};
    ASSERT_TRUE(ListView_GetItem(list, &data));
    EXPECT_EQ(data.lParam, 78);
    LVFINDINFO byText = {0, "Bjørn Ærø", 0};
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, (WPARAM)-1, (LPARAM)&byText), 1);
    // The text must match as a whole: "Bjørn" is only the beginning of "Bjørn Ærø" and finds
    // nothing.
    LVFINDINFO prefix = {0, "Bjørn", 0};
    EXPECT_EQ(SendMessage(list, LVM_FINDITEM, (WPARAM)-1, (LPARAM)&prefix), -1);

    // Row 2 was appended with a single text, so column 2 lies past what it gave. Column 1 of row
    // 1, set just below, was given as a null text.
    ListView_SetItemText(list, 2, 2, "sist");
    ListView_SetItemText(list, 1, 0, "B");
    ListView_SetItemText(list, 1, 1, "midt");
    EXPECT_EQ((std::vector<std::string>{CellText(list, 1, 0), CellText(list, 1, 1),
                                        CellText(list, 1, 2), CellText(list, 2, 2)}),
              (std::vector<std::string>{"B", "midt", "2026-12-18", "sist"}));
    QTreeView* view = static_cast<QTreeView*>(LiveWindow(list)->widget);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->model()->index(1, 2).data().toString(), "2026-12-18");
    EXPECT_EQ(view->model()->index(2, 1).data().toString(), "");

    // The cells paint their text: ink in a cell with text, none in an empty one.
    const QImage shown = view->viewport()->grab().toImage();
    // Counts the pixels in a cell that are darker than grey level 100. The cell's rectangle is in
    // viewport coordinates and is used directly as pixel positions in the grabbed image, which
    // fits at a device pixel ratio of 1.
    auto ink = [&](int row, int column) {
        const QRect cell = view->visualRect(view->model()->index(row, column));
        int dark = 0;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left(); x <= cell.right(); ++x) {
                dark += qGray(shown.pixel(x, y)) < 100 ? 1 : 0;
            }
        }
        return dark;
    };
    EXPECT_GT(ink(1, 2), 0);
    EXPECT_EQ(ink(2, 1), 0);
}

// Rows appended many at a time: all of them in order with their item data, or none of
// them when one is not a row.
TEST_F(Controls, ReportListTakesManyRowsInOneMessageAllOrNone)
{
    HWND list = MakeFilledList(Make(WC_LISTVIEW, "", LVS_REPORT | LVS_SINGLESEL, 1000), 1);
    const char* const first[] = {"Ærlig", "e1"};
    const char* const second[] = {"Øyvind"};
    // The third row has no texts and a null array. That is still a row, with empty cells, because
    // it does not claim to have any.
    LVROW rows[] = {{(LPARAM)5, 2, first}, {(LPARAM)6, 1, second}, {(LPARAM)7, 0, nullptr}};
    // The answer is the index of the first row appended: one row was there already, so 1.
    EXPECT_EQ(ListView_AppendRows(list, 3, rows), 1);
    rows[1].texts = nullptr; // a row that names a text and has none
    // The first row is still good, but it must not be added when the second is refused. The count
    // of 4 below proves that none of the three failed calls left a row behind.
    EXPECT_EQ(ListView_AppendRows(list, 3, rows), -1);
    EXPECT_EQ(ListView_AppendRows(list, 1, nullptr), -1);
    EXPECT_EQ(ListView_AppendRows(list, -1, rows), -1);
    ASSERT_EQ(ListView_GetItemCount(list), 4);
    const std::vector<std::vector<std::string>> expected = {
        {"r0", "c0"}, {"Ærlig", "e1"}, {"Øyvind", ""}, {"", ""}};
    for (int r = 0; r < 4; ++r) {
        EXPECT_EQ((std::vector<std::string>{CellText(list, r, 0), CellText(list, r, 1)}),
                  expected[r])
            << "row " << r;
        LVITEM data = {LVIF_PARAM, r, 0, 0, 0, nullptr, 0, 0};
        ASSERT_TRUE(ListView_GetItem(list, &data));
        // Row 0 comes from MakeFilledList with data 100. The appended rows 1 to 3 carry 5, 6 and
        // 7, which is 4 + r.
        EXPECT_EQ(data.lParam, r == 0 ? 100 : 4 + r) << "row " << r;
    }
}

// The rows' texts live in shared blocks that are copied afresh once changed cells have
// left enough behind: every text and item data survives many rounds of changes, the view
// reads the same texts, and rows inserted, deleted and given a new column keep theirs.
TEST_F(Controls, ReportListKeepsEveryTextThroughManyChanges)
{
    constexpr int kRows = 2000;
    HWND list = MakeFilledList(Make(WC_LISTVIEW, "", LVS_REPORT | LVS_SINGLESEL, 1000), 0);
    for (int r = 0; r < kRows; ++r) {
        // The string lives for one turn of the loop only, so the list must keep its own copy for
        // the checks at the end to hold.
        const std::string a = "a" + std::to_string(r);
        const char* const texts[] = {a.c_str(), "b"};
        const LVROW row = {(LPARAM)r, 2, texts};
        ASSERT_EQ(ListView_AppendRow(list, &row), r);
    }
    // The text names its row and round, so a stale or misplaced text is noticed, and its length
    // varies by row: row 8 in round 29 gives "b8-29x", since 8 % 7 is 1.
    auto expected = [](int r, int round) {
        return "b" + std::to_string(r) + "-" + std::to_string(round) + std::string(r % 7, 'x');
    };
    constexpr int kRounds = 30; // well past the waste that makes the list copy its texts
    for (int round = 0; round < kRounds; ++round) {
        for (int r = 0; r < kRows; ++r) {
            ListView_SetItemText(list, r, 1, expected(r, round).c_str());
        }
    }
    LVITEM middle = {LVIF_TEXT | LVIF_PARAM, 1000, 0, 0, 0, const_cast<char*>("ny"), 0, -1};
    ASSERT_EQ(ListView_InsertItem(list, &middle), 1000);
    ASSERT_TRUE(ListView_DeleteItem(list, 0));
    LVCOLUMN front = {LVCF_TEXT | LVCF_WIDTH, 0, 40, "Nr", 0, 0};
    ASSERT_EQ(ListView_InsertColumn(list, 0, &front), 0);
    QTreeView* view = static_cast<QTreeView*>(LiveWindow(list)->widget);
    QCoreApplication::processEvents();
    int wrong = 0;
    for (int i = 0; i < kRows; ++i) {
        // The list still has 2000 rows. Index 0 holds old row 1 and index 998 holds old row 999;
        // from index 1000 on, the insert and the delete cancel out and the index equals the old
        // row.
        const int r = i < 999 ? i + 1 : i; // row 0 went, the new row sits at 999
        LVITEM data = {LVIF_PARAM, i, 0, 0, 0, nullptr, 0, 0};
        ListView_GetItem(list, &data);
        const std::vector<std::string> want =
            i == 999
                ? std::vector<std::string>{"", "ny", ""}
                : std::vector<std::string>{"", "a" + std::to_string(r), expected(r, kRounds - 1)};
        const std::vector<std::string> got = {CellText(list, i, 0), CellText(list, i, 1),
                                              CellText(list, i, 2)};
        const bool same = got == want && data.lParam == (i == 999 ? -1 : r) &&
                          view->model()->index(i, 2).data().toString().toStdString() == want[2];
        // Every wrong row is counted, but only the first three are printed, so a general failure
        // does not flood the output with up to 2000 messages.
        if (!same && wrong++ < 3) {
            ADD_FAILURE() << "row " << i << ": " << got[1] << " " << got[2] << " data "
                          << data.lParam;
        }
    }
    EXPECT_EQ(wrong, 0);
}

// A cell's text drawn from its one layout lands on the same pixels as the painter's boxed
// single-line text, in every alignment, in fonts with and without leading, at 1x and 2x;
// a text that does not fit or that the boxed drawing treats specially is left to it.
TEST(CellLine, DrawsTheSamePixelsAsTheBoxedText)
{
    const char* const texts[] = {
        "Testperson nummer 1234", "Bjørn Ærø-Ødegård",         "2024-03-12", " 57 ",
        "fi ffl AV To",           "e\xCC\x81 \xF0\x9F\x98\x80"};
    const int alignments[] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignRight | Qt::AlignVCenter,
                              Qt::AlignHCenter | Qt::AlignTop, Qt::AlignLeft | Qt::AlignBottom};
    for (const char* family : {"DejaVu Sans", "Liberation Serif"}) {
        for (qreal ratio : {1.0, 2.0}) {
            QFont font(family);
            font.setPointSize(9);
            for (const char* text : texts) {
                for (int align : alignments) {
                    for (int height : {8, 19}) { // shorter than the line: clipped alike
                        const QRect area(3, 2, 200, height);
                        // The pixel size grows with the ratio while the logical size stays 210 by
                        // 24, so the same area and font serve both ratios.
                        QImage boxed(QSize(210, 24) * ratio, QImage::Format_ARGB32_Premultiplied);
                        boxed.setDevicePixelRatio(ratio);
                        boxed.fill(Qt::white);
                        // Copied before anything is drawn, so both images start out white with the
                        // same size and ratio.
                        QImage once = boxed;
                        const int flags = align | Qt::TextSingleLine;
                        {
                            // The painter gets a scope of its own, so it has finished with the
                            // image before the two are compared.
                            QPainter p(&boxed);
                            p.setFont(font);
                            p.drawText(area, flags, QString::fromUtf8(text));
                        }
                        bool drawn = false;
                        {
                            QPainter p(&once);
                            p.setFont(font);
                            drawn = DrawCellLine(&p, area, flags, QString::fromUtf8(text));
                        }
                        EXPECT_TRUE(drawn) << text;
                        EXPECT_TRUE(boxed == once) << family << " " << ratio << " '" << text
                                                   << "' align " << align << " height " << height;
                    }
                }
            }
        }
    }
    QImage image(100, 20, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    const QImage blank = image;
    QPainter p(&image);
    for (const char* text : {"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW",
                             "tab\there", "line\nbreak", "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"}) {
        EXPECT_FALSE(DrawCellLine(&p, QRect(0, 0, 100, 20), Qt::AlignLeft, QString::fromUtf8(text)))
            << text;
    }
    // The painter must let go of the image before its pixels are compared with the untouched copy.
    p.end();
    EXPECT_TRUE(image == blank) << "nothing drawn for a text left to the boxed drawing";
}

TEST_F(Controls, OwnScrollBarKeepsTheProgramsValuesAndTellsEveryRequest)
{
    // The viewer is of the parent's own class, so the WM_VSCROLL its bar sends to it is recorded
    // by ParentProc.
    HWND viewer = CreateWindowEx(0, "CtlParent", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 20, 20,
                                 300, 200, parent, (HMENU)1, nullptr, nullptr);
    QScrollBar* bar = LiveWindow(viewer)->vbar;
    ASSERT_NE(bar, nullptr);
    // Range 0 to 29 is 30 units and the page shows 30, so there is nothing to scroll.
    // SIF_DISABLENOSCROLL asks for a disabled bar in that case, which still takes its 17 pixels
    // from the client width.
    SCROLLINFO none = {
        sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL, 0, 29, 30, 0, 0};
    EXPECT_EQ(SetScrollInfo(viewer, SB_VERT, &none, TRUE), 0);
    EXPECT_FALSE(bar->isHidden()) << "disabled rather than hidden";
    EXPECT_FALSE(bar->isEnabled());
    RECT client;
    GetClientRect(viewer, &client);
    EXPECT_EQ(client.right, 300 - 17);

    SCROLLINFO some = {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE | SIF_POS, 0, 99, 30, 90, 0};
    // Position 90 is asked for, but the last position that still fills a page is 99 - 30 + 1 = 70.
    // SetScrollInfo returns the position it actually set.
    EXPECT_EQ(SetScrollInfo(viewer, SB_VERT, &some, TRUE), 70) << "kept within max - page + 1";
    EXPECT_TRUE(bar->isEnabled());
    SCROLLINFO got = {sizeof(SCROLLINFO), SIF_ALL, 0, 0, 0, 0, 0};
    GetScrollInfo(viewer, SB_VERT, &got);
    EXPECT_EQ(got.nMax, 99);
    EXPECT_EQ(got.nPage, 30u);
    EXPECT_EQ(got.nPos, 70);

    struct Case {
        QAbstractSlider::SliderAction action;
        WORD code;
    };
    const Case cases[] = {
        {QAbstractSlider::SliderSingleStepSub, SB_LINEUP},
        {QAbstractSlider::SliderSingleStepAdd, SB_LINEDOWN},
        {QAbstractSlider::SliderPageStepSub, SB_PAGEUP},
        {QAbstractSlider::SliderPageStepAdd, SB_PAGEDOWN},
        {QAbstractSlider::SliderToMinimum, SB_TOP},
        {QAbstractSlider::SliderToMaximum, SB_BOTTOM},
    };
    SetScrollPos(viewer, SB_VERT, 40, TRUE);
    for (const Case& c : cases) {
        gScrolls.clear();
        bar->triggerAction(c.action);
        ASSERT_EQ(gScrolls.size(), 1u);
        EXPECT_EQ(LOWORD(gScrolls[0]), c.code);
        // ParentProc only records the request and sets no new position, so the bar must still
        // stand at 40 for the next action.
        EXPECT_EQ(bar->value(), 40) << "the bar waits for the program";
    }
    gScrolls.clear();
    // Marking the slider as held makes the move count as a drag, so it is told as a thumb track
    // with the position in the high word.
    bar->setSliderDown(true);
    bar->setSliderPosition(55);
    ASSERT_FALSE(gScrolls.empty());
    EXPECT_EQ(LOWORD(gScrolls.back()), SB_THUMBTRACK);
    EXPECT_EQ(HIWORD(gScrolls.back()), 55);
    bar->setSliderDown(false);

    // Without SIF_DISABLENOSCROLL a bar that is not needed goes, and the client widens.
    gSizes.clear();
    // Brings the bar back to shown but disabled. The next call has the same range and page and
    // only lacks the flag, so the flag alone decides that the bar goes.
    SetScrollInfo(viewer, SB_VERT, &none, TRUE);
    SCROLLINFO hide = {sizeof(SCROLLINFO), SIF_RANGE | SIF_PAGE, 0, 29, 30, 0, 0};
    SetScrollInfo(viewer, SB_VERT, &hide, TRUE);
    EXPECT_TRUE(bar->isHidden());
    GetClientRect(viewer, &client);
    EXPECT_EQ(client.right, 300);
    ASSERT_FALSE(gSizes.empty());
    // The low word of a WM_SIZE lParam is the new client width: the program must be told that it
    // has the full 300 again.
    EXPECT_EQ(LOWORD(gSizes.back()), 300);
}

TEST_F(Controls, ScrollWindowMovesTheImageAndInvalidatesTheUncoveredBand)
{
    HWND view = CreateWindowEx(0, "CtlParent", "", WS_CHILD | WS_VISIBLE, 0, 0, 100, 100, parent,
                               (HMENU)1, nullptr, nullptr);
    // Lets the window finish its first painting, so that this does not later wipe out the line
    // drawn below.
    QCoreApplication::processEvents();
    HDC dc = GetDC(view);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT line = {0, 50, 100, 51};
    FillRect(dc, &line, red);
    ReleaseDC(view, dc);
    // Empties the update region, so that what is found in it afterwards comes from ScrollWindow
    // alone.
    ValidateRect(view, nullptr);
    // Moves the image up by 12: the red line goes from y 50 to 38, and y 50 now shows the white
    // that was at 62. The bottom band from 100 - 12 = 88 to 100 is uncovered and has to be painted
    // anew.
    ScrollWindow(view, 0, -12, nullptr, nullptr);
    dc = GetDC(view);
    EXPECT_EQ(GetPixel(dc, 10, 38), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 10, 50), RGB(255, 255, 255));
    ReleaseDC(view, dc);
    RECT update;
    ASSERT_TRUE(GetUpdateRect(view, &update, FALSE));
    EXPECT_EQ(update.top, 88);
    EXPECT_EQ(update.bottom, 100);
    DeleteObject(red);
}

TEST_F(Controls, WheelAndFontsReachTheirWindows)
{
    HWND view = CreateWindowEx(0, "CtlParent", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, 0, 0, 100,
                               100, parent, (HMENU)1, nullptr, nullptr);
    for (int delta : {120, -120}) {
        QWheelEvent e(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(LiveWindow(view)->widget, &e);
        // The same turn of the wheel with the pointer over the scroll bar must also reach the
        // window as WM_MOUSEWHEEL, so each delta appears twice in the record.
        QWheelEvent onBar(QPointF(3, 10), QPointF(90, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(LiveWindow(view)->vbar, &onBar);
    }
    EXPECT_EQ(gWheel, (std::vector<int>{120, 120, -120, -120}));

    HWND button = Make(WC_BUTTON, "OK", BS_PUSHBUTTON, 4);
    HFONT font = CreateFont(16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    SendMessage(button, WM_SETFONT, (WPARAM)font, TRUE);
    EXPECT_EQ(LiveWindow(button)->widget->font(), PlatformFontOf(font));
    // The program must get back the very handle it set, not another one for an equal font.
    EXPECT_EQ((HFONT)SendMessage(button, WM_GETFONT, 0, 0), font);
    // The button goes first, since it is still using the font.
    DestroyWindow(button);
    DeleteObject(font);
}

TEST_F(Controls, StaticsShowTextWithoutTheMarkAndPictures)
{
    HWND label = Make(WC_STATIC, "&Navn", SS_RIGHT, 60);
    QLabel* w = static_cast<QLabel*>(LiveWindow(label)->widget);
    // The ampersand marks the access key and is not shown, but it stays part of the window text
    // that GetWindowText returns.
    EXPECT_EQ(w->text(), "Navn");
    EXPECT_TRUE(w->alignment() & Qt::AlignRight);
    char text[16];
    GetWindowText(label, text, sizeof text);
    EXPECT_STREQ(text, "&Navn") << "the program reads back what it set";

    HWND group = Make(WC_BUTTON, "Velg &rapporter", BS_GROUPBOX, 62);
    EXPECT_EQ(static_cast<QGroupBox*>(LiveWindow(group)->widget)->title(), "Velg rapporter");

    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    HBITMAP bitmap = PlatformBitmapFromImage(image);
    HWND picture = Make(WC_STATIC, "", SS_BITMAP, 61);
    // STM_SETIMAGE returns the image that was there before, and a new static has none.
    EXPECT_EQ(SendMessage(picture, STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)bitmap), 0);
    QLabel* p = static_cast<QLabel*>(LiveWindow(picture)->widget);
    ASSERT_FALSE(p->pixmap().isNull());
    EXPECT_EQ(p->pixmap().toImage().pixelColor(10, 10), QColor(0, 0, 255));
    DeleteObject(bitmap);
}
