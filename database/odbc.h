// The ODBC headers, included so that they live beside the platform layer's types. The
// driver manager's headers bring Windows-like names of their own (HWND, WORD, DWORD,
// BYTE, HINSTANCE, BOOL) that clash with the layer's; they are renamed while the ODBC
// headers are read. Include this instead of <sql.h> and <sqlext.h>.
#pragma once

#include "platform/types.h"

#define HWND      OdbcHWND
#define HINSTANCE OdbcHINSTANCE
#define WORD      OdbcWORD
#define DWORD     OdbcDWORD
#define BYTE      OdbcBYTE
#include <sql.h>
#include <sqlext.h>
#undef HWND
#undef HINSTANCE
#undef WORD
#undef DWORD
#undef BYTE
#undef BOOL
