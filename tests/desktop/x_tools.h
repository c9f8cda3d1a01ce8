// The X tools the desktop tests ask and drive the window manager with (xprop, wmctrl,
// xdotool, xwininfo), run as other processes with an argument list and no shell.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

// Runs a tool to its end with `input` on its standard input; returns its exit status
// (-1 when it did not end normally) and what it printed in `out` (may be null).
int RunTool(const std::vector<std::string>& argv, std::string* out = nullptr,
            const std::string& input = "");
// Starts a tool in directory `dir` (null: the current one) and returns its process id at
// once (-1 when it could not be started).
pid_t StartTool(const std::vector<std::string>& argv, const char* dir = nullptr);
// True when the process `pid` started by StartTool has ended (it is reaped then); its
// exit status goes into `status` when given.
bool ToolEnded(pid_t pid, int* status = nullptr);
// Asks `probe` every 20 ms until it holds or `timeoutMs` has passed. True when it held.
bool PollUntil(const std::function<bool()>& probe, int timeoutMs);
// A property of X window `window` as xprop prints it ("" when it is not set).
std::string XProperty(unsigned long window, const char* name);
// True when the command ran under a window manager (with-display without --no-wm).
bool UnderWindowManager();
