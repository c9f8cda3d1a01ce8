// Glue between the seam's entries (seam.cpp) and its script (seam_script.cpp).
#pragma once

#include "platform/seam.h"

#include <string>

class QMessageBox;
class QPrintDialog;
class QPrinter;

// The caller's text for a message-box button (IDOK, IDCANCEL, IDYES, IDNO), given at
// start-up (app.cpp).
const char* PlatformButtonText(int button);
// True while a test script runs; the entries then go to the script instead of dialogs.
bool SeamScriptActive();
int ScriptedMessageBoxCall(HWND owner, const char* text, const char* caption, UINT type);
BOOL ScriptedSaveAsCall(OPENFILENAME* request);
BOOL ScriptedPrintCall(PRINTDLG* request);
BOOL ScriptedStartCall(const char* program, const char* const* args, int argCount);
void ScriptedBeepCall();

// The real message box for these arguments, not yet shown; the caller deletes it.
QMessageBox* BuildMessageBox(HWND owner, const char* text, const char* caption, UINT type);
// The button id of the box's clicked button, or the escape answer when none was clicked.
int MessageBoxResult(const QMessageBox* box, UINT type);
// The answer a message box gives when it is closed without a button (Escape).
int MessageBoxEscapeAnswer(UINT type);
// Whether `answer` is one of the buttons of a box of this type.
bool MessageBoxHasAnswer(UINT type, int answer);
// The absolute path that a name chosen in the save-as dialog stands for: relative to
// the dialog's directory, with the default extension added to a name without one.
std::string CompleteSaveName(const OPENFILENAME* request, const std::string& chosen);
// Copies the chosen path into the request; false when it does not fit.
bool ReturnSavePath(OPENFILENAME* request, const std::string& path);
// The real print dialog for the request, not yet shown, choosing into `printer`; the
// caller deletes it. With PD_NOPAGENUMS it offers no page range.
QPrintDialog* BuildPrintDialog(const PRINTDLG* request, QPrinter* printer);
// Finishes an accepted print dialog: with PD_RETURNDC the printer becomes the request's
// device context, else it is deleted; with PD_NOPAGENUMS the printer prints all pages.
// Takes ownership of the printer.
BOOL FinishPrintDialog(PRINTDLG* request, QPrinter* printer);
