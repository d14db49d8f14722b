// The table of live estimator objects. A handle names a slot and the
// generation of the object in it; a slot's lock and generation live in memory
// that is never freed, so a destroyed, copied or made-up handle is looked up
// and refused without touching freed memory. Each slot's lock serialises the
// calls on its object; no lock is shared by two objects on the call path.
#ifndef TOLVANE_BINDINGS_ESTIMATOR_OBJECT_TABLE_H
#define TOLVANE_BINDINGS_ESTIMATOR_OBJECT_TABLE_H

#include <pthread.h>
#include <stdint.h>

#include <atomic>

#include "bindings/estimator/object_lock.h"
#include "fusion/storage.h"
#include "tolvane/tolvane_estimator.h"

struct ObjectSlot {
    ObjectLock lock;
    // Both under lock: the object's state (nullptr while the slot is free) and
    // the generation the handle of that object carries.
    EstimatorState* state;
    uint32_t generation;
    uint32_t nextFree;  // under the table's own lock
};

// The slots come in chunks, made when needed and never freed; a chunk's
// pointer is published once (release) and read without a lock (acquire).
constexpr uint32_t kChunkSlots = 64;
constexpr uint32_t kChunkCount = 1024;  // room for 65,536 objects
extern std::atomic<ObjectSlot*> objectChunks[kChunkCount];

// A handle is the slot's index in its low half and the generation in its high
// half; generation 0 is never issued, so no handle is 0.
constexpr unsigned kIndexBits = sizeof(uintptr_t) * 4;
constexpr uintptr_t kIndexMask = (uintptr_t{1} << kIndexBits) - 1;
constexpr uintptr_t kGenerationMask = ~uintptr_t{0} >> kIndexBits;
static_assert(kChunkSlots * kChunkCount - 1 <= kIndexMask, "every slot index fits a handle");

// Locks the object e names and returns its slot, or nullptr (nothing locked)
// when e is not the handle of a live object.
inline ObjectSlot* LockObject(const TVE_Estimator* e) {
    const uintptr_t handle = reinterpret_cast<uintptr_t>(e);
    const uintptr_t index = handle & kIndexMask;
    const uintptr_t generation = handle >> kIndexBits;
    if (generation == 0 || index / kChunkSlots >= kChunkCount) return nullptr;
    ObjectSlot* const chunk = objectChunks[index / kChunkSlots].load(std::memory_order_acquire);
    if (chunk == nullptr) return nullptr;
    ObjectSlot* const slot = &chunk[index % kChunkSlots];
    LockObjectLock(&slot->lock);
    if (slot->state == nullptr || slot->generation != generation) {
        UnlockObjectLock(&slot->lock);
        return nullptr;
    }
    return slot;
}

inline void UnlockObject(ObjectSlot* slot) { UnlockObjectLock(&slot->lock); }

// Puts state in a free slot and returns its handle; nullptr when the table is
// full or out of memory (state is then the caller's to free).
TVE_Estimator* AddObject(EstimatorState* state);
// Takes the live object e names out of the table and returns its state for
// the caller to free; nullptr when e is not live. A call on e that holds the
// slot's lock finishes first; any later call is refused.
EstimatorState* RemoveObject(const TVE_Estimator* e);

#endif
