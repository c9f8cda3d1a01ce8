// The procedures of the session dialog and its states, shared by the files of the
// session. Each state file holds its paint, click and command handlers; the dialog
// procedure calls them by message and then by state.
#pragma once

#include "platform/types.h"
#include "session/context.h"

// ---- the dialog ------------------------------------------------------------------------
// Every push button of the session dialog is this size; on the instruction and finished
// pages they sit at this row.
constexpr int kButtonWidth = 100;
constexpr int kButtonHeight = 40;
constexpr int kButtonsY = 537;

// The session dialog's procedure: returns FALSE for every message.
INT_PTR SessionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The template of the session dialog.
const struct DLGTEMPLATE* SessionDialogTemplate();
// Hides the back, continue and help buttons, the result footer and the unused hidden
// control without moving them.
void HideSessionButtons();
// Moves control `id` to (x, y) with the given size and shows it, in one step.
void ShowSessionControl(int id, int x, int y, int width, int height);
// Sets the screen-saver-running flag on (1) or off (0).
void SetScreenSaverRunning(int on);
// Shows module string `id` in a message box owned by `owner`; returns the button.
int ShowSessionMessage(HWND owner, UINT id, UINT type);
// Runs the login dialog for the test leader. 1 when a user was verified, 0 when
// cancelled; the session dialog is active again afterwards.
int RunSessionLogin();
// Blocks for `ms` milliseconds on the performance counter, processing no messages;
// whatever was drawn on windows is shown first.
void SessionWait(int ms);

// ---- the keyboard filter ---------------------------------------------------------------
LRESULT SessionKeyFilter(int code, WPARAM wParam, LPARAM lParam);

// ---- state entry steps -----------------------------------------------------------------
void EnterInstructions();
void EnterItemPages();
void EnterResultView();
void EnterFinished();
void EnterManualEntry();

// ---- state handlers --------------------------------------------------------------------
void PaintInstructions(HWND dialog);
void ClickInstructions(int x, int y);
void CommandInstructions(WPARAM wParam);
void PaintItemPages(HWND dialog);
void ClickItemPages(int x, int y);
void CommandItemPages(WPARAM wParam);
void PaintResultView(HWND dialog);
void CommandResultView(WPARAM wParam);
void SizeResultView(int width, int height);
void PaintFinished(HWND dialog);
void CommandFinished(WPARAM wParam);
void PaintManualEntry(HWND dialog);
void ClickManualEntry(int x, int y);
void CommandManualEntry(WPARAM wParam);

// The scores of the current result, computed on entering the result view.
extern struct ScoreSet gScoreSet;

// ---- completion ------------------------------------------------------------------------
void CompleteItemPages();
// Stores the new result of the context all or nothing; on failure writes the recovery
// file. 1 stored, 0 not (the context's storeFailed and recoveryPath say what was kept).
int StoreNewResult();

// ---- drawing ---------------------------------------------------------------------------
// Draws one item block (stem, number, text, answer row) at y; returns y + 140. `item`
// 590 is the example of the instruction pages.
int DrawItemBlock(HDC dc, int y, int item, int drawTexts, int grey);
// Draws the labels and (with drawBoxes) the boxes of one item's answer row at y and
// records the item's hit rectangles.
void DrawAnswerRow(HDC dc, int y, int item, int drawBoxes, int grey);
// The example's answer row of instruction page 1.
void DrawExampleRow(HDC dc, int y);

// ---- pages -----------------------------------------------------------------------------
// Copies an 800 × 600 page from `memory` to the window at (0, 0), with the session
// palette selected and realised in palette mode.
void CopyPageToWindow(HDC window, HDC memory);
// The session palette while palette mode is on, else null (which a ScopedSelectPalette
// leaves alone).
HPALETTE SessionPalette();
// A device context on the session dialog for drawing straight onto it, with the session
// palette in palette mode; released (palette restored) at the end of the scope.
struct SessionWindowDC {
    HDC dc;
    HPALETTE previous;
    SessionWindowDC();
    ~SessionWindowDC();
    SessionWindowDC(const SessionWindowDC&) = delete;
    SessionWindowDC& operator=(const SessionWindowDC&) = delete;
};
