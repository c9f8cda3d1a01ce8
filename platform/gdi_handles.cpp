// Handles of drawing objects, device contexts and windows. A handle names a slot of one table
// and the generation the slot had when the handle was made; releasing a record moves its
// slot to the next generation before the slot is used again. A handle is never the
// address of its record, so a stale handle (a second DeleteObject, a SelectObject after
// the delete, a DeleteDC after DeleteDC) is refused without touching freed memory, and a
// reused slot never lets an old handle name a new object.
#include "platform/gdi_records.h"

#include <vector>

namespace
{

struct HandleSlot {
    void* record; // null while the slot is free
    uint32_t generation;
    int kind;
};

struct HandleTable {
    std::vector<HandleSlot> slots;
    std::vector<uint32_t> free;
};
HandleTable gHandles;

// Slot numbers start at 1 so that no handle is null.
constexpr int kSlotBits = 32;

uintptr_t Pack(uint32_t slot, uint32_t generation)
{
    return ((uintptr_t)generation << kSlotBits) | (uintptr_t)(slot + 1);
}

// The slot a handle names when its generation is the slot's current one, or null.
HandleSlot* SlotOf(uintptr_t handle)
{
    uint32_t slot = (uint32_t)(handle & 0xFFFFFFFFu);
    uint32_t generation = (uint32_t)(handle >> kSlotBits);
    if (slot == 0 || slot > gHandles.slots.size()) {
        return nullptr;
    }
    HandleSlot& s = gHandles.slots[slot - 1];
    if (s.record == nullptr || s.generation != generation) {
        return nullptr;
    }
    return &s;
}

} // namespace

static_assert(sizeof(uintptr_t) >= 8, "handles carry a 32-bit slot and a 32-bit generation");

uintptr_t NewGdiHandle(int kind, void* record)
{
    uint32_t slot;
    if (!gHandles.free.empty()) {
        slot = gHandles.free.back();
        gHandles.free.pop_back();
    } else {
        slot = (uint32_t)gHandles.slots.size();
        gHandles.slots.push_back(HandleSlot{nullptr, 1, 0});
    }
    HandleSlot& s = gHandles.slots[slot];
    s.record = record;
    s.kind = kind;
    return Pack(slot, s.generation);
}

void* GdiHandleRecord(uintptr_t handle, int kind)
{
    HandleSlot* s = SlotOf(handle);
    return s != nullptr && s->kind == kind ? s->record : nullptr;
}

void ReleaseGdiHandle(uintptr_t handle)
{
    HandleSlot* s = SlotOf(handle);
    if (s == nullptr) {
        return;
    }
    s->record = nullptr;
    s->kind = 0;
    s->generation += 1;
    // A slot whose generations are used up is retired rather than reused.
    if (s->generation != 0) {
        gHandles.free.push_back((uint32_t)(s - gHandles.slots.data()));
    }
}
