// Playing a person at a modal dialog: steps run one at a time inside the dialog's own
// modal loop (and inside the loop of a dialog a step opens), each as a message posted
// to a hidden window, so that what a step sets going is handled before the next runs.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/types.h"

// One step, given the window `StepPlay::target` names when it runs.
typedef std::function<void(HWND window)> PlayStep;

// Writes a failure of the step player to standard error.
void PrintStepFailure(const std::string& failure);

struct StepPlay {
    // The window the next step is given; null while it is not there yet (the step waits
    // for it, at most 50 turns of the queue).
    std::function<HWND()> target;
    // How often a step message goes to the back of the queue before its step runs: one
    // puts it behind everything the step before posted; more give what those messages
    // post in turn (a key's command, the paint after it) time to run too.
    int settleTurns = 1;
    int guardMilliseconds = 20000; // a dialog still open after this long is ended
    int stuckResult = 77;          // what a dialog that had to be ended returns
    // Told of everything that went wrong: a target that never came, a dialog still open
    // after the last step or after the guard time, steps left unplayed. By default it is
    // written to standard error.
    std::function<void(const std::string& failure)> fail = PrintStepFailure;
    // Runs before each step, after the target's update: for windows that paint apart
    // from the target (a child the target's paint does not reach). May be empty.
    std::function<void()> beforeStep;
};

// Calls `open` (which runs a modal dialog and returns its result) with `steps` played
// inside its loop, and returns that result. The last step must end the dialog; one still
// open after it is ended with `how.stuckResult`. Before each step the target is updated
// (a pending paint is done), so a step reads what a person would see.
int PlaySteps(const std::function<int()>& open, const std::vector<PlayStep>& steps,
              const StepPlay& how);

// Runs the loop of `dialog` from inside a step, as its modal loop would (filter hooks,
// dialog manager, dispatch), until `done` holds and nothing is left to handle, or
// `timeoutMs` has passed; true when `done` held. The player's own step messages wait
// until the pumping is over. For input that arrives from outside the thread.
bool PumpDialogUntil(HWND dialog, const std::function<bool()>& done, int timeoutMs);
