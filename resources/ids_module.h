// Ids of the TOLVANE_q_Zadov module: the controls and commands of its dialogs, its
// strings and bitmaps. The program has ids of its own (ids_program.h); the same number
// may mean different things in the two.
#pragma once

#include "platform/types.h"

// ---- Dialogs ------------------------------------------------------------------------------

constexpr UINT kDialogLogin = 196;
constexpr UINT kDialogSession = 197;

// ---- Controls and commands of the login dialog -------------------------------------------

constexpr int kLoginHeading = 1046;
constexpr int kLoginUserLabel = 1047;
constexpr int kLoginUser = 1043;
constexpr int kLoginPasswordLabel = 1048;
constexpr int kLoginPassword = 1045;
constexpr int kLoginNewLabel = 1076;
constexpr int kLoginNew = 1074;
constexpr int kLoginConfirmLabel = 1077;
constexpr int kLoginConfirm = 1075;
constexpr int kLoginOk = 1;
constexpr int kLoginCancel = 2;
constexpr int kLoginChange = 1073;

// ---- Controls and commands of the session dialog -----------------------------------------

constexpr int kIdBack = 1021;
constexpr int kIdContinue = 1022;
constexpr int kIdHelp = 1031; // the item pages' help image sends it
constexpr int kIdHiddenContinue = 1068;
constexpr int kIdReportCombo = 1036;
constexpr int kIdViewer = 1;
// The strip below the result view, which the result view places and keeps hidden.
constexpr int kIdResultFooter = 1033;
// Controls that no state shows. The template we build leaves them out, so giving them a
// font or hiding them changes nothing; the steps keep them so that a template with them
// behaves the same.
constexpr int kIdUnusedFirst = 1030;
constexpr int kIdUnusedSecond = 1037;
constexpr int kIdUnusedHidden = 1070;

constexpr int kCmdOk = 1;
constexpr int kCmdCancel = 2;
// The answer commands 0 to 4 are the ids of the digit boxes' bitmaps.
constexpr int kCmdAnswer0 = 217;
constexpr int kCmdAnswer1 = 221;
constexpr int kCmdAnswer2 = 222;
constexpr int kCmdAnswer3 = 108;
constexpr int kCmdAnswer4 = 110;
constexpr int kCmdCursorDown = 1071;
constexpr int kCmdCursorUp = 1072;
constexpr int kCmdUnanswered = 1084;

// ---- Strings ------------------------------------------------------------------------------

// Item pages: the item texts are strings 1 to 90, the example item's is kStringExampleItem;
// the answer labels 0 to 4 follow kStringFirstAnswerLabel.
constexpr int kStringFirstAnswerLabel = 91;
constexpr int kStringQuestionStem = 96;
constexpr int kStringExampleItem = 590;

// Instruction pages.
constexpr int kStringInstructionTitle = 587;
constexpr int kStringInstructionText = 588;
constexpr int kStringExampleTitle = 589;
constexpr int kStringInstructionFirstEmpty = 596;
constexpr int kStringInstructionSecondEmpty = 599;
constexpr int kStringNextComesItself = 604;
constexpr int kStringBackImageLeads = 605;
constexpr int kStringContinueStarts = 703;
constexpr int kStringTryExample = 894;

// Completion and the finished page.
constexpr int kStringFinishedTitle = 696;
constexpr int kStringFinishedRegistered = 697;
constexpr int kStringFinishedCallLeader = 698;
constexpr int kStringAllAnswered = 699;
constexpr int kStringFinishedThanks = 700;

// Manual entry.
constexpr int kStringEntryRules = 704;
constexpr int kStringEntryTrailer = 705;
constexpr int kStringAllMarked = 877;

// Result view: the button labels and the names of the four reports in the combo box.
constexpr int kStringBackLabel = 840;
constexpr int kStringPrintLabel = 878;
constexpr int kStringReportProfile = 104;
constexpr int kStringReportScales = 738;
constexpr int kStringReportCritical = 733;
constexpr int kStringReportFrequencies = 737;
// The person's fields on paper: the labels and the two values of the sex, and the notice
// of the printed footer.
constexpr UINT kStringMale = 716;
constexpr UINT kStringFemale = 717;
constexpr UINT kStringFooterNotice = 718;
constexpr UINT kStringName = 720;
constexpr UINT kStringSex = 721;
constexpr UINT kStringAge = 722;
constexpr UINT kStringIdNumber = 723;
constexpr UINT kStringTestLeader = 725;
constexpr UINT kStringOther = 726;
constexpr UINT kStringTestDate = 727;

// The headings of the critical items: some items (or none) answered "Veldig mye" (4)
// and "Ganske mye" (3).
constexpr int kStringSomeVeryMuch = 735;
constexpr int kStringNoVeryMuch = 734;
constexpr int kStringSomeQuiteMuch = 732;
constexpr int kStringNoQuiteMuch = 731;

// The module's entry: a call that does not fit the stored result.
constexpr int kStringResultExists = 879;
constexpr int kStringResultCompleted = 880;
constexpr int kStringResultMissing = 881;
constexpr int kStringResultInterrupted = 882;

// Ours: a new result that could not be stored, on the finished page (kept in a recovery
// file or lost) and after the manual entry (a format with the recovery file's path, or
// the text without one).
constexpr int kStringNotStoredKept = 2000;
constexpr int kStringNotStoredLost = 2001;
constexpr int kStringEntryNotStoredKept = 2002;
constexpr int kStringEntryNotStoredLost = 2003;

// Ours: the change over time (report 5).
constexpr int kStringReportChange = 2100;
constexpr int kStringChangeOnScreen = 2101;
constexpr int kStringChangeTypedIn = 2102;
constexpr int kStringChangeDate = 2103;
constexpr int kStringChangeMode = 2104;
constexpr int kStringChangeAge = 2105;
constexpr int kStringChangeFirstToLatest = 2106;
constexpr int kStringChangePreviousToLatest = 2107;
constexpr int kStringChangeNothingEarlier = 2108;
constexpr int kStringChangeNamesDiffer = 2109;
constexpr int kStringChangeMarksLegend = 2110;
constexpr int kStringChangeNoReliabilities = 2111;
constexpr int kStringChangeSomeReliabilities = 2112; // a format: the codes without one
constexpr int kStringChangeWorseMark = 2113;
constexpr int kStringChangeBetterMark = 2114;
constexpr int kStringChangeIdLine = 2115; // a format: the ID number, the sessions
constexpr int kStringChangeViewed = 2116;
constexpr int kStringChangeHeading = 2117;
constexpr int kStringChangeChartHeading = 2118;

// Login dialog.
constexpr int kStringUserEmpty = 884;
constexpr int kStringUserShort = 885;
constexpr int kStringPasswordEmpty = 886;
constexpr int kStringPasswordShort = 887;
constexpr int kStringUserUnknown = 888;
constexpr int kStringPasswordWrong = 889;
constexpr int kStringNewShort = 890;
constexpr int kStringNewConfirmed = 891;
constexpr int kStringConfirmDiffers = 892;

// ---- Bitmaps ------------------------------------------------------------------------------

// Answer boxes of the item pages, plain and grey.
constexpr int kBitmapBoxEmpty = 214;
constexpr int kBitmapBoxTicked = 208;
constexpr int kBitmapBoxGreyEmpty = 240;
constexpr int kBitmapBoxGreyTicked = 241;

// The item pages' navigation images and their pressed forms.
constexpr int kBitmapBack = 211;
constexpr int kBitmapHelp = 213;
constexpr int kBitmapNext = 212;
constexpr int kBitmapBackPressed = 219;
constexpr int kBitmapHelpPressed = 218;
constexpr int kBitmapNextPressed = 220;

// Digit boxes 0 to 4 of the manual entry grid, plain and crossed out.
constexpr int kBitmapDigit0 = 217;
constexpr int kBitmapDigit1 = 221;
constexpr int kBitmapDigit2 = 222;
constexpr int kBitmapDigit3 = 108;
constexpr int kBitmapDigit4 = 110;
constexpr int kBitmapDigitCrossed0 = 223;
constexpr int kBitmapDigitCrossed1 = 225;
constexpr int kBitmapDigitCrossed2 = 224;
constexpr int kBitmapDigitCrossed3 = 109;
constexpr int kBitmapDigitCrossed4 = 111;

constexpr int kBitmapChartMarker = 216;
constexpr int kBitmapSessionColours = 215; // 256 colours; its table is the session palette
constexpr int kBitmapPersonPicture = 244;
constexpr int kBitmapFooterLogo = 245;
