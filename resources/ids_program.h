// Ids of the TOLVANE program: the main window's controls, the commands its screens
// handle, its strings, bitmaps, dialogs and accelerator table. The module has ids of its
// own (ids_module.h); the same number may mean different things in the two.
#pragma once

#include "platform/types.h"

// ---- Controls of the main window -------------------------------------------------------

// The five command buttons shared by every screen; the index in the state record is the
// id minus kButtonFirst. A button's role depends on the screen that shows it, so 92
// carries two names.
constexpr int kButtonFirst = 90;
constexpr int kButtonCount = 5;
constexpr int kButtonQuit = 90;          // start screen: quit; form and list: cancel, back
constexpr int kButtonMain = 91;          // the default push button: new test, continue, show
constexpr int kButtonPreviousTests = 92; // start screen
constexpr int kButtonExport = 92;        // previous-tests list
constexpr int kButtonDelete = 93;        // previous-tests list
constexpr int kButtonBackup = 94;        // previous-tests list

// The report-view list of the previous-tests screen.
constexpr int kIdPreviousTestsList = 1000;

// The mode-choice dialog of the background form and its controls.
constexpr UINT kDialogModeChoice = 203;
constexpr int kModeGroup = 1001;
constexpr int kModeTesting = 1004;
constexpr int kModeScoring = 1005;
constexpr int kModeOk = 1;
constexpr int kModeCancel = 2;

// The export dialog and its controls; the combo box lies outside the resized dialog.
constexpr UINT kDialogFirstStart = 230; // ours: setting up an empty data directory
constexpr int kFirstStartText = 1101;
constexpr int kFirstStartUserLabel = 1102;
constexpr int kFirstStartUser = 1103;
constexpr int kFirstStartPasswordLabel = 1104;
constexpr int kFirstStartPassword = 1105;
constexpr int kFirstStartRepeatLabel = 1106;
constexpr int kFirstStartRepeat = 1107;
constexpr int kFirstStartOk = 1;
constexpr int kFirstStartCancel = 2;

constexpr UINT kDialogExport = 217;
constexpr int kExportText = 1009;
constexpr int kExportList = 1017;
constexpr int kExportCombo = 1018;
constexpr int kExportOk = 1;
constexpr int kExportCancel = 2;

// ---- Commands of the accelerator table ---------------------------------------------------

constexpr UINT kAccelMain = 113;

// Commands the screens handle as synonyms of their buttons.
constexpr int kCmdNewTest = 63;         // Alt+N
constexpr int kCmdPreviousTests = 64;   // Alt+T
constexpr int kCmdContinueAltB = 101;   // Alt+B
constexpr int kCmdQuit = 102;           // Alt+A
constexpr int kCmdEscape = 103;         // Esc
constexpr int kCmdShowResult = 104;     // Alt+V
constexpr int kCmdContinueAltF = 106;   // Alt+F
constexpr int kCmdRefillOrBackup = 107; // Alt+S
constexpr int kCmdDelete = 111;         // Alt+L
constexpr int kCmdExport = 118;         // Alt+E

// Commands of the table that no screen handles.
constexpr int kCmdAltI = 65;
constexpr int kCmdAltR = 66;
constexpr int kCmdAltO = 105;
constexpr int kCmdAltU = 108;
constexpr int kCmdAltTab = 109;
constexpr int kCmdAltK = 110;
constexpr int kCmdAlt1 = 112;
constexpr int kCmdAlt2 = 113;
constexpr int kCmdAlt3 = 114;
constexpr int kCmdAlt4 = 115;
constexpr int kCmdAlt5 = 116;
constexpr int kCmdAltD = 120;

// ---- Strings -----------------------------------------------------------------------------

// Background form: field labels, heading, hint, buttons.
constexpr int kStringLabelName = 17;
constexpr int kStringLabelId = 18;
constexpr int kStringLabelSex = 19;
constexpr int kStringLabelAge = 20;
constexpr int kStringLabelLeader = 21;
constexpr int kStringLabelOther = 22;
constexpr int kStringLabelDate = 24;
constexpr int kStringSexHint = 25;
constexpr int kStringFormHeading = 26;
constexpr int kStringContinue = 95;

// Background form: the checks' messages and the mode choice.
constexpr int kStringIdMissing = 43;
constexpr int kStringNameMissing = 44;
constexpr int kStringSexMissing = 45;
constexpr int kStringAgeMissing = 46;
constexpr int kStringLeaderMissing = 49;
constexpr int kStringDateMissing = 98;
constexpr int kStringDateInvalid = 99;
constexpr int kStringModeDialogTitle = 62; // a format with the caption
constexpr int kStringChooseModeFirst = 63;

// Start screen.
constexpr int kStringNotice = 31;
constexpr int kStringCredit = 201;
constexpr int kStringQuit = 71;
constexpr int kStringNewTest = 72;
constexpr int kStringPreviousTests = 73;

// Previous-tests list: its messages, the sexes it shows and its buttons.
constexpr int kStringChoosePerson = 14;
constexpr int kStringDeleteQuestion = 39; // a format with the person's name
constexpr int kStringDeleted = 40;        // a format with the person's name
constexpr int kStringWoman = 41;
constexpr int kStringMan = 42;
constexpr int kStringDeleteFailed = 64;
constexpr int kStringShowResult = 66;
constexpr int kStringExport = 67;
constexpr int kStringDelete = 68;
constexpr int kStringBackup = 69;
constexpr int kStringCancel = 70;

// Export and backup.
constexpr int kStringBackupDone = 12;
constexpr int kStringExportHelp = 38;
constexpr int kStringExportAnswers = 51;
constexpr int kStringExportRawScores = 52;
constexpr int kStringExportTScores = 53;
constexpr int kStringExportChooseItem = 190;

// Start-up.
constexpr int kStringNoDatabase = 89;
constexpr int kStringScreenTooSmall = 90;

// Ours: the program runs without the test module.
constexpr int kStringNoSessionModule = 2000;
constexpr int kStringNoAccessLog = 2001;
constexpr int kStringDateInFuture = 2002; // a test date after today, refused at the date check

// Ours: the first start in a data directory without a database.
constexpr int kStringFirstStartTitle = 2010;
constexpr int kStringFirstStartText = 2011; // a format with the data directory
constexpr int kStringFirstStartUser = 2012;
constexpr int kStringFirstStartPassword = 2013;
constexpr int kStringFirstStartRepeat = 2014;
constexpr int kStringFirstStartCreate = 2015;
constexpr int kStringFirstStartBadUser = 2016;
constexpr int kStringFirstStartBadPassword = 2017;
constexpr int kStringFirstStartNotSame = 2018;
constexpr int kStringFirstStartFailed = 2019; // a format with tolvane-admin's reason

constexpr int kStringAccessLogNotUpgraded = 2023;

// ---- Bitmaps -----------------------------------------------------------------------------

constexpr UINT kBitmapProgramIcon = 208;
constexpr UINT kBitmapStartPicture = 221;
