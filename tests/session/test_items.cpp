// The instruction and item pages of an on-screen test, played with real clicks at the
// pages' coordinates and real keys: navigation, answers and their hit zones, the greyed
// neighbours, a completed result that cannot be changed, completion at item 90, and the
// pixels of the item page.
#include <QTest>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam_script.h"
#include "platform/window.h"
#include "session/context.h"
#include "test_session_driver.h"

namespace
{

const char kAllAnswered[] =
    "Du har nå besvart alle spørsmål. Hvis du vil gå tilbake og endre noen svar klikker du på "
    "\"Avbryt\". Hvis du vil avslutte så klikker du \"OK\".";

// Client points inside the three navigation images.
constexpr int kNavX = 650;
constexpr int kBackY = 245, kHelpY = 300, kNextY = 350;
// Left edges of the answer boxes 0 to 4 on the item pages.
const int kBoxLeft[] = {100, 180, 270, 360, 450};

void Press(HWND top, int id)
{
    SendMessage(GetDlgItem(top, id), BM_CLICK, 0, 0);
}

// From the start of a new test to item 1: the example tried with key 2, then
// "&Fortsett" on both instruction pages.
std::vector<SessionStep> ToItemPages()
{
    return {
        [](HWND top) { TypeKey(top, Qt::Key_2); },
        [](HWND top) { Press(top, kIdContinue); },
        [](HWND top) { Press(top, kIdContinue); },
    };
}

// Top row of the current item's box for answer `k`.
int CurrentBoxTop(HWND top, int k)
{
    return BoxTopAt(top, kBoxLeft[k], 217, 389);
}

struct Place {
    int state, page, item;
    bool operator==(const Place& o) const
    {
        // The page counts on the instructions, the item on the item pages.
        return state == o.state && (state == ItemPages ? item == o.item : page == o.page);
    }
};
std::ostream& operator<<(std::ostream& out, const Place& p)
{
    return out << "state " << p.state << " page " << p.page << " item " << p.item;
}
Place Now()
{
    return Place{gSession.state, gSession.instructionPage, gSession.currentItem};
}

class Items : public SessionTest
{
};

TEST_F(Items, NavigationBetweenItemsAndInstructions)
{
    std::vector<Place> seen;
    std::vector<SessionStep> steps = ToItemPages();
    auto record = [&seen](HWND) { seen.push_back(Now()); };
    steps.push_back(record);                                         // item 1
    steps.push_back([](HWND top) { TypeKey(top, Qt::Key_Escape); }); // back at item 1
    steps.push_back(record);                                         // page 2
    steps.push_back([](HWND top) { Press(top, kIdContinue); });
    steps.push_back([](HWND top) { ClickAt(top, kNavX, kHelpY); }); // Hjelp
    steps.push_back(record);                                        // page 1
    steps.push_back([](HWND top) { Press(top, kIdContinue); });
    steps.push_back([](HWND top) { Press(top, kIdContinue); });
    for (int i = 1; i < 40; i++) {
        steps.push_back([](HWND top) { ClickAt(top, kNavX, kNextY); }); // Neste
    }
    steps.push_back(record); // item 40
    steps.push_back([](HWND top) { ClickAt(top, kNavX, kHelpY); });
    steps.push_back(record); // page 1
    steps.push_back([](HWND top) { Press(top, kIdContinue); });
    steps.push_back(record); // page 2
    steps.push_back([](HWND top) { Press(top, kIdContinue); });
    steps.push_back(record);                                        // item 40 again
    steps.push_back([](HWND top) { ClickAt(top, kNavX, kBackY); }); // Tilbake
    steps.push_back(record);                                        // item 39
    steps.push_back([](HWND top) { ClickAt(top, kNavX, 275); });    // between images
    steps.push_back(record);
    steps.push_back([](HWND top) { EndDialog(top, 0); });
    RunZorb(1, 0, steps);
    const std::vector<Place> expected = {
        {ItemPages, 1, 1},  {Instructions, 2, 1},  {Instructions, 1, 1},
        {ItemPages, 1, 40}, {Instructions, 1, 40}, {Instructions, 2, 40},
        {ItemPages, 2, 40}, {ItemPages, 2, 39},    {ItemPages, 2, 39},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(TakeBoxes().empty());
}

// Leaving the first instruction page backwards abandons the test, but only after the
// test leader's login; nothing is stored.
TEST_F(Items, AbandoningFromTheFirstPageNeedsTheLogin)
{
    std::vector<int> states;
    int result = RunZorb(1, 0,
                         {[](HWND top) { Press(top, kIdBack); }, [](HWND top) { CancelLogin(top); },
                          [&](HWND) { states.push_back(gSession.instructionPage); },
                          [](HWND top) { TypeKey(top, Qt::Key_Escape); },
                          [](HWND top) { LogIn(top, kLeader, kLeaderPassword); }});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(states, std::vector<int>{1});
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    EXPECT_EQ(QueryInt("SELECT IDNOW FROM IDCOUNTER"), 0);
}

TEST_F(Items, QuestionNumberStaysTheHighestItemAnswered)
{
    std::vector<SessionStep> steps = ToItemPages();
    const int keys[] = {Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4, Qt::Key_0, Qt::Key_1};
    for (int key : keys) {
        steps.push_back([key](HWND top) { TypeKey(top, key); });
    }
    for (int i = 0; i < 4; i++) {
        steps.push_back([](HWND top) { TypeKey(top, Qt::Key_Escape); });
    }
    int item = 0;
    steps.push_back([&](HWND top) {
        item = gSession.currentItem;
        TypeKey(top, Qt::Key_4, true);
    });
    std::string answers;
    int questionNumber = 0;
    steps.push_back([&](HWND top) {
        answers = std::string(gSession.result.answers, 10);
        questionNumber = gSession.result.questionNumber;
        EndDialog(top, 0);
    });
    RunZorb(1, 0, steps);
    EXPECT_EQ(item, 3);
    EXPECT_EQ(answers, "9124401999");
    EXPECT_EQ(questionNumber, 6);
}

// Where a click marks the box of answer 2: up to 15 pixels right of it and 2 above it,
// but not in its two lowest rows.
TEST_F(Items, HitZoneOfAnAnswerBox)
{
    struct Zone {
        int dx, dy; // from the box's top-left pixel
        bool hit;
    };
    const Zone zones[] = {
        {0, 0, true},   {23, 23 - 2, true}, {23 + 15, 5, true}, {23 + 16, 5, false}, {5, -2, true},
        {5, -3, false}, {5, 21, true},      {5, 22, false},     {5, 23, false},      {-1, 5, false},
    };
    std::vector<SessionStep> steps = ToItemPages();
    struct Seen {
        int itemBefore, itemAfter;
        char answer;
    };
    std::vector<Seen> seen(std::size(zones));
    for (size_t i = 0; i < std::size(zones); i++) {
        steps.push_back([&, i](HWND top) {
            int boxTop = CurrentBoxTop(top, 2);
            ASSERT_GT(boxTop, 0) << "no box of answer 2";
            seen[i].itemBefore = gSession.currentItem;
            ClickAt(top, kBoxLeft[2] + zones[i].dx, boxTop + zones[i].dy);
        });
        steps.push_back([&, i](HWND) {
            seen[i].itemAfter = gSession.currentItem;
            seen[i].answer = gSession.result.answers[seen[i].itemBefore];
        });
    }
    steps.push_back([](HWND top) { EndDialog(top, 0); });
    RunZorb(1, 0, steps);
    for (size_t i = 0; i < std::size(zones); i++) {
        SCOPED_TRACE("zone " + std::to_string(zones[i].dx) + ", " + std::to_string(zones[i].dy));
        EXPECT_EQ(seen[i].answer, zones[i].hit ? '2' : '9');
        EXPECT_EQ(seen[i].itemAfter, seen[i].itemBefore + (zones[i].hit ? 1 : 0));
    }
}

TEST_F(Items, ClicksOnTheGreyItemsDoNothing)
{
    std::vector<SessionStep> steps = ToItemPages();
    steps.push_back([](HWND top) { TypeKey(top, Qt::Key_1); }); // item 1, now at item 2
    std::string before, after;
    int item = 0;
    steps.push_back([&](HWND top) {
        before = gSession.result.answers;
        int boxTop = CurrentBoxTop(top, 3);
        ASSERT_GT(boxTop, 0);
        // The neighbours' blocks lie 180 pixels above and below the current one.
        ClickAt(top, kBoxLeft[3] + 5, boxTop - 180 + 5);
        ClickAt(top, kBoxLeft[3] + 5, boxTop + 180 + 5);
    });
    steps.push_back([&](HWND top) {
        after = gSession.result.answers;
        item = gSession.currentItem;
        EndDialog(top, 0);
    });
    RunZorb(1, 0, steps);
    EXPECT_EQ(item, 2);
    EXPECT_EQ(after, before);
}

// Mode 3 on a completed result: clicks and answer keys change nothing; the commands
// still move between the items.
TEST_F(Items, CompletedResultTakesNoAnswers)
{
    std::string stored(91, '3');
    stored[0] = '9';
    int id = StoreResult(stored.c_str());
    ScriptMessageBox(IDOK);
    std::string answers;
    int item = 0;
    int result = RunZorb(3, id,
                         {[](HWND top) {
                              SendMessage(top, WM_COMMAND, kIdContinue, 0);
                              UpdateWindow(top);
                              SendMessage(top, WM_COMMAND, kIdContinue, 0);
                          },
                          [](HWND top) {
                              int boxTop = CurrentBoxTop(top, 1);
                              ClickAt(top, kBoxLeft[1] + 5, boxTop > 0 ? boxTop + 5 : 300);
                              TypeKey(top, Qt::Key_1);
                              ClickAt(top, kNavX, kNextY);
                          },
                          [](HWND top) { TypeKey(top, Qt::Key_Escape); },
                          [&](HWND top) {
                              answers = gSession.result.answers;
                              item = gSession.currentItem;
                              EndDialog(top, 0);
                          }});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(answers, stored);
    EXPECT_EQ(item, 2);
}

// At item 90 an answer and the Neste image both ask for completion; Cancel keeps the
// pages at item 90 with the answer given.
TEST_F(Items, ItemNinetyAsksForCompletion)
{
    ScriptMessageBox(IDCANCEL);
    ScriptMessageBox(IDCANCEL);
    std::vector<SessionStep> steps = ToItemPages();
    steps.push_back([](HWND top) {
        for (int i = 1; i < 90; i++) {
            SendMessage(top, WM_COMMAND, kIdContinue, 0);
            UpdateWindow(top);
        }
    });
    int item = 0;
    HWND dialog = nullptr;
    steps.push_back([&](HWND top) {
        item = gSession.currentItem;
        dialog = top;
        ClickAt(top, kNavX, kNextY); // unanswered
    });
    steps.push_back([](HWND top) { TypeKey(top, Qt::Key_3); });
    int after = 0;
    char answer = 0;
    int state = 0;
    steps.push_back([&](HWND top) {
        after = gSession.currentItem;
        answer = gSession.result.answers[90];
        state = gSession.state;
        EndDialog(top, 0);
    });
    RunZorb(1, 0, steps);
    EXPECT_EQ(item, 90);
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{kAllAnswered, kAllAnswered}));
    const std::vector<MessageBoxRecord>& boxes = ScriptedMessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(MessageBoxButtons(boxes[0].type), MB_OKCANCEL);
    EXPECT_EQ(MessageBoxIcon(boxes[0].type), MB_ICONWARNING);
    EXPECT_EQ(boxes[0].owner, dialog);
    EXPECT_EQ(after, 90);
    EXPECT_EQ(answer, '3');
    EXPECT_EQ(state, ItemPages);
}

TEST_F(Items, PixelsOfTheItemPage)
{
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    const COLORREF beige = RGB(232, 217, 187), white = RGB(255, 255, 255);
    const COLORREF grey = RGB(230, 230, 230), blue = RGB(207, 224, 243);
    const COLORREF title = RGB(216, 216, 232), black = RGB(0, 0, 0);
    const Pixel pixels[] = {
        {700, 10, title}, {798, 18, title}, {799, 10, beige},  {700, 19, beige},
        {3, 300, beige},  {8, 300, white},  {789, 300, white}, {400, 27, white},
        {780, 100, grey}, {780, 208, grey}, {780, 209, black}, {780, 211, black},
        {780, 212, blue}, {780, 388, blue}, {780, 389, black}, {780, 391, black},
        {780, 392, grey}, {780, 573, grey}, {780, 575, white},
    };
    std::vector<SessionStep> steps = ToItemPages();
    steps.push_back([](HWND top) { TypeKey(top, Qt::Key_2); });      // item 1: answer 2
    steps.push_back([](HWND top) { TypeKey(top, Qt::Key_Escape); }); // back to item 1
    std::vector<COLORREF> seen;
    COLORREF ticked = 0, empty = 0;
    steps.push_back([&](HWND top) {
        for (const Pixel& p : pixels) {
            seen.push_back(PixelAt(top, p.x, p.y));
        }
        // A pixel on the tick's stroke, in the ticked box and in an empty one.
        ticked = PixelAt(top, kBoxLeft[2] + 10, CurrentBoxTop(top, 2) + 16);
        empty = PixelAt(top, kBoxLeft[0] + 10, CurrentBoxTop(top, 0) + 16);
        EndDialog(top, 0);
    });
    RunZorb(1, 0, steps);
    ASSERT_EQ(seen.size(), std::size(pixels));
    for (size_t i = 0; i < std::size(pixels); i++) {
        EXPECT_EQ(seen[i], pixels[i].colour) << "at " << pixels[i].x << ", " << pixels[i].y;
    }
    EXPECT_LT(GetRValue(ticked) + GetGValue(ticked) + GetBValue(ticked), 200);
    EXPECT_EQ(empty, white);
}

} // namespace
