// The background form's own state and the calls between its files.
#pragma once

#include "platform/hooks.h"
#include "platform/types.h"

constexpr int kFieldCount = 7;
constexpr int kFieldName = 0;
constexpr int kFieldId = 1;
constexpr int kFieldSex = 2;
constexpr int kFieldAge = 3;
constexpr int kFieldLeader = 4;
constexpr int kFieldOther = 5;
constexpr int kFieldDate = 6;

// Room for a field's text in UTF-8: 128 characters (the refill) and the NUL.
constexpr int kFieldBytes = 4 * 128 + 1;

// The last-values file, addressed by its name alone.
constexpr const char* kLastValuesFile = "zovez.ini";
constexpr const char* kLastValuesSection = "PD";

struct FormState {
    int exists;   // 1 from OpenBackgroundForm until CloseBackgroundForm
    int painting; // the form-painting flag: off while a session covers the screen
    HWND fields[kFieldCount];
    WNDPROC previousProc[kFieldCount];
    int focusedField;
    HHOOK keyFilter;
};

extern FormState gForm;

// The field's procedure: Tab and Enter move through the fields, and Enter in "Annet"
// also continues.
LRESULT FormFieldProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The keyboard filter of the sex and age fields.
LRESULT FormKeyFilter(int code, WPARAM wParam, LPARAM lParam);
// Continue: the checks, the mode choice and the hand-off to the module.
void DoContinueForm();
// Runs the mode-choice dialog. 1 on-screen testing, 2 typing in a paper form, 0
// cancelled.
int DoChooseMode();
