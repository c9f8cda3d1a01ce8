// Reading printed PDF files back with the poppler tools.
#include "tests/printing/pdf_probe.h"

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

namespace
{

// A4 at 1200 dpi: the printable area starts 167 device pixels in and is 9583 wide.
constexpr double kMarginPoints = 167 * 72.0 / 1200;
// One logical unit is 9583 / 800 = 11.98 device pixels, or about 0.719 points.
constexpr double kPointsPerUnit = 9583 / 800.0 * 72.0 / 1200;

// Returns what the tool wrote to standard output. Its exit code and error output are not looked
// at, so a tool that cannot start gives an empty string, which the callers read as no words, fonts
// or fields.
std::string Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return process.readAllStandardOutput().toStdString();
}

// With A4's 10.02 point margin, 10.02 becomes 0 and 585 becomes 800. Both axes use the same margin
// and scale.
double ToUnits(double points)
{
    return (points - kMarginPoints) / kPointsPerUnit;
}

QString Unescape(QString text)
{
    // The ampersand goes last: "&amp;lt;" has to become the text "&lt;", and an earlier
    // replacement would turn it into "<".
    text.replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
    return text;
}

} // namespace

std::string PdfPageText(const std::string& pdf, int page)
{
    const QString n = QString::number(page);
    return Run("pdftotext", {"-f", n, "-l", n, "-enc", "UTF-8", QString::fromStdString(pdf), "-"});
}

std::vector<std::string> PdfPageTexts(const std::string& pdf)
{
    std::vector<std::string> pages;
    // A count of -1 skips the loop, so the result is then empty.
    const int count = PdfPageCount(pdf);
    for (int page = 1; page <= count; ++page) {
        pages.push_back(PdfPageText(pdf, page));
    }
    return pages;
}

int PdfPageCount(const std::string& pdf)
{
    const std::string pages = PdfInfoField(pdf, "Pages");
    // -1 means that pdfinfo gave no page count; std::stoi throws if the field does not start with
    // a number.
    return pages.empty() ? -1 : std::stoi(pages);
}

std::vector<PdfWord> PdfPointWords(const std::string& pdf, int page)
{
    const QString n = QString::number(page);
    const QString html =
        QString::fromStdString(Run("pdftotext", {"-f", n, "-l", n, "-bbox", "-enc", "UTF-8",
                                                 QString::fromStdString(pdf), "-"}));
    // Groups 1 to 4 are the box and group 5 the text, which can stop at "<" because the tool
    // writes that character as an entity.
    static const QRegularExpression word("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" "
                                         "xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>");
    std::vector<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        words.push_back({Unescape(m.captured(5)).toStdString(), m.captured(1).toDouble(),
                         m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

std::vector<PdfWord> PdfWords(const std::string& pdf, int page)
{
    std::vector<PdfWord> words = PdfPointWords(pdf, page);
    for (PdfWord& w : words) {
        w = {w.text, ToUnits(w.left), ToUnits(w.top), ToUnits(w.right), ToUnits(w.bottom)};
    }
    return words;
}

PdfWord PdfFindWord(const std::string& pdf, int page, const std::string& text)
{
    // The comparison covers the whole word, punctuation included: "Alder" does not find "Alder:".
    // Each call runs pdftotext again.
    for (const PdfWord& w : PdfWords(pdf, page)) {
        if (w.text == text) {
            return w;
        }
    }
    return {text, -1, -1, -1, -1};
}

std::vector<std::string> PdfFonts(const std::string& pdf)
{
    const QStringList lines =
        QString::fromStdString(Run("pdffonts", {QString::fromStdString(pdf)})).split('\n');
    std::vector<std::string> fonts;
    // The first two lines are the column names and the dashes under them.
    for (int i = 2; i < lines.size(); ++i) {
        if (!lines[i].trimmed().isEmpty()) {
            fonts.push_back(lines[i].toStdString());
        }
    }
    return fonts;
}

std::vector<PdfImage> PdfImages(const std::string& pdf)
{
    const QStringList lines =
        QString::fromStdString(Run("pdfimages", {"-list", QString::fromStdString(pdf)}))
            .split('\n');
    std::vector<PdfImage> images;
    for (int i = 2; i < lines.size(); ++i) {
        // Collapsing the padding makes the columns indexable: "1 0 image 799 598 rgb 3 8 image no
        // 9 0" gives page 1, 799 by 598, object 9. Rows of another type, such as smask, are left
        // out.
        const QStringList f = lines[i].simplified().split(' ');
        // page num type width height color comp bpc enc interp object ID ...
        if (f.size() >= 12 && f[2] == "image") {
            images.push_back({f[0].toInt(), f[3].toInt(), f[4].toInt(), f[10].toInt()});
        }
    }
    return images;
}

std::string PdfInfoField(const std::string& pdf, const std::string& field)
{
    const QString info = QString::fromStdString(Run("pdfinfo", {QString::fromStdString(pdf)}));
    // Only blanks and tabs are skipped after the colon. A pattern that also took line breaks would
    // return the next line for an empty field.
    const QRegularExpression line("^" + QRegularExpression::escape(QString::fromStdString(field)) +
                                      ":[ \\t]*(.*)$",
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(info);
    return m.hasMatch() ? m.captured(1).trimmed().toStdString() : std::string();
}
