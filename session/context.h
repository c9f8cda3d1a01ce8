// The session context: the one record of the running questionnaire session that every
// state of the session dialog shares, with the states and modes they use.
// One record per process; its fields keep their values from one call to the next.
#pragma once

#include <cstdint>

#include "database/odbc.h"
#include "database/records.h"
#include "platform/hooks.h"
#include "platform/services.h"
#include "platform/types.h"
#include "resources/ids_module.h"
#include "resources/metrics.h"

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
constexpr int kOriginNewOther = 1; // also a new result; no mode of the entry sets it
constexpr int kOriginStored = 2;
// True for the origins of a result that is stored when it is completed.
inline bool IsNewOrigin(int origin)
{
    return origin == kOriginNew || origin == kOriginNewOther;
}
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

// The answer (0 to 4) that command `id` marks, or -1 for any other command.
int AnswerOfCommand(WPARAM id);
