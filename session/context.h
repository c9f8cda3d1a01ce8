// The session context: the one record of the running questionnaire session that every
// state of the session dialog shares, with the states, modes and command ids they use.
// One record per process; its fields keep their values from one call to the next.
#pragma once

#include <cstdint>

#include "database/odbc.h"
#include "database/records.h"
#include "platform/hooks.h"
#include "platform/services.h"
#include "platform/types.h"

// The mode argument of DoZorb_q.
enum SessionMode {
    kModeOnScreenTest = 1,
    kModeManualEntry = 2,
    kModeReopenItems = 3,
    kModeReopenGrid = 4,
    kModeView = 5,
};

// The state of the session dialog; every message is routed by it.
enum SessionState {
    Instructions = 1,
    ItemPages = 2,
    ResultView = 3,
    Finished = 4,
    ManualEntry = 5,
};

// Where a result came from: only new results (0 or 1) are ever stored.
constexpr int kOriginNew = 0;
constexpr int kOriginStored = 2;
constexpr int kResultCompleted = 9;

// Instruction page 4 marks the way back from item 1; entering the instructions turns
// it into page 2.
constexpr int kPageReturnFromItems = 4;

// Hit rectangles: one array per answer 0 to 4, indexed by item number (slot 1 also
// serves the example item).
constexpr int kAnswerCount = 5;
constexpr int kHitSlots = 96;

struct SessionContext {
    HWND ownerWindow;
    HWND dialogWindow;
    SQLHENV env;
    SQLHDBC dbc;
    int32_t personId; // 0 until a new result is stored
    PersonRecord person;
    ResultRecord result; // answers, question number and result mode live here
    int32_t origin;
    int32_t state; // a SessionState
    int32_t instructionPage;
    int32_t currentItem;
    int32_t requestedItem;
    int32_t itemCount;
    char exampleAnswers[4]; // index 1 is the example's answer, '9' while untried
    int32_t entryCursor;
    bool paletteMode;
    HPALETTE palette;
    LONGLONG counterFrequency;
    HHOOK filterHook;
    int32_t screenWidth;
    int32_t screenHeight;
    HBRUSH greyBrush;
    RECT hit[kAnswerCount][kHitSlots];
    HWND viewer;             // the result viewer, once the result view was entered
    int32_t storeFailed;     // 1 when the new result could not be stored
    char recoveryPath[4096]; // the recovery file written instead, or empty
};

extern SessionContext gSession;

// Control and command ids of the session dialog.
constexpr int kIdBack = 1021;
constexpr int kIdContinue = 1022;
constexpr int kIdHelp = 1031;
constexpr int kIdHiddenContinue = 1068;
constexpr int kIdReportCombo = 1036;
constexpr int kIdControl1030 = 1030;
constexpr int kIdControl1033 = 1033;
constexpr int kIdControl1037 = 1037;
constexpr int kIdControl1070 = 1070;
constexpr int kIdViewer = 1;
constexpr int kCmdOk = 1;
constexpr int kCmdCancel = 2;
constexpr int kCmdAnswer0 = 217;
constexpr int kCmdAnswer1 = 221;
constexpr int kCmdAnswer2 = 222;
constexpr int kCmdAnswer3 = 108;
constexpr int kCmdAnswer4 = 110;
constexpr int kCmdCursorDown = 1071;
constexpr int kCmdCursorUp = 1072;
constexpr int kCmdUnanswered = 1084;

// The answer (0 to 4) that command `id` marks, or -1 for any other command.
int AnswerOfCommand(WPARAM id);
