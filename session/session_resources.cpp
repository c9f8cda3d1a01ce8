// Compiles the session dialog's template into the module. The module's build lists only
// the login dialog's template file; once it lists this one too, this file goes.
#include "resources/dialogs_module_session.cpp"
