// Dialog templates of the module and the ids of their controls. Template positions are
// dialog units and only give each control a first place; the procedures place the
// controls in pixels.
#pragma once

#include "platform/types.h"

struct DLGTEMPLATE;

// The login dialog and its controls.
constexpr UINT kDialogLogin = 196;
constexpr int kLoginHeading = 1046;
constexpr int kLoginUserLabel = 1047;
constexpr int kLoginUser = 1043;
constexpr int kLoginPasswordLabel = 1048;
constexpr int kLoginPassword = 1045;
constexpr int kLoginNewLabel = 1076;
constexpr int kLoginNew = 1074;
constexpr int kLoginConfirmLabel = 1077;
constexpr int kLoginConfirm = 1075;
constexpr int kLoginOk = 1;
constexpr int kLoginCancel = 2;
constexpr int kLoginChange = 1073;

// The template of the module's dialog `id`; null when the module has none.
const DLGTEMPLATE* FindModuleDialog(UINT id);
