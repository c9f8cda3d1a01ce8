// Reading printed PDF files back with the poppler tools: page texts, word boxes in the
// logical units of the printed page, fonts, images and the document's own fields.
#pragma once

#include <string>
#include <vector>

struct PdfWord {
    std::string text;
    double left, top, right, bottom; // logical units of the printed page (800 across)
};

struct PdfImage {
    int page;
    int width, height;
    int object; // the PDF object that holds the pixels
};

// The text of page `page` (from 1) in reading order.
std::string PdfPageText(const std::string& pdf, int page);
// Every page's text.
std::vector<std::string> PdfPageTexts(const std::string& pdf);
int PdfPageCount(const std::string& pdf);
// The words of page `page` with their boxes, converted from points on A4 (the printable
// area's margin taken off, 800 units across its width).
std::vector<PdfWord> PdfWords(const std::string& pdf, int page);
// The same words with their boxes in points from the paper's top-left corner, on any paper.
std::vector<PdfWord> PdfPointWords(const std::string& pdf, int page);
// The first word of page `page` that is exactly `text`; a box of -1s when none.
PdfWord PdfFindWord(const std::string& pdf, int page, const std::string& text);
// Lines of pdffonts after its header: name, type, encoding, embedded ...
std::vector<std::string> PdfFonts(const std::string& pdf);
// The images placed on the pages, in page order (pdfimages -list).
std::vector<PdfImage> PdfImages(const std::string& pdf);
// A field of pdfinfo ("Title", "Author", "Page size" ...); empty when not given.
std::string PdfInfoField(const std::string& pdf, const std::string& field);
