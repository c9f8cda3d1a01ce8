// The session entry: the per-call set-up, the admission of each mode, the keyboard
// filter around the dialog, and the undoing of the set-up afterwards.
#include "session/exports.h"

#include <cstdio>
#include <cstring>

#include "database/accesslog.h"
#include "database/errors.h"
#include "instrument/instrument.h"
#include "platform/dialog.h"
#include "platform/gdi.h"
#include "platform/gdi_guard.h"
#include "platform/hooks.h"
#include "platform/resource.h"
#include "platform/seam.h"
#include "platform/services.h"
#include "platform/window.h"
#include "resources/dialogs_module_session.h"
#include "reports/viewer.h"
#include "session/draw_shared.h"
#include "session/module.h"
#include "session/session.h"
#include "support/ostrav_brennik_zadov.h"

SessionContext gSession;

// Messages of the admission.

constexpr int kPaletteDisplay = 8;
constexpr WORD kPaletteVersion = 0x300;
constexpr int kPaletteEntries = 256;
constexpr int kItems = 90;
static const char kViewerClass[] = "DoViewResult";

// Registers the viewer's class once per process; a later call finds it taken.
static void RegisterViewerClass()
{
    static int registered = 0;
    if (registered) {
        return;
    }
    WNDCLASS wc = {};
    wc.lpfnWndProc = ViewResultWndProc;
    wc.hInstance = gModule.instance;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = GetStockObject(WHITE_BRUSH);
    wc.lpszClassName = kViewerClass;
    RegisterClass(&wc);
    registered = 1;
}

// Builds the session palette from the colour table of bitmap 215. Returns the palette
// (the caller deletes it) or null when it cannot be made.
static HPALETTE BuildSessionPalette()
{
    ScopedGdiObject bitmap(LoadBitmap(gModule.instance, kBitmapSessionColours));
    if (bitmap.object == nullptr) {
        return nullptr;
    }
    DIBSECTION dib = {};
    GetObject(bitmap.object, (int)sizeof dib, &dib);
    UINT colours = dib.dsBmih.biClrUsed;
    if (colours == 0 && dib.dsBmih.biBitCount > 0 && dib.dsBmih.biBitCount <= 8) {
        colours = 1u << dib.dsBmih.biBitCount;
    }
    if (colours > (UINT)kPaletteEntries) {
        colours = kPaletteEntries;
    }
    RGBQUAD table[kPaletteEntries] = {};
    {
        ScopedMemoryDC memory(nullptr);
        ScopedSelectObject selected(memory.dc, bitmap.object);
        colours = GetDIBColorTable(memory.dc, 0, colours, table);
    }
    LOGPALETTE palette = {};
    palette.palVersion = kPaletteVersion;
    palette.palNumEntries = kPaletteEntries;
    for (UINT i = 0; i < colours; i++) {
        palette.palPalEntry[i].peRed = table[i].rgbRed;
        palette.palPalEntry[i].peGreen = table[i].rgbGreen;
        palette.palPalEntry[i].peBlue = table[i].rgbBlue;
        palette.palPalEntry[i].peFlags = 0;
    }
    return CreatePalette(&palette);
}

// Sets the context up for a new result whose answers are all unanswered.
static void StartNewResult()
{
    gSession.origin = kOriginNew;
    gSession.result.questionNumber = 0;
    gSession.currentItem = 1;
    gSession.requestedItem = 1;
    NewAnswerString(gSession.result.answers);
}

// The admission of `mode`. 1 admitted (the context names the first state); 0 refused
// after its message.
static int AdmitSession(int mode)
{
    HWND owner = gSession.ownerWindow;
    switch (mode) {
        case kModeOnScreenTest:
        case kModeManualEntry: {
            int found = DoReadPASEC(gSession.personId, 1, &gSession.result);
            if (found == 1) {
                ShowSessionMessage(owner, kStringResultExists, MB_OK);
                return 0;
            }
            if (found == 0) {
                return 0;
            }
            StartNewResult();
            if (mode == kModeOnScreenTest) {
                gSession.state = Instructions;
            } else {
                gSession.state = ManualEntry;
                gSession.entryCursor = 1;
            }
            return 1;
        }
        case kModeReopenItems:
        case kModeReopenGrid:
        case kModeView: {
            if (DoReadPASEC(gSession.personId, 0, &gSession.result) != 1) {
                ShowSessionMessage(owner, kStringResultMissing, MB_OK);
                return 0;
            }
            if (mode == kModeView) {
                if (gSession.result.resultMode != kResultCompleted) {
                    ShowSessionMessage(owner, kStringResultInterrupted, MB_OK);
                }
                gSession.origin = kOriginStored;
                gSession.state = ResultView;
                return 1;
            }
            if (ShowSessionMessage(owner, kStringResultCompleted, MB_OKCANCEL) != IDOK) {
                return 0;
            }
            gSession.origin = kOriginStored;
            gSession.result.questionNumber = 0;
            gSession.currentItem = 1;
            gSession.requestedItem = 1;
            gSession.state = mode == kModeReopenItems ? ItemPages : ManualEntry;
            return 1;
        }
        default:
            // The program passes no other mode; it is refused without a message.
            return 0;
    }
}

// Steps 1 to 10 of a call: fills the context. 1 to run the dialog, 0 to return 0.
static int SetUpSession(HWND owner, int mode, int personId, const PersonRecord* person, SQLHENV env,
                        SQLHDBC dbc)
{
    QueryPerformanceFrequency(&gSession.counterFrequency);
    gSession.ownerWindow = owner;
    // One brush for the process: the window classes keep it after the call, so a brush
    // of an earlier call must never be deleted under them.
    if (gSession.greyBrush == nullptr) {
        gSession.greyBrush = CreateSolidBrush(kColourGrey);
    }
    if (owner != nullptr) {
        SetClassLongPtr(owner, GCLP_HBRBACKGROUND, (LONG_PTR)gSession.greyBrush);
    }
    gSession.screenWidth = GetSystemMetrics(SM_CXSCREEN);
    gSession.screenHeight = GetSystemMetrics(SM_CYSCREEN);
    std::memcpy(gSession.exampleAnswers, "999", sizeof gSession.exampleAnswers);
    if (person != nullptr) {
        gSession.person = *person;
    }
    gSession.paletteMode = CDoCheckResolution(owner) == kPaletteDisplay;
    gSession.palette = BuildSessionPalette();
    if (gSession.palette == nullptr) {
        return 0;
    }
    gSession.personId = personId;
    gSession.env = env;
    gSession.dbc = dbc;
    DoStoreDBHandles(env, dbc);
    gModule.filterSuspended = kFilterNotSuspended;
    gSession.storeFailed = 0;
    gSession.recoveryPath[0] = '\0';
    gSession.itemCount = kItems;
    // The person the program shows is the person of the session; only a call without
    // that person's record reads it.
    const bool handedOver = person != nullptr && person->ID == personId;
    if (personId != 0 && !handedOver && !DoReadPD(personId, &gSession.person)) {
        return 0;
    }
    return AdmitSession(mode);
}

int DoZorb_q(HWND owner, HINSTANCE, int mode, int personId, const PersonRecord* person, SQLHENV env,
             SQLHDBC dbc, AccessLogContext* log)
{
    if (!DoSetUpModule()) {
        return 0;
    }
    DoUseAccessLogContext(log);
    RegisterViewerClass();
    gSession.dialogWindow = nullptr;
    gSession.viewer = nullptr;
    int result = 0;
    if (SetUpSession(owner, mode, personId, person, env, dbc)) {
        // Viewing a stored result is one action, logged as the view itself.
        if (mode != kModeView) {
            char detail[16];
            snprintf(detail, sizeof detail, "mode %d", mode);
            DoWriteAccessLog(kLogSessionStart, personId != 0 ? personId : kLogNoPerson, detail);
        }
        gSession.filterHook = SetWindowsHookEx(WH_MSGFILTER, SessionKeyFilter, gModule.instance,
                                               GetCurrentThreadId());
        INT_PTR ended = DialogBoxIndirectParam(gModule.instance, FindSessionDialog(), owner,
                                               SessionDialogProc, 0);
        result = ended == 1 ? 1 : 0;
        UnhookWindowsHookEx(gSession.filterHook);
        gSession.filterHook = nullptr;
    }
    if (gSession.palette != nullptr) {
        DeleteObject(gSession.palette);
        gSession.palette = nullptr;
    }
    SetScreenSaverRunning(0);
    DoSetDBErrorOwner(nullptr);
    gSession.dialogWindow = nullptr;
    gSession.viewer = nullptr;
    return result;
}
