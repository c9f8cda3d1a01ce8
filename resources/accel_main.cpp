// The program's accelerator table as a constant table. Every entry is a virtual key;
// the command ids are what the screens treat as synonyms of their buttons.
#include "resources/accel_main.h"

#include "platform/accel.h"
#include "platform/keys.h"

static const BYTE kAlt = FVIRTKEY | FALT;

static const ACCEL kMainAccelerators[] = {
    {kAlt, '1', kCmdAlt1},
    {kAlt, '2', kCmdAlt2},
    {kAlt, '3', kCmdAlt3},
    {kAlt, '4', kCmdAlt4},
    {kAlt, '5', kCmdAlt5},
    {kAlt, 'A', kCmdQuit},
    {kAlt, 'B', kCmdContinueAltB},
    {kAlt, 'D', kCmdAltD},
    {kAlt, 'E', kCmdExport},
    {kAlt, 'F', kCmdContinueAltF},
    {kAlt, 'I', kCmdAltI},
    {kAlt, 'K', kCmdAltK},
    {kAlt, 'L', kCmdDelete},
    {kAlt, 'N', kCmdNewTest},
    {kAlt, 'O', kCmdAltO},
    {kAlt, 'R', kCmdAltR},
    {kAlt, 'S', kCmdRefillOrBackup},
    {kAlt, 'T', kCmdPreviousTests},
    {kAlt, 'U', kCmdAltU},
    {kAlt, 'V', kCmdShowResult},
    {FVIRTKEY, VK_ESCAPE, kCmdEscape},
    {kAlt, VK_TAB, kCmdAltTab},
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
