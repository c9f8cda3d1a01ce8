// The module-wide record, the load-time set-up and the module's resource source.
#include "session/module.h"

#include "database/connection.h"
#include "database/errors.h"
#include "platform/gdi.h"
#include "platform/resource.h"
#include "platform/seam.h"
#include "resources/dialogs_module.h"
#include "resources/metrics.h"
#include "resources/resources.h"

ModuleState gModule;

static const char kControlFontFace[] = "MS Sans Serif";
constexpr int kControlFontHeight = 16;
// Room for the longest module message and its NUL.
constexpr int kMessageBytes = 1024;

static const char* ModuleString(UINT id)
{
    return ResString(ResModule, (int)id);
}

static int ModuleBitmap(UINT id, const BYTE** png, size_t* size)
{
    return ResBitmap(ResModule, (int)id, png, size) ? 1 : 0;
}

// The module's dialogs are found by id only.
static const DLGTEMPLATE* ModuleDialogTemplate(UINT id, const char*)
{
    return id != 0 ? FindModuleDialog(id) : nullptr;
}

int DoSetUpModule()
{
    if (gModule.setUp) {
        return 1;
    }
    const ResourceSource source = {ModuleString, ModuleBitmap, ModuleDialogTemplate, nullptr};
    gModule.instance = RegisterResourceSource(&source);
    if (gModule.instance == nullptr) {
        return 0;
    }
    // Face and height only; every other attribute is the default.
    gModule.controlFont = CreateFont(
        kControlFontHeight, 0, 0, 0, FW_DONTCARE, 0, 0, 0, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
        CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, kControlFontFace);
    DoSetDBErrorVariant(kDBErrorModule);
    DoSetDBErrorOwner(nullptr);
    gModule.setUp = 1;
    return 1;
}

void DoStoreDBHandles(SQLHENV env, SQLHDBC dbc)
{
    gModule.env = env;
    gModule.dbc = dbc;
    DoSetDBHandles(env, dbc);
}

int DoShowModuleMessage(HWND owner, UINT id, UINT type)
{
    char text[kMessageBytes];
    LoadString(gModule.instance, id, text, (int)sizeof text);
    return MessageBox(owner, text, kCaption, type);
}
