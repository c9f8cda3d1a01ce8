// Scripted answers for the seam, for tests: while a script runs, no dialog is shown
// and no program is started. Each kind of call takes the next answer from its own
// queue and leaves a record of exactly what it was asked. A call with no answer
// queued is recorded as unscripted, reported on stderr and answered as cancelled
// (the escape answer of a message box), so a test fails instead of blocking.
#pragma once

#include "platform/export.h"

#include "platform/seam.h"

#include <string>
#include <vector>

struct MessageBoxRecord {
    HWND owner;
    std::string text;
    std::string caption;
    UINT type;  // as passed: buttons | icon | default button | flags
    int answer; // what the call returned
    bool scripted;
};
// The button set, icon and default button of a record's type.
PLATFORM_API UINT MessageBoxButtons(UINT type);      // MB_OK, MB_OKCANCEL or MB_YESNO
PLATFORM_API UINT MessageBoxIcon(UINT type);         // 0 or an MB_ICON* value
PLATFORM_API int MessageBoxDefaultButton(UINT type); // 1 or 2

struct SaveAsRecord {
    HWND owner;
    std::vector<std::string> filter; // label, pattern, label, pattern ...
    std::string initialName;
    std::string initialDir; // as given; empty for null
    std::string title;
    std::string defaultExt;
    DWORD flags;
    bool overwritePrompted; // the chosen file existed and the dialog asked about it
    bool accepted;
    std::string chosenPath; // what the call returned in `file`
    bool scripted;
};

struct PrintRecord {
    HWND owner;
    DWORD flags;
    WORD fromPage, toPage, minPage, maxPage;
    WORD copies;
    bool accepted;
    bool scripted;
};

struct StartRecord {
    std::string program;
    std::vector<std::string> args;
    bool scripted;
};

// Starts a script: clears every queue and record and counts beeps from 0.
PLATFORM_API void SeamScriptBegin();
// Ends the script; the seam shows real dialogs again. Returns the number of answers
// that were queued and never used.
PLATFORM_API int SeamScriptEnd();

// Queues answers.
// The message box answer is a button id; one the box does not have is answered as
// unscripted.
PLATFORM_API void ScriptMessageBox(int answer);
// The name the person types or picks: relative to the dialog's directory or absolute;
// the dialog adds the default extension. `confirmOverwrite` answers the question asked
// when that file exists (false cancels the dialog).
PLATFORM_API void ScriptSaveAs(const char* typedName, bool confirmOverwrite = true);
PLATFORM_API void ScriptSaveAsCancel();
// The person chooses to print into this PDF file (A4).
PLATFORM_API void ScriptPrintToPdf(const char* pdfPath);
// The same, on a printer whose `nth` page start of the document fails (1 = the first page),
// as when the printer stops taking pages.
PLATFORM_API void ScriptPrintToPdfFailingPage(const char* pdfPath, int nth);
// Makes the `nth` page start of the printer's next document fail (0 = none).
PLATFORM_API void ScriptPrinterPageFailure(HDC printer, int nth);
PLATFORM_API void ScriptPrintCancel();
// Whether the next program start succeeds; nothing is started either way.
PLATFORM_API void ScriptStartProgram(bool started);

// What was asked, oldest first.
PLATFORM_API const std::vector<MessageBoxRecord>& ScriptedMessageBoxes();
PLATFORM_API const std::vector<SaveAsRecord>& ScriptedSaveAs();
PLATFORM_API const std::vector<PrintRecord>& ScriptedPrints();
PLATFORM_API const std::vector<StartRecord>& ScriptedStarts();
// One line per call that found no answer (or a wrong one), oldest first.
PLATFORM_API const std::vector<std::string>& UnscriptedCalls();
// Beeps that sounded (MessageBeep with the warning beep on) since SeamScriptBegin.
PLATFORM_API int ScriptedBeepCount();
