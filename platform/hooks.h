// Hooks of the one thread. A keyboard hook sees every key on our windows before anything
// else does; a message-filter hook sees every message of a dialog's modal loop before the
// dialog does. A hook that returns non-zero swallows the key or message.
#pragma once

#include "platform/export.h"
#include "platform/types.h"

struct Hook;
typedef Hook* HHOOK;
typedef LRESULT (*HOOKPROC)(int code, WPARAM wParam, LPARAM lParam);

// Kinds of hook.
constexpr int WH_MSGFILTER = 2; // code MSGF_*; lParam: MSG*
constexpr int WH_KEYBOARD = 1;  // code HC_ACTION; wParam: virtual key; lParam: key flags

// Keyboard hook codes and the flags of its lParam.
constexpr int HC_ACTION = 0;
constexpr LPARAM KF_ALTDOWN_BIT = 0x20000000;     // Alt held
constexpr LPARAM KF_REPEAT_BIT = 0x40000000;      // the key was already down
constexpr LPARAM KF_UP_BIT = (LPARAM)0x80000000u; // the key is being released

// Message-filter codes.
constexpr int MSGF_DIALOGBOX = 0; // the message comes from a dialog's modal loop

// Installs a hook at the head of its chain. Only the current thread exists, so
// `threadId` may be 0 or GetCurrentThreadId(). Null for an unknown kind or no procedure.
PLATFORM_API HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE instance, DWORD threadId);
PLATFORM_API BOOL UnhookWindowsHookEx(HHOOK hook);
// Passes the call on to the hook after `hook` in its chain; 0 at the end of the chain.
PLATFORM_API LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);
// Offers a message to the message-filter hooks with this code; TRUE when one swallowed it.
PLATFORM_API BOOL CallMsgFilter(MSG* msg, int code);
// Unlike Win32, the process id: the layer runs on one thread, which it stands for.
PLATFORM_API DWORD GetCurrentThreadId();
