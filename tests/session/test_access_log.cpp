// The session's rows in the access log: a manual entry stored and shown leaves one row
// each for the session, the store and the view, with the user of the login; viewing a
// stored result is one row; a log row that cannot be written stops the store (the
// answers go to the recovery file) but not the view.
#include <QTest>

#include <unistd.h>

#include <string>
#include <vector>

#include "database/accesslog.h"
#include "database/fault.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "platform/seam_script.h"
#include "reports/report_data.h"
#include "reports/viewer.h"
#include "session/context.h"
#include "test_session_driver.h"

namespace
{

void Press(HWND top, int id)
{
    SendMessage(GetDlgItem(top, id), BM_CLICK, 0, 0);
}

class SessionAccessLog : public SessionTest
{
  protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        delivered_ = QueryInt("SELECT COUNT(*) FROM ACCESSLOG");
    }

    // The rows this test wrote (after those of the delivered database, which made its
    // first user) as "USER|ACTION|PERSON|DETAIL" in ID order.
    std::vector<std::string> Rows()
    {
        std::vector<std::string> rows;
        const int count = QueryInt("SELECT COUNT(*) FROM ACCESSLOG");
        for (int id = delivered_ + 1; id <= count; id++) {
            const std::string where = " FROM ACCESSLOG WHERE ID = " + std::to_string(id);
            rows.push_back(QueryText(("SELECT USERID" + where).c_str()) + "|" +
                           QueryText(("SELECT ACTION" + where).c_str()) + "|" +
                           QueryText(("SELECT PERSON_ID" + where).c_str()) + "|" +
                           QueryText(("SELECT DETAIL" + where).c_str()));
        }
        return rows;
    }

    // A manual entry of one answer, confirmed, then the result view left.
    std::vector<SessionStep> EnterOneAnswer(const std::function<void()>& beforeStore,
                                            int* stateAfter)
    {
        return {
            [](HWND top) { TypeKey(top, Qt::Key_3); },
            [beforeStore](HWND top) {
                beforeStore();
                Press(top, kIdContinue);
            },
            [stateAfter](HWND top) {
                DoClearDBFault();
                *stateAfter = gSession.state;
                Press(top, kIdBack);
            },
        };
    }

    int delivered_ = 0;
};

TEST_F(SessionAccessLog, AStoredAndShownEntryLeavesOneRowPerAction)
{
    DoSetAccessLogUser(kLeader);
    int state = 0;
    ScriptMessageBox(IDOK); // the confirmation
    EXPECT_EQ(RunZorb(2, 0, EnterOneAnswer([] {}, &state)), 1);
    EXPECT_EQ(state, ResultView);
    const std::string id = std::to_string(QueryInt("SELECT ID FROM PERSONALDATA"));
    const std::vector<std::string> expected = {
        std::string(kLeader) + "|session-start||mode 2",
        std::string(kLeader) + "|result-stored|" + id + "|manual entry",
        std::string(kLeader) + "|result-viewed|" + id + "|",
    };
    EXPECT_EQ(Rows(), expected);
    // The stored person's texts are in no row.
    for (const std::string& row : Rows()) {
        EXPECT_EQ(row.find(person_.NAME), std::string::npos) << row;
    }
}

TEST_F(SessionAccessLog, ViewingAStoredResultIsOneRow)
{
    const int id = StoreResult(std::string(91, '1').c_str());
    delivered_ = QueryInt("SELECT COUNT(*) FROM ACCESSLOG");
    DoSetAccessLogUser(kLeader);
    EXPECT_EQ(RunZorb(5, id, {[](HWND top) { EndDialog(top, 1); }}), 1);
    EXPECT_EQ(Rows(), std::vector<std::string>{std::string(kLeader) + "|result-viewed|" +
                                               std::to_string(id) + "|"});
}

TEST_F(SessionAccessLog, ALogRowThatFailsStopsTheStoreButNotTheView)
{
    DoSetAccessLogUser(kLeader);
    int state = 0;
    ScriptMessageBox(IDOK); // the confirmation
    ScriptMessageBox(IDOK); // the database's message of the store
    ScriptMessageBox(IDOK); // where the answers are kept
    ScriptMessageBox(IDOK); // the database's message of the view's row
    RunZorb(2, 0, EnterOneAnswer([] { DoSetDBFault(0, "INSERT INTO ACCESSLOG"); }, &state));
    EXPECT_EQ(state, ResultView) << "the view opens without its row";
    const std::vector<std::string> boxes = TakeBoxes();
    ASSERT_EQ(boxes.size(), 4u);
    ASSERT_NE(gSession.recoveryPath[0], '\0');
    EXPECT_NE(boxes[2].find(gSession.recoveryPath), std::string::npos) << boxes[2];
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PERSONALDATA"), 0);
    EXPECT_EQ(QueryInt("SELECT COUNT(*) FROM PASECDATA"), 0);
    EXPECT_EQ(Rows(), (std::vector<std::string>{std::string(kLeader) + "|session-start||mode 2"}));
    unlink(gSession.recoveryPath);
}

// Choosing the change over time reads the results of the ID number: one row before
// that read, however often the page is chosen again for the same result.
TEST_F(SessionAccessLog, TheChangeOverTimeLeavesOneRowBeforeItsRead)
{
    DoSetAccessLogUser(kLeader);
    ScriptMessageBox(IDOK); // the confirmation
    int page = 0;
    size_t sessions = 0;
    auto choose = [](HWND top, int index) {
        HWND combo = GetDlgItem(top, kIdReportCombo);
        SendMessage(combo, CB_SETCURSEL, (WPARAM)index, 0);
        SendMessage(top, WM_COMMAND, MAKEWPARAM(kIdReportCombo, CBN_SELENDOK), (LPARAM)combo);
    };
    RunZorb(2, 0,
            {[](HWND top) { TypeKey(top, Qt::Key_3); }, [](HWND top) { Press(top, kIdContinue); },
             [&](HWND top) {
                 choose(top, 4);
                 page = gViewer.ViewerPage;
                 sessions = gReportHistory.history.sessions.size();
                 choose(top, 0);
                 choose(top, 4);
                 Press(top, kIdBack);
             }});
    EXPECT_EQ(page, 5);
    EXPECT_EQ(sessions, 1u);
    const std::string id = std::to_string(QueryInt("SELECT ID FROM PERSONALDATA"));
    const std::vector<std::string> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[3], std::string(kLeader) + "|history-viewed|" + id + "|");
}

} // namespace
