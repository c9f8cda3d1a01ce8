// The login dialog run through the module's export on a real SQLite database, typed
// into with real keys: the order of the OK checks with their messages and focus, the
// ten-character fields of which nine count, both layouts as placed on the screen, a
// password change, database errors, and what the module library shows of itself.
#include "database/accesslog.h"
#include "login_driver.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "database/connection.h"
#include "database/statement.h"
#include "database/users.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/process.h"
#include "platform/message.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window.h"
#include "session/exports.h"

namespace
{

// DoPwd_Zorb on the test's connection, as the program calls it.
int RunLogin(const std::vector<Step>& steps)
{
    return RunDialog(
        [] { return DoPwd_Zorb(DoGetDBEnv(), DoGetDBConnection(), DoAccessLogContext()); }, steps);
}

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
            EXPECT_EQ(FocusId(), c.focus);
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

// The verified user reaches the access-log context the caller handed over, and nothing
// of the log reaches the environment: a program started afterwards (the export's editor,
// pg_dump) sees neither the user nor the log's state.
TEST_F(LoginTest, TheLoginSetsTheHandedOverContextAndNoChildSeesIt)
{
    AddPlainUser("kristian", "Hemmelig1");
    AccessLogContext program = {};
    AccessLogContext* own = DoAccessLogContext();
    const int result = RunDialog(
        [&] { return DoPwd_Zorb(DoGetDBEnv(), DoGetDBConnection(), &program); },
        {[](HWND d) { Type(d, kUser, "kristian"); },
         [](HWND d) { Type(d, kPassword, "Hemmelig1"); }, [](HWND d) { Click(d, IDOK); }});
    DoUseAccessLogContext(own);
    ASSERT_EQ(result, 1);
    EXPECT_EQ(program.hasUser, 1);
    EXPECT_STREQ(program.user, "kristian");

    char path[] = "/tmp/tolvane-env-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string command = std::string("env > ") + path;
    const char* args[] = {"-c", command.c_str()};
    DWORD code = 1;
    ASSERT_TRUE(RunProgramAndWait("/bin/sh", args, 2, nullptr, 0, -1, &code));
    EXPECT_EQ(code, 0u);
    std::ifstream in(path);
    const std::string environment((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
    std::remove(path);
    EXPECT_FALSE(environment.empty());
    EXPECT_EQ(environment.find("kristian"), std::string::npos);
    EXPECT_EQ(environment.find("TOLVANE_ACCESS"), std::string::npos);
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
        EXPECT_EQ(FocusId(), kNew);
    });
    for (const Step& s : fill("gammelpw", "ny", "ny")) {
        steps.push_back(s);
    }
    steps.push_back([&, this](HWND d) {
        Click(d, IDOK);
        ExpectBox(d, 890);
        expectNewFieldsCleared(d);
        expectChangeMode(d, true);
        EXPECT_EQ(FocusId(), kConfirm);
    });
    // A wrong current password is refused before the new fields are looked at.
    for (const Step& s : fill("feilpass", "nyttpass", "nyttpass")) {
        steps.push_back(s);
    }
    steps.push_back([this](HWND d) {
        Click(d, IDOK);
        ExpectBox(d, 889);
        EXPECT_EQ(FocusId(), kPassword);
    });
    for (const Step& s : fill("gammelpw", "nyttpass", "nyttpass")) {
        steps.push_back(s);
    }
    steps.push_back([&, this](HWND d) {
        Click(d, IDOK);
        ExpectBox(d, 891);
        EXPECT_EQ(FieldText(d, kPassword), "");
        expectChangeMode(d, false);
        EXPECT_EQ(FocusId(), kPassword);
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
    EXPECT_EQ(FocusId(), kUser);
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
        if (sscanf(line, "%*s %c %399s", &kind, name) != 2 || (kind != 'T' && kind != 'W')) {
            continue;
        }
        // Weak instantiations of the standard library's templates keep the library's
        // default visibility in unoptimised builds; they are not ours to hide.
        std::string symbol = name;
        bool standard = symbol.rfind("_ZNSt", 0) == 0 || symbol.rfind("_ZNKSt", 0) == 0 ||
                        symbol.rfind("_ZSt", 0) == 0;
        if (kind == 'W' && standard) {
            continue;
        }
        code.insert(symbol);
    }
    ASSERT_EQ(pclose(pipe), 0);
    code.erase("_init");
    code.erase("_fini");
    EXPECT_EQ(code, (std::set<std::string>{"DoPwd_Zorb", "DoZorb_q"}));
}

} // namespace
