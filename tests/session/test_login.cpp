// The login dialog run through the module's export on a real SQLite database, typed
// into with real keys: the order of the OK checks with their messages and focus, the
// ten-character fields of which nine count, both layouts as placed on the screen, a
// password change, database errors, and what the module library shows of itself.
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "database/connection.h"
#include "database/statement.h"
#include "database/users.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window.h"
#include "session/exports.h"

namespace
{

constexpr int kUser = 1043, kPassword = 1045, kNew = 1074, kConfirm = 1075;
constexpr int kChange = 1073;
constexpr int kStuck = 77; // what a dialog that the test had to end returns

struct Message {
    int id;
    const char* text;
};
const Message kMessages[] = {
    {884, "Passordet og brukernavnet må være fyllt inn. Gjør et nytt forsøk !"},
    {885, "Brukernavnet må være minst 3 tegn langt. Gjør et nytt forsøk !"},
    {886, "Passordet og brukernavnet må være fyllt inn. Gjør et nytt forsøk !"},
    {887, "Passordet må væere minst 3 tegn langt. Gjør et nytt forsøk !"},
    {888, "Brukernavnet er ikke registrert. Kontroller stavingen og forsøk igjen."},
    {889, "Feil passord!"},
    {890, "Nytt passord må være minst 3 tegn langt. Gjør et nytt forsøk !"},
    {891, "Nytt passord bekreftet !"},
    {892, "Bekreftet passord må væere likt Nytt passord. Gjør et nytt forsøk !"},
};

std::string Text(int id)
{
    for (const Message& m : kMessages) {
        if (m.id == id) {
            return m.text;
        }
    }
    return "<no message " + std::to_string(id) + ">";
}

// ---- running the dialog ---------------------------------------------------------------

// One step of a person at the dialog. Keys typed in a step are handled before the next
// step runs, because each step is a message posted behind them.
typedef std::function<void(HWND dialog)> Step;

constexpr UINT kRunStep = WM_APP + 1;

struct DriverState {
    HWND window; // hidden window whose messages run the steps inside the modal loop
    WPARAM run;  // which run a step message belongs to; a leftover of an earlier one is ignored
    std::vector<Step> steps;
    size_t next;
    HWND dialog;
    int lookups;
};
DriverState gDriver;

HWND FindLoginDialog()
{
    HWND active = GetActiveWindow();
    if (active == nullptr && GetFocus() != nullptr) {
        active = GetParent(GetFocus());
    }
    char caption[64] = "";
    GetWindowText(active, caption, sizeof caption);
    return std::string(caption) == "TOLVANE Passordkontroll" ? active : nullptr;
}

void RunNextStep()
{
    if (gDriver.dialog == nullptr) {
        gDriver.dialog = FindLoginDialog();
        if (gDriver.dialog == nullptr) {
            if (++gDriver.lookups < 50) {
                PostMessage(gDriver.window, kRunStep, gDriver.run, 0);
            } else {
                ADD_FAILURE() << "the login dialog did not become active";
            }
            return;
        }
    }
    if (gDriver.next >= gDriver.steps.size()) {
        // The last step should have closed the dialog, so this message comes too late for
        // its loop; a dialog that still runs it is stuck.
        ADD_FAILURE() << "the login dialog was still open after its last step";
        EndDialog(gDriver.dialog, kStuck);
        return;
    }
    Step step = gDriver.steps[gDriver.next++];
    step(gDriver.dialog);
    PostMessage(gDriver.window, kRunStep, gDriver.run, 0);
}

LRESULT DriverProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRunStep) {
        if (wParam == gDriver.run) {
            RunNextStep();
        }
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

// Runs DoPwd_Zorb on the test's connection with `steps` played inside its modal loop
// and returns its result. The last step must close the dialog; a dialog still open
// after it is ended with kStuck.
int RunLogin(const std::vector<Step>& steps)
{
    static ATOM registered = 0;
    if (registered == 0) {
        WNDCLASS wc = {};
        wc.lpfnWndProc = DriverProc;
        wc.lpszClassName = "LoginTestDriver";
        registered = RegisterClass(&wc);
    }
    static WPARAM runs = 0;
    gDriver = DriverState{};
    gDriver.run = ++runs;
    gDriver.window = CreateWindowEx(0, "LoginTestDriver", "", WS_POPUP, 0, 0, 10, 10, nullptr,
                                    nullptr, nullptr, nullptr);
    gDriver.steps = steps;
    PostMessage(gDriver.window, kRunStep, gDriver.run, 0);
    // Should the dialog never become active, nothing else would end it.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] {
        ADD_FAILURE() << "the login dialog did not end";
        EndDialog(gDriver.dialog != nullptr ? gDriver.dialog : GetActiveWindow(), kStuck);
    });
    guard.start(20000);
    int result = DoPwd_Zorb(DoGetDBEnv(), DoGetDBConnection());
    guard.stop();
    EXPECT_EQ(gDriver.next, steps.size()) << "steps left unplayed";
    DestroyWindow(gDriver.window);
    return result;
}

// Replaces the text of edit `id` by typing `text` key by key into the focused field.
void Type(HWND dialog, int id, const char* text)
{
    SetDlgItemText(dialog, id, "");
    SetFocus(GetDlgItem(dialog, id));
    QWidget* widget = QApplication::focusWidget();
    ASSERT_NE(widget, nullptr) << "no focus for control " << id;
    QTest::keyClicks(widget, QString::fromUtf8(text));
}

void Click(HWND dialog, int id)
{
    SendMessage(GetDlgItem(dialog, id), BM_CLICK, 0, 0);
}

std::string FieldText(HWND dialog, int id)
{
    char text[128] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

int FocusId(HWND)
{
    HWND focus = GetFocus();
    return focus != nullptr ? GetDlgCtrlID(focus) : 0;
}

// A control's rectangle in the dialog's client area: left, top, width, height.
std::vector<int> PlaceOf(HWND dialog, int id)
{
    RECT r = {0, 0, 0, 0};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    POINT p = {r.left, r.top};
    ScreenToClient(dialog, &p);
    return {p.x, p.y, r.right - r.left, r.bottom - r.top};
}

// The face a font really draws with and its cell height.
std::pair<std::string, int> Realised(HFONT font)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    char face[64] = "";
    GetTextFace(dc, sizeof face, face);
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return {face, (int)tm.tmHeight};
}

// ---- fixture --------------------------------------------------------------------------

class LoginTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        SeamScriptBegin();
        for (int i = 0; i < 32; ++i) {
            ScriptMessageBox(IDOK);
        }
        char pattern[] = "/tmp/tolvane-login.XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        std::string file = dir_ + "/TOLVANE.mdb";
        char connect[1024];
        ASSERT_TRUE(DoSQLiteConnectString(file.c_str(), 1, connect, sizeof connect));
        ASSERT_TRUE(DoConnectDB(connect));
        ASSERT_TRUE(DoRunSqlScript(TOLVANE_SCHEMA_SQL));
    }

    void TearDown() override
    {
        DoDisconnectDB();
        std::error_code ignored;
        std::filesystem::remove_all(dir_, ignored);
        EXPECT_EQ(UnscriptedCalls(), std::vector<std::string>{});
        SeamScriptEnd();
    }

    // A delivered row: the password in plain form, or NULL for a null pointer.
    void AddPlainUser(const char* user, const char* password)
    {
        const DbParam params[] = {
            {SQL_C_CHAR, SQL_VARCHAR, 50, (SQLPOINTER)user},
            {SQL_C_CHAR, SQL_VARCHAR, kPasswordHashChars, (SQLPOINTER)password},
        };
        ASSERT_TRUE(DoRunChange(password != nullptr
                                    ? "INSERT INTO SEC (USERID, PASSWORD) VALUES (?, ?)"
                                    : "INSERT INTO SEC (USERID, PASSWORD) VALUES (?, NULL)",
                                params, password != nullptr ? 2 : 1));
    }

    // The next message box shown since the last call: its text, owned by `dialog`,
    // caption "TOLVANE", OK button, no icon.
    void ExpectBox(HWND dialog, int id)
    {
        const std::vector<MessageBoxRecord>& boxes = ScriptedMessageBoxes();
        ASSERT_EQ(boxes.size(), seen_ + 1) << "expected message " << id;
        const MessageBoxRecord& box = boxes[seen_++];
        EXPECT_EQ(box.text, Text(id));
        EXPECT_EQ(box.owner, dialog);
        EXPECT_EQ(box.caption, "TOLVANE");
        EXPECT_EQ(MessageBoxButtons(box.type), MB_OK);
        EXPECT_EQ(MessageBoxIcon(box.type), 0u);
    }

    void ExpectNoBox()
    {
        EXPECT_EQ(ScriptedMessageBoxes().size(), seen_);
    }

    std::string dir_;
    size_t seen_ = 0;
};

// ---- the OK steps -----------------------------------------------------------------------

// Each refused pair shows its message and puts the focus into the field to correct, and
// the dialog stays open; the pair that passes closes it with 1.
TEST_F(LoginTest, OkStepsRefuseInOrderAndPlaceTheFocus)
{
    AddPlainUser("anna", "Hemmelig1");
    AddPlainUser("tom", "");
    AddPlainUser("nils", nullptr);
    AddPlainUser("o'brien", "abc");
    struct Case {
        const char* user;
        const char* password;
        int message;
        int focus;
    };
    const Case cases[] = {
        {"", "Hemmelig1", 884, kUser},
        {"", "", 884, kUser},
        {"an", "", 885, kUser}, // before the password is looked at
        {"an", "Hemmelig1", 885, kUser},
        {"anna", "", 886, kPassword},
        {"anna", "He", 887, kPassword},
        {"nobody", "Hemmelig1", 888, kUser}, // another user's valid password
        {"ANNA", "Hemmelig1", 888, kUser},
        {"anna", "hemmelig1", 889, kPassword},
        {"tom", "anything", 889, kPassword}, // empty stored password
        {"nils", "anything", 889, kPassword},
        {"o' OR '1'='1", "abc", 888, kUser},
    };
    std::vector<Step> steps;
    for (const Case& c : cases) {
        steps.push_back([c](HWND d) { Type(d, kUser, c.user); });
        steps.push_back([c](HWND d) { Type(d, kPassword, c.password); });
        steps.push_back([this, c](HWND d) {
            SCOPED_TRACE(std::string(c.user) + " / " + c.password);
            Click(d, IDOK);
            ExpectBox(d, c.message);
            EXPECT_EQ(FocusId(d), c.focus);
            EXPECT_TRUE(IsWindowVisible(d));
        });
    }
    // A user name with an apostrophe is looked up as typed.
    steps.push_back([](HWND d) { Type(d, kUser, "o'brien"); });
    steps.push_back([](HWND d) { Type(d, kPassword, "abc"); });
    steps.push_back([](HWND d) { Click(d, IDOK); });
    EXPECT_EQ(RunLogin(steps), 1);
    ExpectNoBox();
}

// Each field keeps ten typed characters, and the checks use the first nine of the user
// name and of the password (characters, not bytes).
TEST_F(LoginTest, TenTypedCharactersCountAsNine)
{
    AddPlainUser("abcdefghi", "Tegnogtit");
    AddPlainUser("kåre", "blåbærsyl");
    struct Case {
        const char* user;
        const char* typedPassword;
        const char* userKept;
        const char* passwordKept;
        int result;
    };
    const Case cases[] = {
        {"abcdefghij", "Tegnogtitt", "abcdefghij", "Tegnogtitt", 1},
        {"abcdefghijk", "TegnogtittXY", "abcdefghij", "Tegnogtitt", 1},
        {"kåre", "blåbærsylt", "kåre", "blåbærsylt", 1},
        {"kåre", "blåbærsyltetøy", "kåre", "blåbærsylt", 1},
        {"kåre", "blåbærsy", "kåre", "blåbærsy", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.typedPassword);
        int result = RunLogin({
            [c](HWND d) { Type(d, kUser, c.user); },
            [c](HWND d) { Type(d, kPassword, c.typedPassword); },
            [c, this](HWND d) {
                EXPECT_EQ(FieldText(d, kUser), c.userKept);
                EXPECT_EQ(FieldText(d, kPassword), c.passwordKept);
                Click(d, IDOK);
                if (c.result == 0) {
                    ExpectBox(d, 889);
                    Click(d, IDCANCEL);
                }
            },
        });
        EXPECT_EQ(result, c.result);
    }
    ExpectNoBox();
}

// ---- changing the password ------------------------------------------------------------

// A differing or short new password is refused with both new fields cleared and the
// change layout kept; a change is confirmed, returns to the login layout, and from
// then on only the new password logs in.
TEST_F(LoginTest, ChangePassword)
{
    AddPlainUser("anna", "gammelpw");
    auto fill = [](const char* password, const char* newPassword, const char* confirmation) {
        return std::vector<Step>{
            [](HWND d) { Type(d, kUser, "anna"); },
            [password](HWND d) { Type(d, kPassword, password); },
            [newPassword](HWND d) { Type(d, kNew, newPassword); },
            [confirmation](HWND d) { Type(d, kConfirm, confirmation); },
        };
    };
    auto expectChangeMode = [](HWND d, bool on) {
        EXPECT_EQ(IsWindowVisible(GetDlgItem(d, kNew)), on ? TRUE : FALSE);
        EXPECT_EQ(IsWindowVisible(GetDlgItem(d, kConfirm)), on ? TRUE : FALSE);
        EXPECT_EQ(IsWindowVisible(GetDlgItem(d, kChange)), on ? FALSE : TRUE);
    };
    auto expectNewFieldsCleared = [](HWND d) {
        EXPECT_EQ(FieldText(d, kNew), "");
        EXPECT_EQ(FieldText(d, kConfirm), "");
    };
    std::vector<Step> steps = {[](HWND d) { Click(d, kChange); }};
    for (const Step& s : fill("gammelpw", "nyttpass", "nyttpasz")) {
        steps.push_back(s);
    }
    steps.push_back([&, this](HWND d) {
        Click(d, IDOK);
        ExpectBox(d, 892);
        expectNewFieldsCleared(d);
        expectChangeMode(d, true);
        EXPECT_EQ(FocusId(d), kNew);
    });
    for (const Step& s : fill("gammelpw", "ny", "ny")) {
        steps.push_back(s);
    }
    steps.push_back([&, this](HWND d) {
        Click(d, IDOK);
        ExpectBox(d, 890);
        expectNewFieldsCleared(d);
        expectChangeMode(d, true);
        EXPECT_EQ(FocusId(d), kConfirm);
    });
    // A wrong current password is refused before the new fields are looked at.
    for (const Step& s : fill("feilpass", "nyttpass", "nyttpass")) {
        steps.push_back(s);
    }
    steps.push_back([this](HWND d) {
        Click(d, IDOK);
        ExpectBox(d, 889);
        EXPECT_EQ(FocusId(d), kPassword);
    });
    for (const Step& s : fill("gammelpw", "nyttpass", "nyttpass")) {
        steps.push_back(s);
    }
    steps.push_back([&, this](HWND d) {
        Click(d, IDOK);
        ExpectBox(d, 891);
        EXPECT_EQ(FieldText(d, kPassword), "");
        expectChangeMode(d, false);
        EXPECT_EQ(FocusId(d), kPassword);
    });
    steps.push_back([](HWND d) { Type(d, kPassword, "gammelpw"); });
    steps.push_back([this](HWND d) {
        Click(d, IDOK);
        ExpectBox(d, 889);
    });
    steps.push_back([](HWND d) { Type(d, kPassword, "nyttpass"); });
    steps.push_back([](HWND d) { Click(d, IDOK); });
    EXPECT_EQ(RunLogin(steps), 1);
    ExpectNoBox();
    EXPECT_EQ(CheckUserPassword("anna", "gammelpw"), 8);
    EXPECT_EQ(CheckUserPassword("anna", "nyttpass"), 1);
}

// ---- layouts ----------------------------------------------------------------------------

struct Place {
    int id;
    const char* text;
    int x, y, cx, cy;
};

const Place kLoginPlaces[] = {
    {1046, "Fyll inn brukernavn og passord", 63, 33, 300, 25},
    {1047, "Brukernavn:", 13, 68, 150, 25},
    {1043, "", 170, 65, 200, 23},
    {1048, "Passord:", 13, 103, 150, 25},
    {1045, "", 170, 100, 200, 23},
    {1, "&OK", 390, 23, 120, 23},
    {2, "&Avbryt", 390, 55, 120, 23},
    {1073, "&Endre passord:", 390, 100, 120, 23},
};
const int kLoginHiddenIds[] = {1076, 1074, 1077, 1075};

const Place kChangePlaces[] = {
    {1046, "Fyll inn brukernavn og passord", 63, 33, 300, 25},
    {1047, "Brukernavn:", 13, 68, 150, 25},
    {1043, "", 170, 65, 200, 23},
    {1048, "Passord:", 13, 103, 150, 25},
    {1045, "", 170, 100, 200, 23},
    {1076, "Nytt passord:", 13, 168, 150, 25},
    {1074, "", 170, 165, 200, 23},
    {1077, "Bekreft nytt passord:", 13, 203, 150, 25},
    {1075, "", 170, 200, 200, 23},
    {1, "&OK", 400, 163, 110, 23},
    {2, "&Avbryt", 400, 195, 110, 23},
};
const int kChangeHiddenIds[] = {1073};

template <size_t N, size_t M>
void ExpectLayout(HWND d, int height, const Place (&places)[N], const int (&hidden)[M])
{
    RECT r = {0, 0, 0, 0};
    GetWindowRect(d, &r);
    int width = 520;
    EXPECT_EQ(r.right - r.left, width);
    EXPECT_EQ(r.bottom - r.top, height);
    EXPECT_EQ(r.left, (GetSystemMetrics(SM_CXSCREEN) - width) / 2);
    EXPECT_EQ(r.top, (GetSystemMetrics(SM_CYSCREEN) - height) / 2);
    for (const Place& p : places) {
        SCOPED_TRACE("control " + std::to_string(p.id));
        EXPECT_EQ(PlaceOf(d, p.id), (std::vector<int>{p.x, p.y, p.cx, p.cy}));
        EXPECT_TRUE(IsWindowVisible(GetDlgItem(d, p.id)));
        EXPECT_EQ(FieldText(d, p.id), p.text);
    }
    for (int id : hidden) {
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(d, id))) << "control " << id;
    }
    EXPECT_EQ(FocusId(d), kUser);
}

// The dialog as it opens, after "&Endre passord:", and after Cancel in change mode,
// read back from the controls; Cancel in login mode closes it with 0.
TEST_F(LoginTest, LayoutsReadBackFromTheControls)
{
    int result = RunLogin({
        [](HWND d) {
            char caption[64] = "";
            GetWindowText(d, caption, sizeof caption);
            EXPECT_STREQ(caption, "TOLVANE Passordkontroll");
            EXPECT_EQ(GetParent(d), nullptr);
            EXPECT_TRUE(GetWindowLongPtr(d, GWL_EXSTYLE) & WS_EX_TOPMOST);
            ExpectLayout(d, 180, kLoginPlaces, kLoginHiddenIds);
            // The user name shows; the three password fields mask their characters.
            EXPECT_FALSE(GetWindowLongPtr(GetDlgItem(d, kUser), GWL_STYLE) & ES_PASSWORD);
            for (int id : {kPassword, kNew, kConfirm}) {
                EXPECT_TRUE(GetWindowLongPtr(GetDlgItem(d, id), GWL_STYLE) & ES_PASSWORD) << id;
            }
            // One font on the dialog and every control: "MS Sans Serif", height 16.
            HFONT font = (HFONT)SendMessage(d, WM_GETFONT, 0, 0);
            ASSERT_NE(font, nullptr);
            HFONT reference = CreateFont(16, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET,
                                         OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                         DEFAULT_PITCH | FF_DONTCARE, "MS Sans Serif");
            EXPECT_EQ(Realised(font), Realised(reference));
            EXPECT_EQ(Realised(font).second, 16);
            DeleteObject(reference);
            for (const Place& p : kChangePlaces) {
                EXPECT_EQ((HFONT)SendDlgItemMessage(d, p.id, WM_GETFONT, 0, 0), font) << p.id;
            }
            EXPECT_EQ((HFONT)SendDlgItemMessage(d, kChange, WM_GETFONT, 0, 0), font);
        },
        [](HWND d) { Click(d, kChange); },
        [](HWND d) { ExpectLayout(d, 270, kChangePlaces, kChangeHiddenIds); },
        [](HWND d) { Click(d, IDCANCEL); },
        [](HWND d) {
            EXPECT_TRUE(IsWindowVisible(d));
            ExpectLayout(d, 180, kLoginPlaces, kLoginHiddenIds);
        },
        [](HWND d) { Click(d, IDCANCEL); },
    });
    EXPECT_EQ(result, 0);
    ExpectNoBox();
}

// ---- database errors and the library --------------------------------------------------

// A failing lookup shows the driver's message owned by the dialog and nothing more; the
// dialog stays open.
TEST_F(LoginTest, DatabaseErrorIsOwnedByTheDialog)
{
    ASSERT_TRUE(DoRunChange("DROP TABLE SEC", nullptr, 0));
    int result = RunLogin({
        [](HWND d) { Type(d, kUser, "anna"); },
        [](HWND d) { Type(d, kPassword, "Hemmelig1"); },
        [this](HWND d) {
            Click(d, IDOK);
            const std::vector<MessageBoxRecord>& boxes = ScriptedMessageBoxes();
            ASSERT_EQ(boxes.size(), seen_ + 1);
            EXPECT_NE(boxes[seen_].text.find("SEC"), std::string::npos) << boxes[seen_].text;
            EXPECT_EQ(boxes[seen_].owner, d);
            EXPECT_EQ(boxes[seen_].caption, "TOLVANE");
            ++seen_;
            EXPECT_TRUE(IsWindowVisible(d));
            Click(d, IDCANCEL);
        },
    });
    EXPECT_EQ(result, 0);
    ExpectNoBox();
}

// The library shows only its C-linkage exports; its copies of the static libraries
// (users, database messages) stay inside it.
TEST(ModuleLibrary, ShowsOnlyItsExports)
{
    std::string command = std::string("nm -D --defined-only ") + TOLVANE_MODULE_FILE;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> code;
    char line[512];
    while (fgets(line, sizeof line, pipe) != nullptr) {
        char kind = 0;
        char name[400] = "";
        if (sscanf(line, "%*s %c %399s", &kind, name) == 2 && (kind == 'T' || kind == 'W')) {
            code.insert(name);
        }
    }
    ASSERT_EQ(pclose(pipe), 0);
    code.erase("_init");
    code.erase("_fini");
    EXPECT_EQ(code, (std::set<std::string>{"DoPwd_Zorb"}));
}

} // namespace
