// The test script of the seam: answer queues and records of every call.
#include "platform/seam_script.h"
#include "platform/print.h"
#include "platform/seam_internal.h"

#include <QDir>
#include <QFileInfo>

#include <cstdio>
#include <deque>

namespace
{

// When `cancel` is set the other two fields are not read.
struct SaveAsAnswer {
    bool cancel;
    std::string typedName;
    // Consulted only when the completed path exists and the request carries OFN_OVERWRITEPROMPT.
    bool confirmOverwrite;
};

// `pdfPath` and `failingPage` matter only for an answer that is not a cancel and a request that
// asks for a device context.
struct PrintAnswer {
    bool cancel;
    std::string pdfPath;
    int failingPage; // 0: every page start succeeds
};

// The one script of the process.
struct SeamScript {
    // Read only through SeamScriptActive; the queues and records below work the same whether it is
    // set or not.
    bool active;
    std::deque<int> messageBoxAnswers;
    std::deque<SaveAsAnswer> saveAsAnswers;
    std::deque<PrintAnswer> printAnswers;
    std::deque<bool> startAnswers;
    std::vector<MessageBoxRecord> messageBoxes;
    std::vector<SaveAsRecord> saveAs;
    std::vector<PrintRecord> prints;
    std::vector<StartRecord> starts;
    std::vector<std::string> unscripted;
    int beeps;
};
SeamScript gScript;

// A null text becomes an empty one, because building a std::string from null is undefined. Records
// therefore cannot tell null from "".
std::string Text(const char* s)
{
    return s != nullptr ? std::string(s) : std::string();
}

// Prints at once, so the reason is visible even if the test stops early, and keeps the line for
// UnscriptedCalls.
void NoteUnscripted(const std::string& what)
{
    std::fprintf(stderr, "seam script: %s\n", what.c_str());
    gScript.unscripted.push_back(what);
}

// Splits a filter of NUL-separated texts that ends with an empty label. "Text\0*.txt\0\0" gives
// "Text" and "*.txt": from the label p moves 4 + 1 characters to the pattern, then 5 + 1 to the
// closing NUL. The end is tested only before a label, so labels and patterns must come in pairs.
// Null gives an empty list.
std::vector<std::string> FilterList(const char* filter)
{
    std::vector<std::string> list;
    const char* p = filter;
    while (p != nullptr && p[0] != '\0') {
        list.push_back(p);
        p += list.back().size() + 1;
        list.push_back(p);
        p += list.back().size() + 1;
    }
    return list;
}

} // namespace

bool SeamScriptActive()
{
    return gScript.active;
}

void SeamScriptBegin()
{
    // A fresh value empties every container and sets the beep count to 0. It also clears `active`,
    // so the flag has to be set after it.
    gScript = SeamScript();
    gScript.active = true;
}

int SeamScriptEnd()
{
    // Each call pops the answer it takes, so what is left in the four queues was never used: three
    // queued and one taken gives 2.
    const int unused = (int)(gScript.messageBoxAnswers.size() + gScript.saveAsAnswers.size() +
                             gScript.printAnswers.size() + gScript.startAnswers.size());
    // Only the flag changes here; the records stay readable after the end, until the next
    // SeamScriptBegin clears them.
    gScript.active = false;
    return unused;
}

// The id is not checked here, since the box's type is known only when the call comes;
// ScriptedMessageBoxCall checks it then.
void ScriptMessageBox(int answer)
{
    gScript.messageBoxAnswers.push_back(answer);
}

void ScriptSaveAs(const char* typedName, bool confirmOverwrite)
{
    gScript.saveAsAnswers.push_back({false, Text(typedName), confirmOverwrite});
}

void ScriptSaveAsCancel()
{
    gScript.saveAsAnswers.push_back({true, std::string(), false});
}

void ScriptPrintToPdf(const char* pdfPath)
{
    gScript.printAnswers.push_back({false, Text(pdfPath), 0});
}

void ScriptPrintToPdfFailingPage(const char* pdfPath, int nth)
{
    gScript.printAnswers.push_back({false, Text(pdfPath), nth});
}

void ScriptPrintCancel()
{
    gScript.printAnswers.push_back({true, std::string(), 0});
}

void ScriptStartProgram(bool started)
{
    gScript.startAnswers.push_back(started);
}

// This and the accessors below return the live containers, not copies. A later call of the same
// kind may move the elements, and SeamScriptBegin removes them, so don't hold on to a reference to
// one record across either.
const std::vector<MessageBoxRecord>& ScriptedMessageBoxes()
{
    return gScript.messageBoxes;
}

const std::vector<SaveAsRecord>& ScriptedSaveAs()
{
    return gScript.saveAs;
}

const std::vector<PrintRecord>& ScriptedPrints()
{
    return gScript.prints;
}

const std::vector<StartRecord>& ScriptedStarts()
{
    return gScript.starts;
}

const std::vector<std::string>& UnscriptedCalls()
{
    return gScript.unscripted;
}

int ScriptedBeepCount()
{
    return gScript.beeps;
}

int ScriptedMessageBoxCall(HWND owner, const char* text, const char* caption, UINT type)
{
    MessageBoxRecord record = {owner, Text(text), Text(caption), type, 0, false};
    // Set before the queue is looked at, so that both a missing answer and an unsuitable one
    // return the escape answer.
    record.answer = MessageBoxEscapeAnswer(type);
    if (gScript.messageBoxAnswers.empty()) {
        NoteUnscripted("message box without an answer: \"" + record.caption + "\": " + record.text);
    } else {
        const int answer = gScript.messageBoxAnswers.front();
        // Taken off before the check, so an unsuitable answer is used up too and the next box gets
        // the one behind it.
        gScript.messageBoxAnswers.pop_front();
        if (MessageBoxHasAnswer(type, answer)) {
            record.answer = answer;
            record.scripted = true;
        } else {
            NoteUnscripted("message box has no button " + std::to_string(answer) + ": " +
                           record.text);
        }
    }
    gScript.messageBoxes.push_back(record);
    return record.answer;
}

BOOL ScriptedSaveAsCall(OPENFILENAME* request)
{
    // Filled from the request before anything is written to it, so `initialName` holds the name
    // the caller offered and not the chosen path.
    SaveAsRecord record;
    record.owner = request->owner;
    record.filter = FilterList(request->filter);
    record.initialName = Text(request->file);
    record.initialDir = Text(request->initialDir);
    record.title = Text(request->title);
    record.defaultExt = Text(request->defaultExt);
    record.flags = request->flags;
    record.overwritePrompted = false;
    record.accepted = false;
    // Must be read before the answer is popped, or the last queued answer would count as missing.
    record.scripted = !gScript.saveAsAnswers.empty();
    if (!record.scripted) {
        NoteUnscripted("save-as dialog without an answer: " + record.title);
        gScript.saveAs.push_back(record);
        return FALSE;
    }
    const SaveAsAnswer answer = gScript.saveAsAnswers.front();
    gScript.saveAsAnswers.pop_front();
    if (!answer.cancel) {
        const std::string path = CompleteSaveName(request, answer.typedName);
        const QFileInfo info(QString::fromStdString(path));
        // The real dialog refuses a folder that does not exist; the person then cancels.
        const bool folderOk =
            (request->flags & OFN_PATHMUSTEXIST) == 0 || info.absoluteDir().exists();
        record.overwritePrompted = (request->flags & OFN_OVERWRITEPROMPT) != 0 && info.exists();
        // ReturnSavePath comes last so that the caller's buffer is touched only once the folder
        // and overwrite questions are settled. For an existing file with the prompt flag and
        // `confirmOverwrite` false, the record shows `overwritePrompted` true, `accepted` false
        // and an empty `chosenPath`.
        if (folderOk && (!record.overwritePrompted || answer.confirmOverwrite) &&
            ReturnSavePath(request, path)) {
            record.accepted = true;
            record.chosenPath = path;
        }
    }
    gScript.saveAs.push_back(record);
    return record.accepted ? TRUE : FALSE;
}

BOOL ScriptedPrintCall(PRINTDLG* request)
{
    // Copies the page range and copies as the caller set them; the last two values, `accepted` and
    // `scripted`, are settled below.
    PrintRecord record = {request->owner,
                          request->flags,
                          request->fromPage,
                          request->toPage,
                          request->minPage,
                          request->maxPage,
                          request->copies,
                          false,
                          false};
    record.scripted = !gScript.printAnswers.empty();
    if (!record.scripted) {
        NoteUnscripted("print dialog without an answer");
        gScript.prints.push_back(record);
        return FALSE;
    }
    const PrintAnswer answer = gScript.printAnswers.front();
    gScript.printAnswers.pop_front();
    BOOL result = FALSE;
    if (!answer.cancel) {
        // A caller that wants no device context just gets TRUE; no PDF is made and the path in the
        // answer goes unused.
        if ((request->flags & PD_RETURNDC) == 0) {
            result = TRUE;
        } else {
            request->dc = CreatePdfPrinterDC(answer.pdfPath.c_str());
            // Applied before the caller gets the device context, because it counts page starts
            // from the printer's next document; 0 lets them all succeed.
            ScriptPrinterPageFailure(request->dc, answer.failingPage);
            // A PDF printer that could not be made looks like a cancel to the caller, but the
            // record still has `scripted` true.
            result = request->dc != nullptr ? TRUE : FALSE;
        }
    }
    record.accepted = result != FALSE;
    gScript.prints.push_back(record);
    return result;
}

BOOL ScriptedStartCall(const char* program, const char* const* args, int argCount)
{
    StartRecord record;
    record.program = program;
    for (int i = 0; i < argCount; ++i) {
        // A null argument is kept as an empty text, so the later ones keep their positions.
        record.args.push_back(Text(args[i]));
    }
    record.scripted = !gScript.startAnswers.empty();
    // Stays false without a queued answer, so the caller sees a program that failed to start.
    bool started = false;
    if (record.scripted) {
        started = gScript.startAnswers.front();
        gScript.startAnswers.pop_front();
    } else {
        NoteUnscripted("program start without an answer: " + record.program);
    }
    gScript.starts.push_back(record);
    return started ? TRUE : FALSE;
}

// A beep needs no answer, so it is only counted and can never be unscripted.
void ScriptedBeepCall()
{
    ++gScript.beeps;
}
