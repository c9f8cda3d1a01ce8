// Every text that the session places in a control fits inside it: the instruction
// page's buttons, the login dialog and the result view's buttons, in the control font.
// CTest runs it at the scales 1, 1.5 and 2.
#include <Qt>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/message.h"
#include "session/context.h"
#include "test_session_driver.h"
#include "tests/common/text_fit.h"

namespace
{

struct Screen {
    std::string name;
    std::vector<TextFit> fits;
};

class SessionTextFit : public SessionTest
{
};

TEST_F(SessionTextFit, EveryControlsTextFitsInside)
{
    std::vector<Screen> screens;
    RunZorb(1, 0,
            {
                [&](HWND top) {
                    screens.push_back({"instruction page", ControlTextFits(top)});
                    TypeKey(top, Qt::Key_Escape); // the login, to abandon the test
                },
                [&](HWND top) {
                    screens.push_back({"login dialog", ControlTextFits(top)});
                    CancelLogin(top);
                },
                [](HWND top) { EndDialog(top, 0); },
            });
    std::string answers(91, '2');
    const int id = StoreResult(answers.c_str());
    RunZorb(5, id, {[&](HWND top) {
                screens.push_back({"result view", ControlTextFits(top)});
                EndDialog(top, 1);
            }});

    ASSERT_EQ(screens.size(), 3u);
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        EXPECT_FALSE(s.fits.empty());
        EXPECT_EQ(Overflowing(s.fits), std::vector<std::string>{});
        std::printf("tightest on the %s: %s\n", s.name.c_str(), TightestFit(s.fits).c_str());
    }
}

} // namespace
