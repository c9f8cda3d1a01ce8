// Generated bitmaps: each one the screens and pages name exists at its size, decodes as
// PNG, and has the colours that the drawing code relies on.
#include "resources/resources.h"

#include <gtest/gtest.h>

#include <QImage>

namespace
{

const int M = ResMainProgram;
const int Q = ResModule;

QImage Load(int deliverable, int id)
{
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (!ResBitmap(deliverable, id, &data, &size)) {
        return QImage();
    }
    QImage image;
    image.loadFromData(data, (int)size, "PNG");
    return image;
}

struct BitmapCase {
    int deliverable;
    int id;
    int width;
    int height;
};

const BitmapCase kBitmaps[] = {
    {M, 221, 799, 586}, // start-screen picture
    {M, 208, 64, 64},   // program icon
    {Q, 214, 24, 24},   // answer box empty, ticked, and their grey forms
    {Q, 208, 24, 24},     {Q, 240, 24, 24},
    {Q, 241, 24, 24},     {Q, 211, 84, 44}, // Tilbake, Hjelp, Neste, and pressed
    {Q, 213, 84, 44},     {Q, 212, 84, 44},
    {Q, 219, 84, 44},     {Q, 218, 84, 44},
    {Q, 220, 84, 44},     {Q, 217, 20, 20}, // digit boxes 0 to 4, plain and crossed
    {Q, 221, 20, 20},     {Q, 222, 20, 20},
    {Q, 108, 20, 20},     {Q, 110, 20, 20},
    {Q, 223, 20, 20},     {Q, 225, 20, 20},
    {Q, 224, 20, 20},     {Q, 109, 20, 20},
    {Q, 111, 20, 20},     {Q, 216, 6, 6}, // chart marker
    {Q, 215, 16, 16},                     // session colour table
    {Q, 244, 2480, 1954},                 // person-page picture
    {Q, 245, 799, 598},                   // page-footer logo
};

bool HasPixel(const QImage& image, QRgb colour)
{
    for (int y = 0; y < image.height(); y++) {
        for (int x = 0; x < image.width(); x++) {
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) {
                return true;
            }
        }
    }
    return false;
}

TEST(Bitmaps, EveryNamedBitmapDecodesAtItsSize)
{
    for (const BitmapCase& c : kBitmaps) {
        SCOPED_TRACE(testing::Message()
                     << (c.deliverable == M ? "program" : "module") << " bitmap " << c.id);
        QImage image = Load(c.deliverable, c.id);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.width);
        EXPECT_EQ(image.height(), c.height);
    }
}

TEST(Bitmaps, MissingBitmapLeavesTheOutputsAlone)
{
    const unsigned char* data = nullptr;
    size_t size = 7;
    EXPECT_FALSE(ResBitmap(Q, 999, &data, &size));
    EXPECT_FALSE(ResBitmap(M, 214, &data, &size)); // the module's, not the program's
    EXPECT_FALSE(ResBitmap(2, 221, &data, &size));
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 7u);
}

TEST(Bitmaps, ColourDepthsSurviveEncoding)
{
    // The session palette is built from this table: 256 entries, yellow at 210 for the
    // entry cursor, white at 215.
    QImage table = Load(Q, 215);
    ASSERT_EQ(table.format(), QImage::Format_Indexed8);
    ASSERT_EQ(table.colorCount(), 256);
    EXPECT_EQ(table.color(210), qRgb(255, 255, 0));
    EXPECT_EQ(table.color(215), qRgb(255, 255, 255));

    QImage person = Load(Q, 244);
    EXPECT_EQ(person.format(), QImage::Format_Indexed8);
    EXPECT_EQ(person.colorCount(), 256);

    QImage start = Load(M, 221);
    EXPECT_FALSE(start.hasAlphaChannel());
    EXPECT_EQ(start.depth(), 32); // 24-bit colour, held by QImage in 32-bit pixels
}

TEST(Bitmaps, DigitBoxesSuitTheEntryCursor)
{
    // The cursor takes the pixel at column 3, row 14 of the first box as the white to
    // recolour, whichever box (plain or crossed) is there; the frame is blue.
    const int plain[5] = {217, 221, 222, 108, 110};
    const int crossed[5] = {223, 225, 224, 109, 111};
    for (int digit = 0; digit < 5; digit++) {
        for (int id : {plain[digit], crossed[digit]}) {
            SCOPED_TRACE(testing::Message() << "bitmap " << id);
            QImage box = Load(Q, id);
            ASSERT_FALSE(box.isNull());
            EXPECT_EQ(box.pixel(3, 14) & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(box.pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
            EXPECT_EQ(box.pixel(19, 19) & 0xFFFFFF, 0x0000FFu);
        }
        EXPECT_NE(Load(Q, plain[digit]), Load(Q, crossed[digit])) << "digit " << digit;
        if (digit > 0) {
            EXPECT_NE(Load(Q, plain[digit]), Load(Q, plain[digit - 1])) << "digit " << digit;
        }
    }
}

TEST(Bitmaps, VariantsLookDifferent)
{
    const int pairs[][2] = {{214, 208}, {240, 241}, {214, 240}, {211, 219},
                            {213, 218}, {212, 220}, {211, 212}, {211, 213}};
    for (const auto& pair : pairs) {
        EXPECT_NE(Load(Q, pair[0]), Load(Q, pair[1])) << pair[0] << " and " << pair[1];
    }
    // Grey boxes carry no black; the ordinary ones are drawn in black.
    EXPECT_TRUE(HasPixel(Load(Q, 214), qRgb(0, 0, 0)));
    EXPECT_TRUE(HasPixel(Load(Q, 208), qRgb(0, 0, 0)));
    EXPECT_FALSE(HasPixel(Load(Q, 240), qRgb(0, 0, 0)));
    EXPECT_FALSE(HasPixel(Load(Q, 241), qRgb(0, 0, 0)));
    // The marker is solid black.
    QImage marker = Load(Q, 216);
    ASSERT_FALSE(marker.isNull());
    for (int y = 0; y < 6; y++) {
        for (int x = 0; x < 6; x++) {
            EXPECT_EQ(marker.pixel(x, y) & 0xFFFFFF, 0u) << x << "," << y;
        }
    }
}

} // namespace
