// The login dialog's driver and the database fixture.
#include "login_driver.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <cstdlib>

#include "database/connection.h"
#include "database/sql_script.h"
#include "database/statement.h"
#include "database/users.h"
#include "platform/controls.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/seam_script.h"
#include "platform/window.h"
#include "tests/common/schema_database.h"
#include "tests/common/step_runner.h"
#include "tests/common/temp_dir.h"

namespace
{

struct Message {
    int id;
    const char* text;
};
// ExpectBox compares these texts with the shown box character for character, so the spelling here
// must follow the program's. 884 and 886 share one text, so a check by id cannot tell those two
// apart.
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

HWND FindLoginDialog()
{
    // With no active window, the parent of the focused control is tried instead. The caption then
    // decides: any other window gives nullptr.
    HWND active = GetActiveWindow();
    if (active == nullptr && GetFocus() != nullptr) {
        active = GetParent(GetFocus());
    }
    char caption[64] = "";
    GetWindowText(active, caption, sizeof caption);
    return std::string(caption) == "TOLVANE Passordkontroll" ? active : nullptr;
}

} // namespace

std::string LoginText(int id)
{
    for (const Message& m : kMessages) {
        if (m.id == id) {
            return m.text;
        }
    }
    // An unknown id gives a marker holding its number, so a text comparison fails readably.
    return "<no message " + std::to_string(id) + ">";
}

int RunDialog(const std::function<int()>& open, const std::vector<Step>& steps)
{
    StepPlay how;
    how.target = FindLoginDialog;
    how.settleTurns = 1;
    how.guardMilliseconds = 20000;
    how.stuckResult = kStuck;
    // ADD_FAILURE is not fatal, so the test continues after a reported failure and later checks
    // still run.
    how.fail = [](const std::string& failure) { ADD_FAILURE() << "login: " << failure; };
    return PlaySteps(open, steps, how);
}

void Type(HWND dialog, int id, const char* text)
{
    // The field is emptied first, since typed keys would otherwise add to the old text. Focus must
    // move before the keys are sent, because they go to whichever widget Qt reports as focused.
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
    // The buffer holds 127 bytes and the terminator, which limits the text that can be compared.
    char text[128] = "";
    GetDlgItemText(dialog, id, text, sizeof text);
    return text;
}

int FocusId()
{
    HWND focus = GetFocus();
    return focus != nullptr ? GetDlgCtrlID(focus) : 0;
}

std::vector<int> PlaceOf(HWND dialog, int id)
{
    RECT r = {0, 0, 0, 0};
    GetWindowRect(GetDlgItem(dialog, id), &r);
    // Only the top-left corner needs converting: a control spanning 110 to 190 on screen is 80
    // wide in client coordinates too.
    POINT p = {r.left, r.top};
    ScreenToClient(dialog, &p);
    return {p.x, p.y, r.right - r.left, r.bottom - r.top};
}

std::pair<std::string, int> Realised(HFONT font)
{
    HDC dc = GetDC(nullptr);
    // The metrics describe the font selected into the DC. The previous one goes back before the
    // release, leaving `font` free for its owner to delete.
    HGDIOBJ previous = SelectObject(dc, font);
    char face[64] = "";
    GetTextFace(dc, sizeof face, face);
    TEXTMETRIC tm = {};
    GetTextMetrics(dc, &tm);
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    return {face, (int)tm.tmHeight};
}

void LoginTest::SetUp()
{
    // The script must begin before answers are queued. The 32 OKs spare tests from scripting each
    // plain box.
    SeamScriptBegin();
    for (int i = 0; i < 32; ++i) {
        ScriptMessageBox(IDOK);
    }
    dir_ = MakeTempDir("tolvane-login");
    ASSERT_FALSE(dir_.empty());
    ASSERT_TRUE(MakeSchemaDatabase(dir_));
}

void LoginTest::TearDown()
{
    // The connection closes before its directory is removed, and the unscripted calls are read
    // before the script ends.
    DoDisconnectDB();
    RemoveTree(dir_);
    EXPECT_EQ(UnscriptedCalls(), std::vector<std::string>{});
    SeamScriptEnd();
}

void LoginTest::AddPlainUser(const char* user, const char* password)
{
    const DbParam params[] = {
        {SQL_C_CHAR, SQL_VARCHAR, 50, (SQLPOINTER)user},
        {SQL_C_CHAR, SQL_VARCHAR, kPasswordHashChars, (SQLPOINTER)password},
    };
    // For a null password the SQL has one placeholder, so the count of 1 leaves the second
    // parameter unbound.
    ASSERT_TRUE(DoRunChange(password != nullptr
                                ? "INSERT INTO SEC (USERID, PASSWORD) VALUES (?, ?)"
                                : "INSERT INTO SEC (USERID, PASSWORD) VALUES (?, NULL)",
                            params, password != nullptr ? 2 : 1));
}

void LoginTest::ExpectBox(HWND dialog, int id)
{
    // The list grows through the test and `seen_` counts the boxes already checked. With `seen_`
    // at 2, exactly 3 boxes must exist; index 2 is checked and `seen_` becomes 3.
    const std::vector<MessageBoxRecord>& boxes = ScriptedMessageBoxes();
    ASSERT_EQ(boxes.size(), seen_ + 1) << "expected message " << id;
    const MessageBoxRecord& box = boxes[seen_++];
    EXPECT_EQ(box.text, LoginText(id));
    EXPECT_EQ(box.owner, dialog);
    EXPECT_EQ(box.caption, "TOLVANE");
    EXPECT_EQ(MessageBoxButtons(box.type), MB_OK);
    EXPECT_EQ(MessageBoxIcon(box.type), 0u);
}

void LoginTest::ExpectNoBox()
{
    // Passes only when ExpectBox has accounted for every box so far.
    EXPECT_EQ(ScriptedMessageBoxes().size(), seen_);
}
