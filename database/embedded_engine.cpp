// The embedded engine's process-wide settings.
#include "database/embedded_engine.h"

#include <sqlite3.h>

void DoSetUpEmbeddedEngine()
{
    static const bool kSetUp = [] {
        // Each fails harmlessly (SQLITE_MISUSE) once the engine has started.
        static_cast<void>(sqlite3_config(SQLITE_CONFIG_MULTITHREAD));
        static_cast<void>(sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0));
        return true;
    }();
    static_cast<void>(kSetUp);
}
