// The program's accelerator table as a constant table. Every entry is a virtual key;
// the command ids are what the screens treat as synonyms of their buttons.
#include "resources/accel_main.h"

#include "platform/accel.h"
#include "platform/keys.h"

static const BYTE kAlt = FVIRTKEY | FALT;

static const ACCEL kMainAccelerators[] = {
    {kAlt, '1', 112},           {kAlt, '2', 113},    {kAlt, '3', 114}, {kAlt, '4', 115},
    {kAlt, '5', 116},           {kAlt, 'A', 102},    {kAlt, 'B', 101}, {kAlt, 'D', 120},
    {kAlt, 'E', 118},           {kAlt, 'F', 106},    {kAlt, 'I', 65},  {kAlt, 'K', 110},
    {kAlt, 'L', 111},           {kAlt, 'N', 63},     {kAlt, 'O', 105}, {kAlt, 'R', 66},
    {kAlt, 'S', 107},           {kAlt, 'T', 64},     {kAlt, 'U', 108}, {kAlt, 'V', 104},
    {FVIRTKEY, VK_ESCAPE, 103}, {kAlt, VK_TAB, 109},
};

const ACCEL* FindMainAccelerators(UINT id, int* count)
{
    if (id != kAccelMain) {
        if (count != nullptr) {
            *count = 0;
        }
        return nullptr;
    }
    if (count != nullptr) {
        *count = (int)(sizeof kMainAccelerators / sizeof kMainAccelerators[0]);
    }
    return kMainAccelerators;
}
