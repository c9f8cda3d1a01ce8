// The workstation's data directory: where the menu's launcher starts TOLVANE and where
// setup makes the database. The launcher (dist/tolvane) follows the same rule.
#pragma once

#include <string>

// The system-wide setting that may name the data directory for every user.
constexpr const char* kSystemConfigFile = "/etc/tolvane/tolvane.conf";

// Sets `*dir` to the data directory as an absolute path: `given` when not null (made
// absolute against the current directory); else `data-dir` of the system-wide setting
// (a leading "~/" is the user's home); else $XDG_DATA_HOME/TOLVANE, or
// ~/.local/share/TOLVANE when that is not set. The environment variable
// TOLVANE_SYSTEM_CONFIG names another system-wide setting file (for tests and staged
// installs). 1 set; 0 after AdminFail (unreadable or malformed setting, no home).
int AdminDataDirectory(const char* given, std::string* dir);
