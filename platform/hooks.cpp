// Hook chains of the one thread: the newest hook is called first and passes calls on with
// CallNextHookEx. A hook removed while a call runs is skipped from then on.
#include "platform/hooks.h"

#include "platform/window_internal.h"

#include <algorithm>
#include <unistd.h>
#include <vector>

struct Hook {
    int kind;
    HOOKPROC proc;
};

namespace
{

std::vector<Hook*> gHooks; // newest first

LRESULT CallHook(Hook* hook, int code, WPARAM wParam, LPARAM lParam)
{
    bool saved = EnterProgramCode();
    LRESULT r = hook->proc(code, wParam, lParam);
    LeaveProgramCode(saved);
    return r;
}

// Calls the first hook of `kind` at or after position `from`; 0 when there is none.
LRESULT CallFrom(size_t from, int kind, int code, WPARAM wParam, LPARAM lParam)
{
    for (size_t i = from; i < gHooks.size(); ++i) {
        if (gHooks[i]->kind == kind) {
            return CallHook(gHooks[i], code, wParam, lParam);
        }
    }
    return 0;
}

} // namespace

HHOOK SetWindowsHookEx(int kind, HOOKPROC proc, HINSTANCE, DWORD)
{
    if (proc == nullptr || (kind != WH_KEYBOARD && kind != WH_MSGFILTER)) {
        return nullptr;
    }
    Hook* hook = new Hook{kind, proc};
    gHooks.insert(gHooks.begin(), hook);
    return hook;
}

BOOL UnhookWindowsHookEx(HHOOK hook)
{
    auto it = std::find(gHooks.begin(), gHooks.end(), hook);
    if (it == gHooks.end()) {
        return FALSE;
    }
    gHooks.erase(it);
    // Kept allocated: a call in progress may still pass itself to CallNextHookEx.
    return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam)
{
    auto it = std::find(gHooks.begin(), gHooks.end(), hook);
    if (it == gHooks.end()) {
        return 0;
    }
    return CallFrom((size_t)(it - gHooks.begin()) + 1, hook->kind, code, wParam, lParam);
}

BOOL CallMsgFilter(MSG* msg, int code)
{
    if (msg == nullptr) {
        return FALSE;
    }
    return CallFrom(0, WH_MSGFILTER, code, 0, (LPARAM)msg) != 0 ? TRUE : FALSE;
}

bool CallKeyboardHooks(WPARAM virtualKey, LPARAM flags)
{
    return CallFrom(0, WH_KEYBOARD, HC_ACTION, virtualKey, flags) != 0;
}

DWORD GetCurrentThreadId()
{
    return (DWORD)getpid();
}
