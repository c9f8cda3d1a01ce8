// The seam's entries and the real dialogs behind them.
#include "platform/seam.h"
#include "platform/gdi_internal.h"
#include "platform/seam_internal.h"
#include "platform/seam_script.h"
#include "platform/services.h"
#include "platform/window_internal.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageRanges>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStringList>

#include <cstring>

namespace
{

// The top-level widget of a window handle, so that a dialog is modal over the owner's
// window; null for a null or destroyed handle.
QWidget* OwnerWidget(HWND owner)
{
    const Window* w = LiveWindow(owner);
    return w != nullptr && w->widget != nullptr ? w->widget->window() : nullptr;
}

// The button id a message box button stands for.
const char* const kButtonIdProperty = "seamButtonId";

// Buttons of each button set, left to right; their texts are the caller's.
const int kOkButtons[] = {IDOK};
// The order matters beyond layout: BuildMessageBox takes the entry at index 1 for MB_DEFBUTTON2
// and keeps the buttons it makes in an array of two, so a longer set needs that array enlarged.
const int kOkCancelButtons[] = {IDOK, IDCANCEL};
const int kYesNoButtons[] = {IDYES, IDNO};

// Goes through MessageBoxButtons first, so an unsupported set ends in the default branch with the
// single OK button. `count` is written on every path, and the arrays are static, so nothing is
// released.
const int* ButtonsOf(UINT type, int* count)
{
    switch (MessageBoxButtons(type)) {
        case MB_OKCANCEL: *count = 2; return kOkCancelButtons;
        case MB_YESNO: *count = 2; return kYesNoButtons;
        default: *count = 1; return kOkButtons;
    }
}

QMessageBox::Icon IconOf(UINT type)
{
    switch (MessageBoxIcon(type)) {
        case MB_ICONERROR: return QMessageBox::Critical;
        case MB_ICONQUESTION: return QMessageBox::Question;
        case MB_ICONWARNING: return QMessageBox::Warning;
        case MB_ICONINFORMATION: return QMessageBox::Information;
        default: return QMessageBox::NoIcon;
    }
}

// The dialog's name filters from a list of label and pattern pairs. Patterns such as
// "*.*" mean every file here too.
QStringList NameFilters(const char* filter)
{
    QStringList filters;
    const char* p = filter;
    // Walks the list one pair per turn until an empty label. With "All (*.*)\0*.*\0\0" the label
    // moves p by 10 bytes and the pattern by 4, which lands on the closing NUL; the result is "All
    // (*.*) (*)". A null filter gives an empty list.
    while (p != nullptr && p[0] != '\0') {
        const QString label = QString::fromUtf8(p);
        p += std::strlen(p) + 1;
        QStringList patterns = QString::fromUtf8(p).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        p += std::strlen(p) + 1;
        for (QString& pattern : patterns) {
            pattern = pattern.trimmed();
            // The toolkit matches "*.*" literally, so files without a dot would be left out of the
            // list.
            if (pattern == QLatin1String("*.*")) {
                pattern = QStringLiteral("*");
            }
        }
        // Qt reads the patterns from the last parentheses, separated by spaces: label "Text" with
        // "*.txt;*.log" becomes "Text (*.txt *.log)".
        filters << label + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                       QLatin1Char(')');
    }
    return filters;
}

BOOL ShowSaveAs(OPENFILENAME* request)
{
    QFileDialog dialog(OwnerWidget(request->owner),
                       QString::fromUtf8(request->title != nullptr ? request->title : ""));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // Hides the pattern list that NameFilters has to append to each label.
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    // The option is the reverse of the flag: the question about replacing a file is suppressed
    // unless OFN_OVERWRITEPROMPT is set.
    dialog.setOption(QFileDialog::DontConfirmOverwrite,
                     (request->flags & OFN_OVERWRITEPROMPT) == 0);
    const QStringList filters = NameFilters(request->filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
    }
    dialog.setDirectory(request->initialDir != nullptr ? QString::fromUtf8(request->initialDir)
                                                       : QDir::currentPath());
    // The dialog needs the extension itself so that its overwrite question concerns the completed
    // name; CompleteSaveName later leaves a name that already has a dot alone.
    if (request->defaultExt != nullptr) {
        dialog.setDefaultSuffix(QString::fromUtf8(request->defaultExt));
    }
    if (request->file != nullptr && request->file[0] != '\0') {
        dialog.selectFile(QString::fromUtf8(request->file));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return FALSE;
    }
    const std::string chosen = dialog.selectedFiles().first().toStdString();
    return ReturnSavePath(request, CompleteSaveName(request, chosen)) ? TRUE : FALSE;
}

// The printer is on the heap because it may outlive this call: a cancel deletes it here, while
// acceptance hands it over to FinishPrintDialog.
BOOL ShowPrintDialog(PRINTDLG* request)
{
    QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    printer->setCopyCount(request->copies > 0 ? request->copies : 1);
    QPrintDialog* dialog = BuildPrintDialog(request, printer);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The dialog works on `printer`, so it goes first, before the printer can be deleted or passed
    // on.
    delete dialog;
    if (!accepted) {
        delete printer;
        return FALSE;
    }
    return FinishPrintDialog(request, printer);
}

} // namespace

// Builds the box without running it; the caller deletes it. Each button carries its id as a
// property, which MessageBoxResult reads back, so the answer depends on neither the button's text
// nor its position.
QMessageBox* BuildMessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    QMessageBox* box = new QMessageBox(
        IconOf(type), QString::fromUtf8(caption != nullptr ? caption : ""),
        QString::fromUtf8(text != nullptr ? text : ""), QMessageBox::NoButton, OwnerWidget(owner));
    // Otherwise Qt guesses the format, and text that looks like markup would be rendered as rich
    // text.
    box->setTextFormat(Qt::PlainText);
    if (type & MB_TOPMOST) {
        box->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    }
    int count = 0;
    const int* buttons = ButtonsOf(type, &count);
    QPushButton* made[2] = {nullptr, nullptr};
    for (int i = 0; i < count; ++i) {
        const bool rejects = buttons[i] == IDCANCEL || buttons[i] == IDNO;
        made[i] = box->addButton(QString::fromUtf8(PlatformButtonText(buttons[i])),
                                 rejects ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        made[i]->setProperty(kButtonIdProperty, buttons[i]);
        // Every set contains its own escape answer, so one button always matches; in a plain OK
        // box that is OK itself.
        if (buttons[i] == MessageBoxEscapeAnswer(type)) {
            box->setEscapeButton(made[i]);
        }
    }
    // MB_DEFBUTTON2 counts only when there is a second button; with a lone OK button, made[1] is
    // null and the first is used.
    box->setDefaultButton(made[MessageBoxDefaultButton(type) == 2 && count == 2 ? 1 : 0]);
    return box;
}

// Call after the box has run and before it is deleted. Without a clicked button that carries an
// id, the answer is the one Escape would give.
int MessageBoxResult(const QMessageBox* box, UINT type)
{
    const QAbstractButton* clicked = box->clickedButton();
    if (clicked == nullptr || !clicked->property(kButtonIdProperty).isValid()) {
        return MessageBoxEscapeAnswer(type);
    }
    return clicked->property(kButtonIdProperty).toInt();
}

int MessageBoxEscapeAnswer(UINT type)
{
    switch (MessageBoxButtons(type)) {
        case MB_OKCANCEL: return IDCANCEL;
        case MB_YESNO: return IDNO;
        default: return IDOK;
    }
}

// Tells whether a box of this type could return `answer`: IDNO fits MB_YESNO but not MB_OKCANCEL.
bool MessageBoxHasAnswer(UINT type, int answer)
{
    int count = 0;
    const int* buttons = ButtonsOf(type, &count);
    for (int i = 0; i < count; ++i) {
        if (buttons[i] == answer) {
            return true;
        }
    }
    return false;
}

// The lowest four bits select the set: 0x34 (MB_YESNO with MB_ICONWARNING) gives 0x4. Values other
// than the two supported pairs count as MB_OK, which keeps the switches built on this consistent.
UINT MessageBoxButtons(UINT type)
{
    const UINT buttons = type & 0x0F;
    return buttons == MB_OKCANCEL || buttons == MB_YESNO ? buttons : MB_OK;
}

UINT MessageBoxIcon(UINT type)
{
    return type & 0xF0;
}

// Compares the whole four-bit field, so 0x100 gives 2 and any other value, such as 0x200, gives 1.
int MessageBoxDefaultButton(UINT type)
{
    return (type & 0xF00) == MB_DEFBUTTON2 ? 2 : 1;
}

// Makes the path absolute, then adds the extension, then cleans it. With initialDir "/tmp/out" and
// defaultExt "pdf", "report" becomes "/tmp/out/report.pdf", while "report.v2" keeps its name. A
// path that is already absolute ignores the directory.
std::string CompleteSaveName(const OPENFILENAME* request, const std::string& chosen)
{
    const QString dir = request->initialDir != nullptr ? QString::fromUtf8(request->initialDir)
                                                       : QDir::currentPath();
    QString path = QDir(dir).absoluteFilePath(QString::fromStdString(chosen));
    // Looks at the last component only, so a dot in a folder name does not count; any dot in the
    // file name does, even a leading one.
    const bool hasExt = QFileInfo(path).fileName().contains(QLatin1Char('.'));
    if (!hasExt && request->defaultExt != nullptr && request->defaultExt[0] != '\0') {
        path += QLatin1Char('.') + QString::fromUtf8(request->defaultExt);
    }
    return QDir::cleanPath(path).toStdString();
}

bool ReturnSavePath(OPENFILENAME* request, const std::string& path)
{
    // Sizes are in bytes with the NUL: a path of 10 bytes needs a fileSize of at least 11. The
    // check precedes the copy, so a failure leaves the caller's text untouched.
    if (request->file == nullptr || path.size() + 1 > request->fileSize) {
        return false;
    }
    std::memcpy(request->file, path.c_str(), path.size() + 1);
    return true;
}

namespace
{

// The toolkit's print dialog offers "Pages from" and a page list whatever its options
// say, and shows them again each time it is shown; this one takes the whole range
// group away once it is on screen.
class PrintDialogWithoutPages : public QPrintDialog
{
  public:
    using QPrintDialog::QPrintDialog;
    void setVisible(bool visible) override
    {
        // The base call comes first because it shows the group again. The group is found by the
        // toolkit's object name; if no child has it, the dialog appears unchanged.
        QPrintDialog::setVisible(visible);
        if (QWidget* range = findChild<QWidget*>(QStringLiteral("gbPrintRange"))) {
            range->hide();
        }
    }
};

} // namespace

// The caller deletes the dialog and must keep `printer` alive until then.
QPrintDialog* BuildPrintDialog(const PRINTDLG* request, QPrinter* printer)
{
    const bool pages = (request->flags & PD_NOPAGENUMS) == 0;
    QWidget* owner = OwnerWidget(request->owner);
    QPrintDialog* dialog =
        pages ? new QPrintDialog(printer, owner) : new PrintDialogWithoutPages(printer, owner);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, pages);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, (request->flags & PD_NOSELECTION) == 0);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog;
}

// Takes ownership of `printer`: without PD_RETURNDC it is deleted here, otherwise the device
// context holds it and ReleasePrinter deletes it.
BOOL FinishPrintDialog(PRINTDLG* request, QPrinter* printer)
{
    if ((request->flags & PD_NOPAGENUMS) != 0) {
        // Whatever the dialog let through, a job without page numbers prints every page.
        printer->setPrintRange(QPrinter::AllPages);
        printer->setPageRanges(QPageRanges());
    }
    if ((request->flags & PD_RETURNDC) == 0) {
        delete printer;
        return TRUE;
    }
    request->dc = PlatformCreatePrinterDC(printer);
    return request->dc != nullptr ? TRUE : FALSE;
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type)
{
    // Tested before any widget is created, so a scripted run opens no dialog; the other entries
    // below follow the same order.
    if (SeamScriptActive()) {
        return ScriptedMessageBoxCall(owner, text, caption, type);
    }
    QMessageBox* box = BuildMessageBox(owner, text, caption, type);
    box->exec();
    // Read before the delete, since the clicked button belongs to the box.
    const int answer = MessageBoxResult(box, type);
    delete box;
    return answer;
}

BOOL GetSaveFileName(OPENFILENAME* request)
{
    if (request == nullptr) {
        return FALSE;
    }
    if (SeamScriptActive()) {
        return ScriptedSaveAsCall(request);
    }
    return ShowSaveAs(request);
}

BOOL PrintDlg(PRINTDLG* request)
{
    if (request == nullptr) {
        return FALSE;
    }
    // Cleared before either path runs, so a cancel cannot leave the caller an old handle.
    request->dc = nullptr;
    if (SeamScriptActive()) {
        return ScriptedPrintCall(request);
    }
    return ShowPrintDialog(request);
}

BOOL StartProgram(const char* program, const char* const* args, int argCount)
{
    // A null `args` is accepted only with a count of 0.
    if (program == nullptr || program[0] == '\0' || argCount < 0 ||
        (argCount > 0 && args == nullptr)) {
        return FALSE;
    }
    if (SeamScriptActive()) {
        return ScriptedStartCall(program, args, argCount);
    }
    QStringList arguments;
    for (int i = 0; i < argCount; ++i) {
        // A null entry is passed as an empty argument, so the ones after it keep their positions.
        arguments << QString::fromUtf8(args[i] != nullptr ? args[i] : "");
    }
    return QProcess::startDetached(QString::fromUtf8(program), arguments) ? TRUE : FALSE;
}

BOOL MessageBeep(UINT type)
{
    (void)type;
    // Starts as TRUE, so the beep is dropped only when the query writes FALSE.
    BOOL on = TRUE;
    SystemParametersInfo(SPI_GETBEEP, 0, &on, 0);
    // Comes before the script check, so with the beep turned off a scripted run is not told of the
    // call either; the result is still TRUE.
    if (!on) {
        return TRUE;
    }
    if (SeamScriptActive()) {
        ScriptedBeepCall();
    } else {
        QApplication::beep();
    }
    return TRUE;
}
