// The module's bitmaps and texts as the toolkit's own types, and the screens' sans face,
// for the QPainter yardsticks of the benchmarks and for tests that compare pixels with a
// bitmap.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>

// Module bitmap `id` decoded; a null image when there is none.
QImage ModuleBitmap(int id);
// Module string `id`; empty when there is none.
QString ModuleText(int id);
// Liberation Sans (what "Arial" draws with) at a pixel size.
QFont SansFont(int pixels, bool bold);
