// The manual answer grid, played with real clicks at the grid's window coordinates and
// real keys: marks and their click zones, the cursor keys and the cursor's pixels and
// what a screen reader hears of them, a re-opened result that is edited on screen only,
// and a paper form typed in and stored.
#include <QAccessible>
#include <QApplication>
#include <QImage>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

#include <string>
#include <vector>

#include "database/fault.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/seam_script.h"
#include "platform/window.h"
#include "session/context.h"
#include "tests/common/module_pictures.h"
#include "test_session_driver.h"
#include "tests/common/fault_sweep.h"

namespace
{

const char kAllMarked[] = "Du har nå markert alle svar.";
const int kPlainIds[] = {217, 221, 222, 108, 110};
const int kCrossedIds[] = {223, 225, 224, 109, 111};
const QRgb kYellow = qRgb(255, 255, 0);
const QRgb kWhite = qRgb(255, 255, 255);

void Press(HWND top, int id)
{
    SendMessage(GetDlgItem(top, id), BM_CLICK, 0, 0);
}

// Window position of the top-left corner of item `item`'s box 0.
POINT BoxOrigin(int item)
{
    const int column = (item - 1) / 18, row = (item - 1) % 18;
    return POINT{150 + 123 * column + 2 + 10, 75 + 25 * row + 30};
}

void ClickBox(HWND top, int item, int k)
{
    POINT p = BoxOrigin(item);
    ClickAt(top, p.x + 19 * k + 10, p.y + 10);
}

// The 97 × 20 area of an item's boxes as the window shows it.
QImage ShownRow(HWND top, int item)
{
    POINT p = BoxOrigin(item);
    QImage image(97, 20, QImage::Format_RGB32);
    for (int y = 0; y < 20; y++) {
        for (int x = 0; x < 97; x++) {
            COLORREF c = PixelAt(top, p.x + x, p.y + y);
            image.setPixel(x, y, qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    }
    return image;
}

// The boxes of an item with `answer` as the digit-box bitmaps draw them, the white of
// the background turned yellow when the cursor is on the item.
QImage ExpectedRow(char answer, bool cursor, QRgb beside)
{
    QImage image(97, 20, QImage::Format_RGB32);
    image.fill(beside);
    for (int k = 0; k < 5; k++) {
        QImage box = ModuleBitmap(answer == '0' + k ? kCrossedIds[k] : kPlainIds[k])
                         .convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < 20; y++) {
            for (int x = 0; x < 20; x++) {
                QRgb c = box.pixel(x, y);
                image.setPixel(19 * k + x, y, cursor && c == kWhite ? kYellow : c);
            }
        }
    }
    return image;
}

// What the window shows for an item: its mark ('0' to '4', '9' for none) and whether
// the cursor is on it; mark '?' when the boxes show anything else.
struct Shown {
    char mark;
    bool cursor;
    bool operator==(const Shown& o) const
    {
        return mark == o.mark && cursor == o.cursor;
    }
};
std::ostream& operator<<(std::ostream& out, const Shown& s)
{
    return out << "mark " << s.mark << (s.cursor ? " with cursor" : "");
}
Shown ShownItem(HWND top, int item)
{
    QImage row = ShownRow(top, item);
    const QRgb beside = row.pixel(96, 0);
    const char marks[] = "901234";
    for (const char* m = marks; *m != '\0'; m++) {
        for (bool cursor : {false, true}) {
            if (row == ExpectedRow(*m, cursor, beside)) {
                return Shown{*m, cursor};
            }
        }
    }
    return Shown{'?', false};
}

std::string Answers(char fill)
{
    std::string answers(91, fill);
    answers[0] = '9';
    return answers;
}

class ManualEntryGrid : public SessionTest
{
};

// What assistive technology reads of the grid: the entries of its list of items and
// the chosen one.
struct ReadOut {
    std::vector<std::string> entries;
    int chosen = -1;
};

// The session dialog as the accessibility bridge finds it: the one dialog shown.
QAccessibleInterface* SessionPage()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        QAccessibleInterface* i = QAccessible::queryAccessibleInterface(w);
        if (w->isVisible() && i != nullptr && i->role() == QAccessible::Dialog) {
            return i;
        }
    }
    return nullptr;
}

ReadOut ReadGrid()
{
    ReadOut out;
    QAccessibleInterface* page = SessionPage();
    for (int i = 0; page != nullptr && i < page->childCount(); i++) {
        QAccessibleInterface* list = page->child(i);
        if (list->role() != QAccessible::List) {
            continue;
        }
        for (int k = 0; k < list->childCount(); k++) {
            out.entries.push_back(list->child(k)->text(QAccessible::Name).toStdString());
            if (list->child(k)->state().selected) {
                out.chosen = k;
            }
        }
    }
    return out;
}

// The entry an item reads as with `answer`.
std::string EntryOf(int item, char answer)
{
    static const char* const labels[] = {"Ikke i det hele tatt", "Litt", "Moderat", "Ganske mye",
                                         "Veldig mye"};
    std::string entry = std::to_string(item) + ".";
    if (answer >= '0' && answer <= '4') {
        entry += std::string(" ") + answer + " " + labels[answer - '0'];
    }
    return entry;
}

// Keys on the digit row and the keypad, Space and the arrows, with the cursor going
// round from 90 to 1 and back; the window shows every mark and the cursor at once, and
// reads them out: the items as one list in item order with their answers, the cursor's
// item chosen.
TEST_F(ManualEntryGrid, KeysMarkAndMoveTheCursor)
{
    struct Row {
        int key;
        bool keypad;
        int item; // the item looked at afterwards
        char answer;
        int cursor;
    };
    const Row rows[] = {
        {Qt::Key_3, false, 1, '3', 2},     {Qt::Key_4, true, 2, '4', 3},
        {Qt::Key_0, true, 3, '0', 4},      {Qt::Key_Up, false, 3, '0', 3},
        {Qt::Key_Up, false, 2, '4', 2},    {Qt::Key_Up, false, 1, '3', 1},
        {Qt::Key_Up, false, 90, '9', 90},  {Qt::Key_2, false, 90, '2', 1},
        {Qt::Key_Up, false, 90, '2', 90},  {Qt::Key_Down, false, 1, '3', 1},
        {Qt::Key_Space, false, 1, '9', 2}, {Qt::Key_1, true, 2, '1', 3},
        {Qt::Key_Down, false, 4, '9', 4},
    };
    std::vector<SessionStep> steps;
    steps.push_back([](HWND) {
        const ReadOut grid = ReadGrid();
        ASSERT_EQ(grid.entries.size(), 90u);
        EXPECT_EQ(grid.entries[0], "1.");
        EXPECT_EQ(grid.entries[89], "90.");
        EXPECT_EQ(grid.chosen, 0);
    });
    for (const Row& r : rows) {
        steps.push_back([r](HWND top) { TypeKey(top, r.key, r.keypad); });
        steps.push_back([r](HWND top) {
            SCOPED_TRACE(testing::Message() << "key " << r.key << " item " << r.item);
            EXPECT_EQ(gSession.result.answers[r.item], r.answer);
            EXPECT_EQ(gSession.entryCursor, r.cursor);
            EXPECT_EQ(ShownItem(top, r.item), (Shown{r.answer, r.item == r.cursor}));
            EXPECT_TRUE(ShownItem(top, r.cursor).cursor);
            const ReadOut grid = ReadGrid();
            ASSERT_EQ(grid.entries.size(), 90u);
            EXPECT_EQ(grid.entries[r.item - 1], EntryOf(r.item, r.answer));
            EXPECT_EQ(grid.chosen, r.cursor - 1);
            EXPECT_EQ(grid.entries[r.cursor - 1],
                      EntryOf(r.cursor, gSession.result.answers[r.cursor]));
        });
    }
    steps.push_back([](HWND top) { TypeKey(top, Qt::Key_Escape); });
    EXPECT_EQ(RunZorb(2, 0, steps), 0);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 0);
}

// The click zones of one item (box 0 at window point o): the number zone from 29 to 1
// pixels left of box 0, each box's own columns and one more, so that the two columns
// where neighbours meet end on the right-hand box, and the box rows.
TEST_F(ManualEntryGrid, ClickZones)
{
    struct Case {
        int dx, dy;
        char answer;      // of the item afterwards; it was '2' before
        bool cursorStays; // nothing at all was hit
    };
    const Case cases[] = {
        {-30, 10, '2', true}, {-29, 10, '9', false}, {-1, 10, '9', false}, {0, 10, '0', false},
        {18, 10, '0', false}, {19, 10, '1', false},  {20, 10, '1', false}, {21, 10, '1', false},
        {39, 5, '2', false},  {58, 5, '3', false},   {77, 15, '4', false}, {96, 10, '4', false},
        {97, 10, '2', false}, {5, -1, '2', true},    {5, 0, '0', false},   {5, 20, '0', false},
        {5, 21, '2', true},
    };
    const int item = 4; // first column: nothing lies left of its number
    std::vector<SessionStep> steps;
    for (const Case& c : cases) {
        auto cursor = std::make_shared<int>(0);
        steps.push_back([item](HWND top) { ClickBox(top, item, 2); });
        steps.push_back([item, c, cursor](HWND top) {
            *cursor = gSession.entryCursor;
            POINT o = BoxOrigin(item);
            ClickAt(top, o.x + c.dx, o.y + c.dy);
        });
        steps.push_back([item, c, cursor](HWND top) {
            SCOPED_TRACE(testing::Message() << "click at " << c.dx << ", " << c.dy);
            EXPECT_EQ(gSession.result.answers[item], c.answer);
            EXPECT_EQ(ShownItem(top, item).mark, c.answer);
            if (c.cursorStays) {
                EXPECT_EQ(gSession.entryCursor, *cursor);
            }
        });
    }
    steps.push_back([](HWND top) { Press(top, kIdBack); });
    EXPECT_EQ(RunZorb(2, 0, steps), 0);
}

// The cursor turns exactly the white background of the five boxes yellow and back:
// frames, digits, crosses and the column beside the boxes keep their pixels.
TEST_F(ManualEntryGrid, CursorRecoloursOnlyTheBackground)
{
    std::string stored = Answers('3');
    stored[1] = '0';
    stored[2] = '4';
    ScriptMessageBox(IDOK); // message 880
    const int id = StoreResult(stored.c_str());
    std::vector<QImage> seen;
    auto look = [&seen](HWND top) {
        seen.push_back(ShownRow(top, 1));
        seen.push_back(ShownRow(top, 2));
    };
    const QRgb lightBlue = qRgb(207, 224, 243);
    EXPECT_EQ(RunZorb(4, id,
                      {look, [](HWND top) { TypeKey(top, Qt::Key_Down); }, look,
                       [](HWND top) { TypeKey(top, Qt::Key_Up); }, look,
                       [](HWND top) { Press(top, kIdBack); }}),
              0);
    ASSERT_EQ(seen.size(), 6u);
    const QImage one = ExpectedRow('0', false, lightBlue);
    const QImage oneCursor = ExpectedRow('0', true, lightBlue);
    const QImage two = ExpectedRow('4', false, lightBlue);
    const QImage twoCursor = ExpectedRow('4', true, lightBlue);
    EXPECT_TRUE(seen[0] == oneCursor);
    EXPECT_TRUE(seen[1] == two);
    EXPECT_TRUE(seen[2] == one);
    EXPECT_TRUE(seen[3] == twoCursor);
    EXPECT_TRUE(seen[4] == oneCursor);
    EXPECT_TRUE(seen[5] == two);
}

// A click on item 37's number while the cursor is at 5: 37 unanswered, the cursor gone
// from 5 and on 38. Re-opened (mode 4), the grid is edited on screen, "&Fortsett" does
// nothing, "&Tilbake" ends with 0 and the stored answers stay.
TEST_F(ManualEntryGrid, StoredResultIsEditedOnScreenOnly)
{
    const std::string stored = Answers('2');
    ScriptMessageBox(IDOK); // message 880
    const int id = StoreResult(stored.c_str());
    std::vector<SessionStep> steps;
    for (int i = 0; i < 4; i++) {
        steps.push_back([](HWND top) { TypeKey(top, Qt::Key_Down); });
    }
    steps.push_back([](HWND top) {
        EXPECT_EQ(ShownItem(top, 5), (Shown{'2', true}));
        POINT o = BoxOrigin(37);
        ClickAt(top, o.x - 15, o.y + 10);
    });
    steps.push_back([](HWND top) {
        EXPECT_EQ(gSession.result.answers[37], '9');
        EXPECT_EQ(gSession.entryCursor, 38);
        EXPECT_EQ(ShownItem(top, 37), (Shown{'9', false}));
        EXPECT_EQ(ShownItem(top, 5), (Shown{'2', false}));
        EXPECT_EQ(ShownItem(top, 38), (Shown{'2', true}));
        ClickBox(top, 60, 4);
    });
    steps.push_back([](HWND top) {
        EXPECT_EQ(ShownItem(top, 60), (Shown{'4', false}));
        Press(top, kIdContinue);
    });
    steps.push_back([](HWND) { EXPECT_EQ(gSession.state, ManualEntry); });
    steps.push_back([](HWND top) { Press(top, kIdBack); });
    EXPECT_EQ(RunZorb(4, id, steps), 0);
    EXPECT_EQ(TakeBoxes().size(), 1u); // only message 880
    EXPECT_EQ(QueryText("SELECT ANSWERS FROM PASECDATA"), stored);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 1);
}

// A whole paper form typed in by keys (digit row, keypad and Space), "&Fortsett" with
// Cancel first and then OK: one person and one result with exactly the typed answers,
// QUESTIONNUMBER 0, and the result view.
TEST_F(ManualEntryGrid, PaperFormTypedInIsStored)
{
    const int digitKeys[] = {Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4};
    std::string typed = Answers('9');
    std::vector<SessionStep> steps;
    for (int i = 1; i <= 90; i++) {
        const int v = (i * 7 + i / 9) % 6; // 5 means Space
        typed[i] = v == 5 ? '9' : (char)('0' + v);
        const int key = v == 5 ? Qt::Key_Space : digitKeys[v];
        steps.push_back([key, i](HWND top) { TypeKey(top, key, i % 3 == 0); });
    }
    steps.push_back([&](HWND top) {
        EXPECT_EQ(std::string(gSession.result.answers, 91), typed);
        EXPECT_EQ(gSession.entryCursor, 1);
        Press(top, kIdContinue); // Cancel
    });
    steps.push_back([](HWND top) {
        EXPECT_EQ(gSession.state, ManualEntry);
        Press(top, kIdContinue); // OK
    });
    std::vector<int> states;
    steps.push_back([&](HWND top) {
        states.push_back(gSession.state);
        Press(top, kIdBack);
    });
    ScriptMessageBox(IDCANCEL);
    ScriptMessageBox(IDOK);
    person_.testDate = DayDate{10, 12, 2025}; // typed into the background form
    EXPECT_EQ(RunZorb(2, 0, steps), 1);
    EXPECT_EQ(states, std::vector<int>{ResultView});
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{kAllMarked, kAllMarked}));
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 1);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 1);
    EXPECT_EQ(QueryText("SELECT ANSWERS FROM PASECDATA"), typed);
    EXPECT_EQ(QueryInt("SELECT QUESTIONNUMBER FROM PASECDATA"), 0);
    EXPECT_EQ(QueryInt("SELECT MODE FROM PASECDATA"), 9);
    EXPECT_EQ(QueryInt("SELECT PERSONALDATA_ID FROM PASECDATA"),
              QueryInt("SELECT ID FROM PERSONALDATA"));
    EXPECT_EQ(QueryText("SELECT PDDATE FROM PERSONALDATA"), "2025-12-10");
    EXPECT_EQ(QueryText("SELECT TESTDATE FROM PASECDATA"), "2025-12-10");
}

// A store that fails in the grid stores nothing, keeps the answers in a recovery file
// readable by the user only, and tells the test leader so after the database's message.
TEST_F(ManualEntryGrid, FailedStoreIsToldAndKeptInARecoveryFile)
{
    std::vector<SessionStep> steps;
    steps.push_back([](HWND top) { TypeKey(top, Qt::Key_3); });
    steps.push_back([](HWND top) {
        DoSetDBFault(0, "INSERT INTO PASECDATA");
        Press(top, kIdContinue);
    });
    std::string file;
    int state = 0;
    steps.push_back([&](HWND top) {
        DoClearDBFault();
        file = gSession.recoveryPath;
        state = gSession.state;
        Press(top, kIdBack);
    });
    ScriptMessageBox(IDOK); // the confirmation
    ScriptMessageBox(IDOK); // the database's message
    ScriptMessageBox(IDOK); // where the answers are kept
    RunZorb(2, 0, steps);
    EXPECT_EQ(state, ResultView);
    std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(boxes[0], kAllMarked);
    ASSERT_FALSE(file.empty());
    EXPECT_NE(boxes[2].find(file), std::string::npos) << boxes[2];
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 0);
    unlink(file.c_str());
}

// Each database call of the grid's store failing in turn: one database message, then
// the note that names the recovery file, which holds the typed answers; nothing stored.
// The run that meets no fault stores once and shows the result.
TEST_F(ManualEntryGrid, EveryFailingCallOfTheStoreKeepsTheAnswers)
{
    size_t databaseMessages = 0;
    std::vector<std::string> notes;
    std::string file;
    int state = 0;
    FaultSweep sweep;
    sweep.run = [&] {
        ScriptMessageBox(IDOK); // the confirmation
        ScriptMessageBox(IDOK); // a database message
        ScriptMessageBox(IDOK); // where the answers are kept
        std::vector<SessionStep> steps;
        steps.push_back([](HWND top) { TypeKey(top, Qt::Key_3); });
        steps.push_back([](HWND top) {
            ArmDBFault();
            Press(top, kIdContinue);
        });
        steps.push_back([&](HWND top) {
            file = gSession.recoveryPath;
            state = gSession.state;
            Press(top, kIdBack);
        });
        RunZorb(2, 0, steps);
        notes.clear();
        for (const std::string& box : TakeBoxes()) {
            if (!file.empty() && box.find(file) != std::string::npos) {
                notes.push_back(box);
            } else if (box != kAllMarked) {
                ++databaseMessages;
            }
        }
    };
    sweep.messages = [&] { return databaseMessages; };
    sweep.check = [&](bool failed) {
        EXPECT_EQ(state, ResultView);
        EXPECT_EQ(notes.size(), failed ? 1u : 0u);
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), failed ? 0 : 1);
        EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), failed ? 0 : 1);
        EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), failed ? 0 : 1);
        if (failed) {
            std::ifstream kept(file);
            std::stringstream text;
            text << kept.rdbuf();
            EXPECT_NE(text.str().find("ANSWERS\t93"), std::string::npos) << text.str();
            EXPECT_NE(text.str().find("QUESTIONNUMBER\t0\n"), std::string::npos);
            unlink(file.c_str());
        }
    };
    sweep.succeeded = [&] { return QueryInt("SELECT COUNT(*) FROM PASECDATA") == 1; };
    EXPECT_GE(RunFaultSweep(sweep), 1);
}

} // namespace
