// The module's resource source as the report pages see it.
#include "platform/resource.h"
#include "reports/report_draw.h"
#include "resources/resources.h"

// Binds ResString and ResBitmap to ResModule in the form a ResourceSource takes; ReportInstance
// registers that source on first use and returns the same handle on later calls.
static const char* ReportString(UINT id)
{
    return ResString(ResModule, (int)id);
}

static int ReportBitmap(UINT id, const BYTE** png, size_t* size)
{
    return ResBitmap(ResModule, (int)id, png, size) ? 1 : 0;
}

HINSTANCE ReportInstance()
{
    static HINSTANCE instance = nullptr;
    if (instance == nullptr) {
        const ResourceSource source = {ReportString, ReportBitmap, nullptr, nullptr};
        instance = RegisterResourceSource(&source);
    }
    return instance;
}
