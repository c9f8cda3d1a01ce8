// Every text that the program's screens place in a control fits inside it: the start
// screen, the background form with a full test date, the mode-choice dialog, the
// previous-tests list and its export dialog (the instruction whole in its lines), in the
// program's own fonts. CTest runs it at the scales 1, 1.5 and 2.
#include <QTimer>

#include <cstdio>
#include <string>
#include <vector>

#include "main/form.h"
#include "main/program.h"
#include "main_fixture.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/seam.h"
#include "platform/window.h"
#include "tests/common/text_fit.h"

namespace
{

struct Screen {
    std::string name;
    std::vector<TextFit> fits;
};

class TextFitTest : public ProgramTest
{
};

TEST_F(TextFitTest, EveryScreensTextsFitTheirControls)
{
    ASSERT_TRUE(Start());
    std::vector<Screen> screens;
    screens.push_back({"start screen", ControlTextFits(gProgram.mainWindow)});

    Command(kCmdNewTest);
    ASSERT_EQ(gProgram.screenState, kScreenForm);
    // The widest texts the fields hold: the date is today's, as the form fills it in.
    const char* const values[] = {"Kari Nordmann", "12345", "M", "99", "Leder", "notat"};
    for (int i = 0; i < 6; ++i) {
        SetWindowText(gForm.fields[i], values[i]);
    }
    screens.push_back({"background form", ControlTextFits(gProgram.mainWindow)});

    QTimer::singleShot(0, [&]() {
        HWND dialog = GetParent(GetFocus());
        screens.push_back({"mode choice", ControlTextFits(dialog)});
        SendDlgItemMessage(dialog, IDCANCEL, BM_CLICK, 0, 0);
    });
    Command(kButtonMain);
    Command(kCmdEscape);
    ASSERT_EQ(gProgram.screenState, kScreenStart);
    Command(kCmdPreviousTests);
    ASSERT_EQ(gProgram.screenState, kScreenList);
    screens.push_back({"previous tests", ControlTextFits(gProgram.mainWindow)});

    QTimer::singleShot(0, [&]() {
        HWND dialog = GetActiveWindow();
        screens.push_back({"export dialog", ControlTextFits(dialog)});
        SendDlgItemMessage(dialog, IDCANCEL, BM_CLICK, 0, 0);
    });
    Command(kButtonExport);

    ASSERT_EQ(screens.size(), 5u);
    for (const Screen& s : screens) {
        SCOPED_TRACE(s.name);
        EXPECT_FALSE(s.fits.empty());
        EXPECT_EQ(Overflowing(s.fits), std::vector<std::string>{});
        std::printf("tightest on the %s: %s\n", s.name.c_str(), TightestFit(s.fits).c_str());
    }
}

} // namespace
