// Resources by instance and id, from small sources of the test's own.
#include "platform/accel.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/keys.h"
#include "platform/message.h"
#include "platform/resource.h"
#include "platform/window.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

// ---- Source A: strings, bitmaps, a dialog and an accelerator table ----

const char* StringA(UINT id)
{
    // A null return means the id is unknown, while id 3 is a known but empty text. LoadString is
    // expected to give length 0 and "" for both.
    switch (id) {
        case 1: return "Hei";
        case 2: return "Bjørn Ærø Åse";
        case 3: return "";
        default: return nullptr;
    }
}

// Filled in SetUpTestSuite after the source is registered. That order works because BitmapA looks
// at the arrays on each call, not at registration.
QByteArray gIndexedPng;
QByteArray gRgbPng;
const BYTE kNotPng[] = {'n', 'o', 't', ' ', 'p', 'n', 'g'};

int BitmapA(UINT id, const BYTE** png, size_t* size)
{
    // Ids other than 10 and 11 give null here and fall through to the checks below.
    const QByteArray* bytes = id == 10 ? &gIndexedPng : id == 11 ? &gRgbPng : nullptr;
    if (bytes != nullptr) {
        *png = (const BYTE*)bytes->constData();
        *size = (size_t)bytes->size();
        return 1;
    }
    // Id 12 is found but holds no PNG, so it exercises a failed decode. Id 13 is not found at all,
    // and LoadBitmap must return null for both.
    if (id == 12) {
        *png = kNotPng;
        *size = sizeof kNotPng;
        return 1;
    }
    return 0;
}

// Both templates point at this one array. It has static storage, so the pointers stay valid for
// the whole run.
const DLGITEMTEMPLATE kItems[] = {{"Button", "&OK", 1, 0, 0, 10, 10, 50, 14}};
const DLGTEMPLATE kDialog203 = {0, 0, 0, 0, 200, 100, "Mode", nullptr, 0, kItems, 1};
const DLGTEMPLATE kAbortBox = {0, 0, 0, 0, 100, 50, "Abort", nullptr, 0, kItems, 1};

const DLGTEMPLATE* DialogA(UINT id, const char* name)
{
    if (id == 203) {
        return &kDialog203;
    }
    // A name counts only when the id is 0. The null check must come before strcmp, which may not
    // be given a null pointer.
    if (id == 0 && name != nullptr && std::strcmp(name, "AbortBox") == 0) {
        return &kAbortBox;
    }
    return nullptr;
}

// The first entry needs Alt held down and the second is a bare virtual key. The count of 2 in
// AccelA must follow the number of entries here.
const ACCEL kAccel113[] = {{FVIRTKEY | FALT, 'A', 102}, {FVIRTKEY, 0x1B, 103}};

const ACCEL* AccelA(UINT id, int* count)
{
    if (id != 113) {
        return nullptr;
    }
    *count = 2;
    return kAccel113;
}

// ---- Source B: the same string id, another text; nothing else ----

const char* StringB(UINT id)
{
    // Id 1 exists in source A too, so a lookup that ignored the instance would return the wrong
    // text.
    return id == 1 ? "Other deliverable" : nullptr;
}

// Encodes the image in memory through a buffer that writes straight into the returned array, so
// the tests need no image files on disk.
QByteArray Png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Registers both sources once and shares the handles and the reference images through static
// members. The tests only read them, so they can run in any order.
class Resources : public testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        // These two structs are locals and are gone when the tests run, so the handles must keep
        // working without them.
        const ResourceSource a = {StringA, BitmapA, DialogA, AccelA};
        // Source B has only a string callback. Its null callbacks must make bitmap, dialog and
        // accelerator lookups fail quietly.
        const ResourceSource b = {StringB, nullptr, nullptr, nullptr};
        instanceA_ = RegisterResourceSource(&a);
        instanceB_ = RegisterResourceSource(&b);

        // An 8-bit picture whose colour table matters: index 210 is yellow.
        QImage indexed(4, 2, QImage::Format_Indexed8);
        QVector<QRgb> table(256);
        for (int i = 0; i < 256; ++i) {
            // Red equals the index, so no two of these entries are alike. The mask keeps blue in
            // one byte: entry 100 gets 300 & 0xFF = 44.
            table[i] = qRgb(i, 255 - i, (i * 3) & 0xFF);
        }
        // By the formula entry 210 would be (210, 45, 118). Plain yellow makes a lost or shifted
        // table easy to see.
        table[210] = qRgb(255, 255, 0);
        indexed.setColorTable(table);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 4; ++x) {
                // On an indexed image setPixel takes a table index, not a colour. Row 0 holds 0,
                // 40, 80, 120 and row 1 holds 1, 210, 81, 121, so each pixel differs.
                indexed.setPixel(x, y, (uint)(x == 1 && y == 1 ? 210 : 40 * x + y));
            }
        }
        indexedImage_ = indexed;
        gIndexedPng = Png(indexed);

        QImage rgb(3, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 3; ++x) {
                rgb.setPixel(x, y, qRgb(10 * x, 20 * y, 200));
            }
        }
        rgbImage_ = rgb;
        gRgbPng = Png(rgb);
    }
    static HINSTANCE instanceA_;
    static HINSTANCE instanceB_;
    static QImage indexedImage_;
    static QImage rgbImage_;
};
HINSTANCE Resources::instanceA_ = nullptr;
HINSTANCE Resources::instanceB_ = nullptr;
QImage Resources::indexedImage_;
QImage Resources::rgbImage_;

} // namespace

TEST_F(Resources, StringsByInstanceAndIdCutAtACharacterBoundary)
{
    ASSERT_NE(nullptr, instanceA_);
    ASSERT_NE(instanceA_, instanceB_);
    // The size includes the closing NUL, so size 6 leaves 5 bytes of text and size 1 leaves none.
    // The address of the table itself serves as a non-null handle that was never registered.
    const struct {
        HINSTANCE instance;
        UINT id;
        int size;
        std::string expected;
    } cases[] = {
        {instanceA_, 1, 64, "Hei"},
        {instanceB_, 1, 64, "Other deliverable"},
        {instanceA_, 2, 64, "Bjørn Ærø Åse"},
        {instanceA_, 2, 6, "Bjør"}, // "ø" is two bytes: "Bjør" is 5
        {instanceA_, 2, 5, "Bjø"},
        {instanceA_, 2, 4, "Bj"}, // the cut would split "ø"
        {instanceA_, 2, 1, ""},
        {instanceA_, 3, 64, ""},        // an empty text
        {instanceA_, 99, 64, ""},       // missing
        {instanceB_, 2, 64, ""},        // only in the other instance
        {nullptr, 1, 64, ""},           // no instance
        {(HINSTANCE)&cases, 1, 64, ""}, // not a registered handle
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(i++);
        char out[64];
        // The filler exposes a missing terminator. The rows that find nothing also show that the
        // buffer is still set to an empty string.
        std::memset(out, 'X', sizeof out);
        EXPECT_EQ((int)c.expected.size(), LoadString(c.instance, c.id, out, c.size));
        EXPECT_EQ(c.expected, std::string(out));
    }
}

TEST_F(Resources, BitmapsDecodeFromPngAndKeepTheirColourTable)
{
    HBITMAP indexed = LoadBitmap(instanceA_, 10);
    ASSERT_NE(nullptr, indexed);
    BITMAP info = {};
    ASSERT_NE(0, GetObject(indexed, sizeof info, &info));
    EXPECT_EQ(4, info.bmWidth);
    EXPECT_EQ(2, info.bmHeight);
    EXPECT_EQ(8, info.bmBitsPixel);
    // The colour table reaches the bitmap whole.
    HDC dc = CreateCompatibleDC(nullptr);
    // The colour table is read through the DC the bitmap is selected into. The old object goes
    // back before DeleteDC, so the bitmap is free to be deleted later.
    HGDIOBJ old = SelectObject(dc, indexed);
    RGBQUAD table[256];
    ASSERT_EQ(256u, GetDIBColorTable(dc, 0, 256, table));
    for (int i = 0; i < 256; ++i) {
        const QRgb want = indexedImage_.colorTable()[i];
        // Both sides are rebuilt with qRgb, which sets full alpha, so only red, green and blue are
        // compared.
        EXPECT_EQ(qRgb(qRed(want), qGreen(want), qBlue(want)),
                  qRgb(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue))
            << "entry " << i;
    }
    SelectObject(dc, old);
    DeleteDC(dc);
    const QImage got = PlatformImageOf(indexed);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            // QImage::pixel resolves the index through the colour table, so this checks indices
            // and table together.
            EXPECT_EQ(indexedImage_.pixel(x, y), got.pixel(x, y)) << x << "," << y;
        }
    }
    EXPECT_EQ(qRgb(255, 255, 0), got.pixel(1, 1));
    DeleteObject(indexed);

    HBITMAP rgb = LoadBitmap(instanceA_, 11);
    ASSERT_NE(nullptr, rgb);
    // Comparing whole images also compares their format, so the decoded one is first brought to
    // the format of the reference.
    const QImage rgbGot = PlatformImageOf(rgb).convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(rgbImage_, rgbGot);
    DeleteObject(rgb);

    EXPECT_EQ(nullptr, LoadBitmap(instanceA_, 12)); // not a PNG
    EXPECT_EQ(nullptr, LoadBitmap(instanceA_, 13)); // missing
    EXPECT_EQ(nullptr, LoadBitmap(instanceB_, 10)); // source without bitmaps
}

TEST_F(Resources, DialogTemplatesByIdAndByName)
{
    // The addresses are compared: the lookup must hand out the source's own template.
    EXPECT_EQ(&kDialog203, FindDialogTemplate(instanceA_, 203));
    EXPECT_EQ(&kAbortBox, FindDialogTemplateByName(instanceA_, "AbortBox"));
    // Id 0 without a name must not find the dialog that is known only by name.
    EXPECT_EQ(nullptr, FindDialogTemplate(instanceA_, 0));
    EXPECT_EQ(nullptr, FindDialogTemplate(instanceA_, 204));
    EXPECT_EQ(nullptr, FindDialogTemplateByName(instanceA_, "PrintDlgBox"));
    EXPECT_EQ(nullptr, FindDialogTemplateByName(instanceA_, nullptr));
    EXPECT_EQ(nullptr, FindDialogTemplate(instanceB_, 203));
}

namespace
{

// Set by CommandProc and read by the accelerator test. It starts at 0, which differs from the
// expected 103.
WPARAM gLastCommand = 0;

LRESULT CommandProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND) {
        gLastCommand = wParam;
        return 0;
    }
    return DefWindowProc(hwnd, message, wParam, lParam);
}

} // namespace

TEST_F(Resources, AcceleratorTablesAreMadeOncePerInstanceAndId)
{
    HACCEL table = LoadAccelerators(instanceA_, 113);
    ASSERT_NE(nullptr, table);
    // A second load must give the same handle, not a new table with equal contents.
    EXPECT_EQ(table, LoadAccelerators(instanceA_, 113));
    // The table holds the source's entries: Escape sends command 103.
    WNDCLASS wc = {};
    wc.lpfnWndProc = CommandProc;
    wc.hInstance = instanceA_;
    wc.lpszClassName = "ResourceTestWindow";
    ASSERT_NE(0, RegisterClass(&wc));
    HWND hwnd = CreateWindow("ResourceTestWindow", "", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr,
                             instanceA_, nullptr);
    ASSERT_NE(nullptr, hwnd);
    // The message is built by hand, so no real key press or message loop is involved.
    MSG msg = {hwnd, WM_KEYDOWN, VK_ESCAPE, 0};
    EXPECT_EQ(1, TranslateAccelerator(hwnd, table, &msg));
    // The command is read right after the call, so it must have been sent, not posted. The low
    // word is the command id; the high word tells where the command came from.
    EXPECT_EQ(103, LOWORD(gLastCommand));
    DestroyWindow(hwnd);
    EXPECT_EQ(nullptr, LoadAccelerators(instanceA_, 114));
    EXPECT_EQ(nullptr, LoadAccelerators(instanceB_, 113));
    EXPECT_EQ(nullptr, LoadAccelerators(nullptr, 113));
}

TEST(ResourceRegistry, NullSourceGivesNoInstance)
{
    EXPECT_EQ(nullptr, RegisterResourceSource(nullptr));
}
