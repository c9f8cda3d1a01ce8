// Accessibility of the layer, read through the toolkit's accessible interfaces as a
// screen reader's bridge reads them: the text a window draws in reading order and as it
// stays after fills, copies and scrolls; lists with their chosen entry; names that
// edits take from the text before them; the roles and states of windows and radio buttons.
#include "platform/accessible.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/window.h"
#include "platform/window_internal.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{

LRESULT PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProc(hwnd, message, wParam, lParam);
}

struct Child {
    QAccessible::Role role;
    std::string name;
};

QAccessibleInterface* InterfaceOf(HWND hwnd)
{
    return QAccessible::queryAccessibleInterface(LiveWindow(hwnd)->widget);
}

// The drawn children of a window (those without an object), with a list's entries after
// it as "entry" or "entry*" for the chosen one.
std::vector<Child> DrawnChildren(HWND hwnd)
{
    std::vector<Child> out;
    QAccessibleInterface* host = InterfaceOf(hwnd);
    for (int i = 0; i < host->childCount(); i++) {
        QAccessibleInterface* c = host->child(i);
        if (c->object() != nullptr) {
            continue;
        }
        out.push_back({c->role(), c->text(QAccessible::Name).toStdString()});
        for (int k = 0; k < c->childCount(); k++) {
            QAccessibleInterface* e = c->child(k);
            out.push_back({e->role(), e->text(QAccessible::Name).toStdString() +
                                          (e->state().selected ? "*" : "")});
        }
    }
    return out;
}

void Text(HDC dc, int x, int y, const char* text)
{
    TextOut(dc, x, y, text, (int)std::strlen(text));
}

class Accessible : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        WNDCLASS wc = {};
        wc.lpfnWndProc = PlainProc;
        wc.hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
        wc.lpszClassName = "AccessibleTest";
        RegisterClass(&wc);
    }
    void SetUp() override
    {
        window_ = CreateWindowEx(0, "AccessibleTest", "Sideprøve", WS_POPUP | WS_VISIBLE, 0, 0, 400,
                                 300, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window_, nullptr);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        DestroyWindow(window_);
    }
    HWND window_ = nullptr;
};

TEST_F(Accessible, DrawnTextReadsInReadingOrderAndFollowsItsPixels)
{
    HDC dc = GetDC(window_);
    SetBkMode(dc, TRANSPARENT);
    Text(dc, 10, 40, "andre linje");
    Text(dc, 200, 10, "til høyre");
    Text(dc, 10, 10, "første");
    SetTextReadable(dc, FALSE);
    Text(dc, 10, 70, "grå nabo");
    SetTextReadable(dc, TRUE);
    // A row of three texts made a list, the second chosen.
    Text(dc, 10, 100, "Litt");
    Text(dc, 80, 100, "Moderat");
    Text(dc, 180, 100, "Mye");
    RECT row = {0, 95, 400, 120};
    EXPECT_EQ(MarkTextList(dc, &row, 1), 3);
    // A fill hides the text under it.
    Text(dc, 10, 130, "overmalt");
    RECT over = {0, 125, 400, 150};
    FillRect(dc, &over, (HBRUSH)GetStockObject(WHITE_BRUSH));
    // Text drawn off screen comes along with its pixels.
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 100, 30);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetBkMode(memory, TRANSPARENT);
    Text(memory, 5, 5, "kopiert");
    BitBlt(dc, 0, 200, 100, 30, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(window_, dc);

    QAccessibleInterface* host = InterfaceOf(window_);
    EXPECT_EQ(host->role(), QAccessible::Window);
    EXPECT_EQ(host->text(QAccessible::Name).toStdString(), "Sideprøve");
    const std::vector<Child> expected = {
        {QAccessible::StaticText, "første til høyre"},
        {QAccessible::StaticText, "andre linje"},
        {QAccessible::List, "andre linje"}, // named by the line just above
        {QAccessible::ListItem, "Litt"},
        {QAccessible::ListItem, "Moderat*"},
        {QAccessible::ListItem, "Mye"},
        {QAccessible::StaticText, "kopiert"},
    };
    std::vector<Child> seen = DrawnChildren(window_);
    ASSERT_EQ(seen.size(), expected.size());
    for (size_t i = 0; i < expected.size(); i++) {
        EXPECT_EQ(seen[i].role, expected[i].role) << i;
        EXPECT_EQ(seen[i].name, expected[i].name) << i;
    }

    // A scroll moves the text; what leaves the window is gone.
    ScrollWindow(window_, 0, -100, nullptr, nullptr);
    seen = DrawnChildren(window_);
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].role, QAccessible::List);
    EXPECT_EQ(seen[2].name, "Moderat*");
    EXPECT_EQ(seen[4].name, "kopiert");
}

// A repaint that draws the same page keeps the interfaces a screen reader holds; a new
// chosen entry or a picture's changed text makes new ones.
TEST_F(Accessible, RepaintOfTheSamePageKeepsItsInterfaces)
{
    auto draw = [this](int chosen, const char* picture) {
        HDC dc = GetDC(window_);
        RECT all = {0, 0, 400, 300};
        FillRect(dc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
        SetBkMode(dc, TRANSPARENT);
        Text(dc, 10, 10, "Svar");
        RECT boxes = {10, 40, 100, 60};
        EXPECT_TRUE(SetPictureText(dc, &boxes, picture));
        Text(dc, 150, 40, "Litt");
        RECT row = {0, 35, 400, 65};
        EXPECT_EQ(MarkTextList(dc, &row, chosen), 2);
        ReleaseDC(window_, dc);
    };
    draw(0, "1. 3");
    QAccessibleInterface* host = InterfaceOf(window_);
    ASSERT_GE(host->childCount(), 2);
    QAccessibleInterface* list = host->child(1);
    ASSERT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->child(0)->text(QAccessible::Name).toStdString(), "1. 3");
    draw(0, "1. 3");
    EXPECT_EQ(host->child(1), list);
    draw(1, "1. 3");
    ASSERT_NE(host->child(1), list);
    EXPECT_TRUE(host->child(1)->child(1)->state().selected);
    draw(1, "1. 4");
    EXPECT_EQ(host->child(1)->child(0)->text(QAccessible::Name).toStdString(), "1. 4");
}

TEST_F(Accessible, EditsTakeTheirNameFromTheStaticOrDrawnTextBeforeThem)
{
    HWND label = CreateWindowEx(0, WC_STATIC, "Brukernavn:", WS_CHILD | WS_VISIBLE | SS_LEFT, 10,
                                10, 100, 20, window_, (HMENU)1, nullptr, nullptr);
    HWND named = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 120, 10, 100, 20, window_,
                                (HMENU)2, nullptr, nullptr);
    HWND drawn = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 240, 60, 100, 25, window_,
                                (HMENU)3, nullptr, nullptr);
    HWND hinted = CreateWindowEx(0, WC_EDIT, "", WS_CHILD | WS_VISIBLE, 240, 120, 20, 25, window_,
                                 (HMENU)4, nullptr, nullptr);
    HWND radio = CreateWindowEx(0, WC_BUTTON, "&Testing", WS_CHILD | WS_VISIBLE | BS_RADIOBUTTON,
                                10, 200, 100, 20, window_, (HMENU)5, nullptr, nullptr);
    ASSERT_NE(label, nullptr);
    HDC dc = GetDC(window_);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_RIGHT | TA_TOP);
    Text(dc, 235, 65, "Alder"); // right-aligned just left of the field
    SetTextAlign(dc, TA_LEFT | TA_TOP);
    Text(dc, 265, 125, "(K=Kvinne, M=Mann)"); // a hint right of the field names nothing
    ReleaseDC(window_, dc);

    auto name = [](HWND hwnd) {
        return QAccessible::queryAccessibleInterface(LiveWindow(hwnd)->widget)
            ->text(QAccessible::Name)
            .toStdString();
    };
    EXPECT_EQ(name(named), "Brukernavn:");
    EXPECT_EQ(name(drawn), "Alder");
    EXPECT_EQ(name(hinted), "");

    QAccessibleInterface* r = QAccessible::queryAccessibleInterface(LiveWindow(radio)->widget);
    EXPECT_EQ(r->role(), QAccessible::RadioButton);
    EXPECT_EQ(r->text(QAccessible::Name).toStdString(), "Testing");
    EXPECT_FALSE(r->state().checked);
    SendMessage(radio, BM_SETCHECK, BST_CHECKED, 0);
    EXPECT_TRUE(r->state().checked);
    EnableWindow(radio, FALSE);
    EXPECT_TRUE(r->state().disabled);
}

// A window is named by its title; a top-level window without one (the captionless
// full-screen session) by the application, so that no dialog is announced nameless.
TEST_F(Accessible, ACaptionlessTopLevelWindowIsNamedAfterTheApplication)
{
    HWND bare = CreateWindowEx(0, "AccessibleTest", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100,
                               nullptr, nullptr, nullptr, nullptr);
    HWND pane = CreateWindowEx(0, "AccessibleTest", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50,
                               window_, nullptr, nullptr, nullptr);
    ASSERT_NE(bare, nullptr);
    ASSERT_NE(pane, nullptr);
    ASSERT_FALSE(QCoreApplication::applicationName().isEmpty());
    EXPECT_EQ(InterfaceOf(window_)->text(QAccessible::Name).toStdString(), "Sideprøve");
    EXPECT_EQ(InterfaceOf(bare)->text(QAccessible::Name), QCoreApplication::applicationName());
    EXPECT_EQ(InterfaceOf(pane)->text(QAccessible::Name).toStdString(), "");
    DestroyWindow(bare);
}

} // namespace
