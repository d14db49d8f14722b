// The table of live estimator objects: slots, their locks, the free list, and
// what keeps the locks usable across fork().
#include "bindings/estimator/object_table.h"

#include <stdlib.h>

std::atomic<ObjectSlot*> objectChunks[kChunkCount] = {};
#if defined(__linux__) && !defined(__ANDROID__)
thread_local uint32_t objectLockThreadId = 0;
#endif

namespace {

constexpr uint32_t kNoSlot = UINT32_MAX;

// Guards the free list and the making of slots; never taken on the call path
// and never while holding a slot's lock.
pthread_mutex_t tableLock = PTHREAD_MUTEX_INITIALIZER;
uint32_t slotsMade = 0;
uint32_t firstFree = kNoSlot;
pthread_once_t forkHandlersOnce = PTHREAD_ONCE_INIT;

ObjectSlot* SlotAt(uint32_t index) {
    return &objectChunks[index / kChunkSlots].load(std::memory_order_acquire)[index % kChunkSlots];
}

// fork() copies only the calling thread. Before it, every lock is taken, so
// that no object is halfway through a call in the copy; afterwards the parent
// releases them, and the child, whose one thread is not their owner (a
// priority-inheriting lock knows its owner by thread id), makes them afresh.
void BeforeFork() {
    pthread_mutex_lock(&tableLock);
    for (uint32_t i = 0; i < slotsMade; ++i) LockObjectLock(&SlotAt(i)->lock);
}
void AfterForkInParent() {
    for (uint32_t i = slotsMade; i-- > 0;) UnlockObjectLock(&SlotAt(i)->lock);
    pthread_mutex_unlock(&tableLock);
}
void AfterForkInChild() {
    ForgetThreadIdAfterFork();
    for (uint32_t i = 0; i < slotsMade; ++i) InitObjectLock(&SlotAt(i)->lock);
    pthread_mutex_init(&tableLock, nullptr);
}
// Registered with the first object, not at load time.
void RegisterForkHandlers() { pthread_atfork(BeforeFork, AfterForkInParent, AfterForkInChild); }

// A free slot's index, with the table lock held; kNoSlot when none is left.
uint32_t TakeSlot() {
    if (firstFree != kNoSlot) {
        const uint32_t index = firstFree;
        firstFree = SlotAt(index)->nextFree;
        return index;
    }
    if (slotsMade == kChunkSlots * kChunkCount) return kNoSlot;
    const uint32_t chunk = slotsMade / kChunkSlots;
    if (slotsMade % kChunkSlots == 0) {
        ObjectSlot* const slots = static_cast<ObjectSlot*>(calloc(kChunkSlots, sizeof(ObjectSlot)));
        if (slots == nullptr) return kNoSlot;
        for (uint32_t i = 0; i < kChunkSlots; ++i) {
            InitObjectLock(&slots[i].lock);
            slots[i].generation = 1;
        }
        objectChunks[chunk].store(slots, std::memory_order_release);
    }
    return slotsMade++;
}

uint32_t NextGeneration(uint32_t generation) {
    const uint32_t next = (generation + 1) & kGenerationMask;
    return next == 0 ? 1 : next;
}

}  // namespace

TVE_Estimator* AddObject(EstimatorState* state) {
    pthread_once(&forkHandlersOnce, RegisterForkHandlers);
    pthread_mutex_lock(&tableLock);
    const uint32_t index = TakeSlot();
    pthread_mutex_unlock(&tableLock);
    if (index == kNoSlot) return nullptr;

    ObjectSlot* const slot = SlotAt(index);
    LockObjectLock(&slot->lock);
    slot->state = state;
    const uintptr_t generation = slot->generation;
    UnlockObjectLock(&slot->lock);
    return reinterpret_cast<TVE_Estimator*>(generation << kIndexBits | index);
}

EstimatorState* RemoveObject(const TVE_Estimator* e) {
    ObjectSlot* const slot = LockObject(e);
    if (slot == nullptr) return nullptr;
    EstimatorState* const state = slot->state;
    slot->state = nullptr;
    slot->generation = NextGeneration(slot->generation);
    UnlockObject(slot);

    const uint32_t index = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e) & kIndexMask);
    pthread_mutex_lock(&tableLock);
    slot->nextFree = firstFree;
    firstFree = index;
    pthread_mutex_unlock(&tableLock);
    return state;
}
