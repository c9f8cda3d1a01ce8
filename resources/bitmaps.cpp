// Bitmaps by deliverable and id: PNG files drawn by the bitmap generator at build time
// and embedded under the names <deliverable>_<id>.png.
#include "resources/embedded.h"
#include "resources/resources.h"

#include <cstdio>
#include <cstring>

bool ResBitmap(int deliverable, int id, const unsigned char** data, size_t* size)
{
    if (deliverable < 0 || deliverable > 1 || id < 0) {
        return false;
    }
    char name[64];
    snprintf(name, sizeof name, "%s_%d.png", kDeliverableNames[deliverable], id);
    for (size_t i = 0; i < kEmbeddedBitmapsCount; i++) {
        if (strcmp(kEmbeddedBitmaps[i].name, name) == 0) {
            *data = kEmbeddedBitmaps[i].data;
            *size = kEmbeddedBitmaps[i].size;
            return true;
        }
    }
    return false;
}
