// Bitmap generator, run by the build: draws every bitmap of both deliverables and writes
// each as <folder>/<deliverable>_<id>.png. The images are our own simple drawings in
// the sizes the screens and pages expect. The 256-colour ones are written as indexed
// PNG files so that their colour tables reach the program unchanged.
//   tolvane_bitmapgen <folder>      (needs QT_QPA_PLATFORM=offscreen without a display)
#include <QFont>
#include <QFontInfo>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>
#include <QString>
#include <QVector>

#include <cstdio>
#include <cstring>

#include "resources/ids_module.h"
#include "resources/ids_program.h"
#include "resources/metrics.h"
#include "resources/resources.h"

namespace
{

const char* const kMain = kDeliverableNames[ResMainProgram];
const char* const kModule = kDeliverableNames[ResModule];

constexpr QRgb ToQRgb(COLORREF c)
{
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Colours of the screens, so that the pictures sit well on them.
const QRgb kBeige = ToQRgb(kColourBeige);
const QRgb kLightBlue = ToQRgb(kColourLightBlue);
const QRgb kTitleBlue = ToQRgb(kColourTitle);
const QRgb kGreyText = ToQRgb(kColourGreyText);
const QRgb kDarkBlue = qRgb(34, 56, 104);
const QRgb kFrameBlue = qRgb(0, 0, 255);
const QRgb kWhite = ToQRgb(kColourWhite);
const QRgb kBlack = ToQRgb(kColourBlack);

// The cube entry of the colour with the components r, g, b (levels 0 to kCubeLevels - 1).
constexpr int CubeEntry(int r, int g, int b)
{
    return (r * kCubeLevels + g) * kCubeLevels + b;
}
static_assert(CubeEntry(5, 5, 0) == kSessionEntryYellow && kCubeStep * 5 == 255,
              "the entry cursor's yellow is where the cube puts it");
static_assert(CubeEntry(5, 5, 5) == kSessionEntryWhite, "and so is its white");

// The session colour table: the colour cube, then the screens' own colours, then a grey
// ramp.
QVector<QRgb> SessionColourTable()
{
    QVector<QRgb> table;
    for (int r = 0; r < kCubeLevels; r++) {
        for (int g = 0; g < kCubeLevels; g++) {
            for (int b = 0; b < kCubeLevels; b++) {
                table.append(qRgb(kCubeStep * r, kCubeStep * g, kCubeStep * b));
            }
        }
    }
    for (COLORREF c : kSessionTableColours) {
        table.append(ToQRgb(c));
    }
    for (int v = 7; table.size() < kSessionTableSize; v += 7) {
        table.append(qRgb(v, v, v));
    }
    return table;
}

// Liberation Sans at a pixel size; the generator refuses to draw with another face.
QFont SansFont(int pixelSize, bool bold)
{
    QFont font("Liberation Sans");
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

QImage NewImage(int width, int height, QRgb fill)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

// Converts a drawing made only of colours of `table` into an 8-bit indexed image with
// exactly that table. A colour outside the table takes its nearest entry.
QImage ToIndexed(const QImage& rgb, const QVector<QRgb>& table)
{
    QHash<QRgb, int> index;
    for (int i = table.size() - 1; i >= 0; i--) {
        index.insert(table[i] | 0xFF000000u, i);
    }
    QImage out(rgb.size(), QImage::Format_Indexed8);
    out.setColorTable(table);
    for (int y = 0; y < rgb.height(); y++) {
        const QRgb* src = (const QRgb*)rgb.constScanLine(y);
        uchar* dst = out.scanLine(y);
        for (int x = 0; x < rgb.width(); x++) {
            QRgb c = src[x] | 0xFF000000u;
            QHash<QRgb, int>::const_iterator it = index.constFind(c);
            if (it == index.constEnd()) {
                int best = 0;
                int bestDistance = 1 << 30;
                for (int i = 0; i < table.size(); i++) {
                    int dr = qRed(c) - qRed(table[i]);
                    int dg = qGreen(c) - qGreen(table[i]);
                    int db = qBlue(c) - qBlue(table[i]);
                    int d = dr * dr + dg * dg + db * db;
                    if (d < bestDistance) {
                        bestDistance = d;
                        best = i;
                    }
                }
                it = index.insert(c, best);
            }
            dst[x] = (uchar)it.value();
        }
    }
    return out;
}

// Answer box, 24 × 24: a square frame on white, ticked or empty; the grey form is for
// the neighbouring items.
QImage DrawAnswerBox(bool ticked, bool grey)
{
    QRgb ink = grey ? kGreyText : kBlack;
    QImage image = NewImage(24, 24, kWhite);
    QPainter p(&image);
    p.setPen(QColor(ink));
    p.drawRect(0, 0, 23, 23);
    p.drawRect(1, 1, 21, 21);
    if (ticked) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(ink), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygon tick;
        tick << QPoint(6, 12) << QPoint(10, 17) << QPoint(18, 6);
        p.drawPolyline(tick);
    }
    return image;
}

enum Arrow { NoArrow, ArrowUp, ArrowDown };

// Navigation image, 84 × 44: a raised button face with its caption and, for Tilbake and
// Neste, an upward or downward triangle; pressed, the bevel is sunken and the content
// moves one pixel down and right.
QImage DrawNavigation(const char* caption, Arrow arrow, bool pressed)
{
    const int w = 84;
    const int h = 44;
    QRgb face = pressed ? qRgb(186, 200, 222) : qRgb(200, 214, 236);
    QRgb light = pressed ? qRgb(96, 104, 120) : kWhite;
    QRgb dark = pressed ? kWhite : qRgb(96, 104, 120);
    QImage image = NewImage(w, h, face);
    QPainter p(&image);
    p.setPen(QColor(kBlack));
    p.drawRect(0, 0, w - 1, h - 1);
    for (int i = 1; i <= 2; i++) {
        p.setPen(QColor(light));
        p.drawLine(i, i, w - 1 - i, i);
        p.drawLine(i, i, i, h - 1 - i);
        p.setPen(QColor(dark));
        p.drawLine(i, h - 1 - i, w - 1 - i, h - 1 - i);
        p.drawLine(w - 1 - i, i, w - 1 - i, h - 1 - i);
    }
    int shift = pressed ? 1 : 0;
    p.setRenderHint(QPainter::Antialiasing);
    int textLeft = 4;
    if (arrow != NoArrow) {
        int cx = 15 + shift;
        int cy = h / 2 + shift;
        QPainterPath triangle;
        if (arrow == ArrowUp) {
            triangle.moveTo(cx - 7, cy + 5);
            triangle.lineTo(cx + 7, cy + 5);
            triangle.lineTo(cx, cy - 6);
        } else {
            triangle.moveTo(cx - 7, cy - 5);
            triangle.lineTo(cx + 7, cy - 5);
            triangle.lineTo(cx, cy + 6);
        }
        triangle.closeSubpath();
        p.fillPath(triangle, QColor(kDarkBlue));
        textLeft = 24;
    }
    p.setPen(QColor(kBlack));
    p.setFont(SansFont(15, true));
    p.drawText(QRect(textLeft + shift, shift, w - 4 - textLeft, h), Qt::AlignCenter, caption);
    return image;
}

// Digit box of the entry grid, 20 × 20: the digit in a blue frame on white, crossed out
// when marked. Drawn without smoothing so that the background is exactly white and the
// entry cursor can tell it from frame, digit and cross; the cross keeps clear of the
// pixel at column 3, row 14, which the cursor takes as its white reference.
QImage DrawDigitBox(int digit, bool crossed)
{
    QImage image = NewImage(20, 20, kWhite);
    QPainter p(&image);
    p.setPen(QColor(kFrameBlue));
    p.drawRect(0, 0, 19, 19);
    QFont font = SansFont(14, false);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(QColor(kBlack));
    p.drawText(QRect(1, 1, 18, 18), Qt::AlignCenter, QString::number(digit));
    if (crossed) {
        p.setPen(QPen(QColor(kBlack), 2));
        p.drawLine(5, 5, 14, 14);
        p.drawLine(14, 5, 5, 14);
    }
    return image;
}

// The point marker of the profile chart: a 6 × 6 black square.
QImage DrawMarker()
{
    return NewImage(6, 6, kBlack);
}

// The bitmap that carries the session colour table: 16 × 16 pixels, each showing its
// own palette entry.
QImage DrawPaletteSwatch()
{
    QImage image(16, 16, QImage::Format_Indexed8);
    image.setColorTable(SessionColourTable());
    for (int y = 0; y < 16; y++) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < 16; x++) {
            row[x] = (uchar)(16 * y + x);
        }
    }
    return image;
}

// A simple emblem: a blue disc with a white T.
void DrawEmblem(QPainter* p, int cx, int cy, int radius)
{
    p->setPen(Qt::NoPen);
    p->setBrush(QColor(kDarkBlue));
    p->drawEllipse(QPoint(cx, cy), radius, radius);
    p->setBrush(QColor(kWhite));
    int bar = radius / 4;
    p->drawRect(cx - radius / 2, cy - radius / 2, radius, bar);
    p->drawRect(cx - bar / 2, cy - radius / 2, bar, radius + radius / 8);
}

// Start-screen picture, 799 × 586: flat bands and the program name; the lowest band is
// dark so that the white notice text on it can be read.
QImage DrawStartPicture()
{
    QImage image = NewImage(799, 586, kLightBlue);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(0, 0, 799, 40, QColor(kTitleBlue));
    p.fillRect(0, 480, 799, 106, QColor(kDarkBlue));
    p.fillRect(0, 474, 799, 6, QColor(kWhite));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(kBeige));
    p.drawEllipse(QPoint(640, 250), 150, 150);
    DrawEmblem(&p, 640, 250, 90);
    p.setPen(QColor(kDarkBlue));
    p.setFont(SansFont(64, true));
    p.drawText(QRect(200, 90, 300, 90), Qt::AlignLeft | Qt::AlignVCenter, kCaption);
    return image;
}

// Logo, 799 × 598: the emblem over the program name on white.
QImage DrawLogo()
{
    QImage image = NewImage(799, 598, kWhite);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawEmblem(&p, 399, 240, 180);
    p.setPen(QColor(kDarkBlue));
    p.setFont(SansFont(110, true));
    p.drawText(QRect(0, 440, 799, 140), Qt::AlignCenter, kCaption);
    return image;
}

// Person-page picture, 2480 × 1954 in 256 colours: a panel with a figure and the program
// name, drawn without smoothing in colours of the session table so that it maps onto the
// table exactly.
QImage DrawPersonPicture()
{
    const QVector<QRgb> table = SessionColourTable();
    QImage image = NewImage(2480, 1954, kWhite);
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.fillRect(80, 80, 2320, 1794, QColor(kLightBlue));
    p.fillRect(80, 80, 2320, 200, QColor(kTitleBlue));
    p.setBrush(QColor(kBeige));
    p.drawEllipse(QPoint(700, 760), 230, 230);
    p.drawRoundedRect(360, 1040, 680, 700, 120, 120);
    p.fillRect(1240, 760, 1000, 40, QColor(kGreyText));
    p.fillRect(1240, 960, 1000, 40, QColor(kGreyText));
    p.fillRect(1240, 1160, 1000, 40, QColor(kGreyText));
    p.fillRect(1240, 1360, 700, 40, QColor(kGreyText));
    QFont font = SansFont(150, true);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(QColor(qRgb(0, 51, 102)));
    p.drawText(QRect(80, 80, 2320, 200), Qt::AlignCenter, kCaption);
    p.end();
    return ToIndexed(image, table);
}

// Program icon, `size` × `size` with transparency (64 in the program): the emblem alone.
QImage DrawIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    DrawEmblem(&p, size / 2, size / 2, size * 15 / 32);
    return image;
}

// The icon in the sizes of the desktop's icon theme, as tolvane-<size>.png.
int SaveThemeIcons(const char* folder)
{
    const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
    for (int size : sizes) {
        QString path = QString("%1/tolvane-%2.png").arg(folder).arg(size);
        if (!DrawIcon(size).save(path, "PNG")) {
            fprintf(stderr, "tolvane_bitmapgen: cannot write %s\n", path.toLocal8Bit().constData());
            return 1;
        }
    }
    return 0;
}

bool Save(const QImage& image, const char* folder, const char* deliverable, int id)
{
    QString path = QString("%1/%2_%3.png").arg(folder, deliverable).arg(id);
    if (image.isNull() || !image.save(path, "PNG")) {
        fprintf(stderr, "tolvane_bitmapgen: cannot write %s\n", path.toLocal8Bit().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    int icons = argc == 3 && strcmp(argv[1], "--icons") == 0;
    if (argc != 2 && !icons) {
        fprintf(stderr, "usage: tolvane_bitmapgen [--icons] <folder>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    if (icons) {
        return SaveThemeIcons(argv[2]);
    }
    if (QFontInfo(SansFont(15, false)).family() != "Liberation Sans") {
        fprintf(stderr, "tolvane_bitmapgen: the font Liberation Sans is not installed\n");
        return 1;
    }
    const char* folder = argv[1];
    bool ok = true;

    // The program's own: start-screen picture and icon.
    ok = Save(DrawStartPicture(), folder, kMain, kBitmapStartPicture) && ok;
    ok = Save(DrawIcon(64), folder, kMain, kBitmapProgramIcon) && ok;

    // The module's answer boxes and navigation images.
    ok = Save(DrawAnswerBox(false, false), folder, kModule, kBitmapBoxEmpty) && ok;
    ok = Save(DrawAnswerBox(true, false), folder, kModule, kBitmapBoxTicked) && ok;
    ok = Save(DrawAnswerBox(false, true), folder, kModule, kBitmapBoxGreyEmpty) && ok;
    ok = Save(DrawAnswerBox(true, true), folder, kModule, kBitmapBoxGreyTicked) && ok;
    ok = Save(DrawNavigation("Tilbake", ArrowUp, false), folder, kModule, kBitmapBack) && ok;
    ok = Save(DrawNavigation("Hjelp", NoArrow, false), folder, kModule, kBitmapHelp) && ok;
    ok = Save(DrawNavigation("Neste", ArrowDown, false), folder, kModule, kBitmapNext) && ok;
    ok = Save(DrawNavigation("Tilbake", ArrowUp, true), folder, kModule, kBitmapBackPressed) && ok;
    ok = Save(DrawNavigation("Hjelp", NoArrow, true), folder, kModule, kBitmapHelpPressed) && ok;
    ok = Save(DrawNavigation("Neste", ArrowDown, true), folder, kModule, kBitmapNextPressed) && ok;

    // Digit boxes 0 to 4 of the entry grid, plain and crossed; the plain ids are also the
    // answer commands of the keys 0 to 4.
    const int plainIds[5] = {kBitmapDigit0, kBitmapDigit1, kBitmapDigit2, kBitmapDigit3,
                             kBitmapDigit4};
    const int crossedIds[5] = {kBitmapDigitCrossed0, kBitmapDigitCrossed1, kBitmapDigitCrossed2,
                               kBitmapDigitCrossed3, kBitmapDigitCrossed4};
    for (int digit = 0; digit < 5; digit++) {
        ok = Save(DrawDigitBox(digit, false), folder, kModule, plainIds[digit]) && ok;
        ok = Save(DrawDigitBox(digit, true), folder, kModule, crossedIds[digit]) && ok;
    }

    // Chart marker, session colour table, person-page picture, logo of the page footer.
    ok = Save(DrawMarker(), folder, kModule, kBitmapChartMarker) && ok;
    ok = Save(DrawPaletteSwatch(), folder, kModule, kBitmapSessionColours) && ok;
    ok = Save(DrawPersonPicture(), folder, kModule, kBitmapPersonPicture) && ok;
    ok = Save(DrawLogo(), folder, kModule, kBitmapFooterLogo) && ok;
    return ok ? 0 : 1;
}
