// Playing the test leader through the report selection and the print job: acts run one
// by one from the message queue, and only one act is ever queued, so that the job's
// abort procedure (which lets the thread's messages through while pages print) never
// runs an act before its time. A database made by the real tolvane-admin holds the
// person; the printouts are real PDF files.
#pragma once

#include <gtest/gtest.h>

#include "tests/common/module_database.h"

#include <functional>
#include <string>
#include <vector>

#include "database/records.h"
#include "platform/types.h"

// One act, given the active window of its moment. An act that opens a modal dialog
// (a click that opens the report selection) sets `opensDialog`: the next act then runs
// inside that dialog's loop.
struct PrintAct {
    bool opensDialog;
    std::function<void(HWND active)> run;
};

// Calls `open` (which runs a modal dialog) with `acts` played inside its loops and
// returns its result. A dialog still open after the last act is ended with 77.
int PlayActs(const std::function<int()>& open, const std::vector<PrintAct>& acts);

// A click on button or check box `id` of `dialog`.
void ClickControl(HWND dialog, int id);
std::string WindowText(HWND window);

class PrintJobTest : public testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // Stores a completed result of the fixture's person with `answers` (91 characters)
    // and the test date 02.03.2001; returns the new ID.
    int StoreCompleted(const char* answers);
    // Reads, scores and hands person `id`'s result to the reports, as the result view
    // does when it opens.
    void UseResult(int id);
    // The stored report selection; empty when there is none.
    std::string StoredSelection();
    // Texts of the message boxes shown since the last call.
    std::vector<std::string> TakeBoxes();
    // A new PDF path in the test's directory.
    std::string PdfPath(const char* name);

    std::string dir_;
    PersonRecord person_ = {};
    HWND owner_ = nullptr;
    size_t boxesSeen_ = 0;

  private:
    ModuleDatabase db_;
};

// Runs tolvane-admin with `args`; returns its exit code, its output in `out` and `err`.
int RunAdmin(const std::vector<std::string>& args, const std::string& input, std::string* out,
             std::string* err);
