// The program-wide state of TOLVANE, the ids its screens share, and the operations the
// screens offer each other. One record per process, made at start-up and released at
// shutdown.
#pragma once

#include <cstdio>

#include "database/accesslog.h"
#include "database/odbc.h"
#include "database/records.h"
#include "platform/message.h"
#include "platform/types.h"
#include "resources/ids_program.h"
#include "resources/metrics.h"

// Which screen the main window shows.
enum ScreenState {
    kScreenStart = 0,
    kScreenForm = 1,
    kScreenList = 2,
};

// The order of the previous-tests list: a column index 0 to 6, or the person ID.
constexpr int kSortById = -1;

constexpr int kStartDirBytes = 4 * 1024 + 1; // 1024 characters of UTF-8 and the NUL

// The module's entry: owner, caller instance, mode, person id, the current person,
// environment, connection. Non-zero when the module finished the run.
typedef int (*ZorbEntry)(HWND owner, HINSTANCE caller, int mode, int32_t personId,
                         const PersonRecord* person, SQLHENV env, SQLHDBC dbc,
                         AccessLogContext* log);

struct ProgramState {
    HINSTANCE instance;
    HWND mainWindow;
    int screenWidth, screenHeight;
    ScreenState screenState;
    HFONT uiFont;   // "MS Sans Serif" 16: buttons, fields, labels
    HFONT listFont; // "Arial" 16: the previous-tests list
    HBRUSH backgroundBrush;
    HWND buttons[kButtonCount];
    char startDir[kStartDirBytes];
    PersonRecord currentPerson;
    int listSortColumn; // kSortById or a column index
    int listDescending;
    int rememberedRow;   // the row show-result or delete last worked on
    ZorbEntry zorbEntry; // the module's session entry (the tests install their own)
};

extern ProgramState gProgram;

// ---- program.cpp ----------------------------------------------------------------------

// The program's entry. Returns 0 in every case.
int WinMain(HINSTANCE instance, HINSTANCE previous, const char* commandLine, int show);
// Registers the program's resources once per process and returns their instance.
HINSTANCE DoRegisterProgramResources();
// The screen check: 1 when the screen has at least 800 × 600 pixels, else 0 after
// string 90 in a box without owner.
int DoCheckScreen();
// Registers the window class and creates the main window, which runs the start-up
// sequence. 1 when start-up succeeded; 0 when it failed, with no window left and the
// quit message posted by the shutdown.
int DoCreateMainWindow(HINSTANCE instance);
// Runs the main message loop with accelerator table 113 until the quit message.
int DoRunMainLoop();

// ---- mainwindow.cpp -------------------------------------------------------------------

LRESULT MainWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Clears the current person; its test date becomes today's local date.
void ResetCurrentPerson();
// Sets the main window to 800 × 600 centred on the screen.
void DoCenterMainWindow();
HWND DoButton(int id);
// Places button `id` at (x, y) in size cx × cy at the bottom of the sibling order, sets
// its text to string `textId` and shows it.
void DoPlaceButton(int id, int textId, int x, int y, int cx, int cy);
void DoHideButtons();
// Copies string `id` of the program into `out`.
void DoLoadString(int id, char* out, int size);
// Shows `text` with the caption "TOLVANE" and returns the button pressed.
int DoShowText(HWND owner, const char* text, UINT type);
int DoShowString(HWND owner, int id, UINT type);

// ---- draw.cpp -------------------------------------------------------------------------

// Three full-width bands: light blue from 0 to y, white 5 rows, beige 500 rows.
void DrawBackdrop(HDC dc, int y);
// Draws `text` word-wrapped between x = left and right, the first line at
// top + firstLine × lineHeight, with the font, colour and mode selected in `dc`.
// Returns the y below the last line.
int DrawWrappedText(HDC dc, int firstLine, int lineHeight, int top, const char* text, int left,
                    int right);
// Draws bitmap `id` of the program at (x, y) in its own size.
void DrawBitmap(HDC dc, int x, int y, UINT id);

// ---- startscreen.cpp ------------------------------------------------------------------

void ShowStartScreen(HWND hwnd);
void StartScreenPaint(HDC dc);
void StartScreenCommand(int id);

// ---- form.cpp and its neighbours ------------------------------------------------------

void OpenBackgroundForm(HWND hwnd);
void CloseBackgroundForm();
void FormPaint(HDC dc);
void FormCommand(int id);
// 1 when every check passed (the current person and the last-values file updated), 0
// after the message of the first failed check.
int ValidateBackgroundForm();
// 1 from OpenBackgroundForm until CloseBackgroundForm.
int BackgroundFormExists();

// ---- prevtests.cpp --------------------------------------------------------------------

void OpenPreviousTests(HWND hwnd);
void ClosePreviousTests();
void PreviousTestsPaint(HDC dc);
void PreviousTestsCommand(int id);
void PreviousTestsNotify(const NMHDR* header);
// Fills `list` in the list order. 1 when the query ran to its end, 0 after an error.
int FillPreviousTestsList(HWND list);

// ---- export.cpp ----------------------------------------------------------------------

// Runs the export dialog over the main window until it is cancelled.
void DoExportDialog();

// ---- backup.cpp ----------------------------------------------------------------------

// Asks where to save the backup and copies the database there; string 12 when done.
void DoBackupDialog();

// ---- handoff.cpp ----------------------------------------------------------------------

// The module's own session entry.
ZorbEntry DoModuleSessionEntry();

// The first start in `startDir` when it holds neither the database file nor a settings
// file: the set-up dialog of ours, which makes both database and first user through
// "tolvane-admin setup" (found in PATH). 1 made; 0 when the directory was set up
// already or the dialog was cancelled (the start-up goes on as before either way).
int DoFirstStart(const char* startDir);
// Calls the session entry of the state record with the program's handles. Without an
// entry, says that the test module is missing and returns 0.
int DoCallModule(int mode, int32_t personId);
