// The lock of one estimator object.
//
// On Linux it is priority-inheriting, so that a low-priority thread inside a
// call cannot hold up a high-priority one waiting for the same object behind
// threads of middle priority. It is built directly on the kernel's
// priority-inheriting futexes: the word holds the owner's thread id, or 0
// when free; taking and releasing a free lock is one compare-and-swap each,
// and only a lock that is held goes to the kernel, which queues the waiters by
// priority and lends the owner the highest one. (A pthread mutex with
// PTHREAD_PRIO_INHERIT does the same with about 120 more instructions per
// call.)
//
// On Android the lock is a pthread mutex, priority-inheriting only in a build
// for API level 28 or later: pthread_mutexattr_setprotocol arrives there,
// above the library's minimum of 21, so the shipped library's lock is a plain
// mutex.
#ifndef TOLVANE_BINDINGS_ESTIMATOR_OBJECT_LOCK_H
#define TOLVANE_BINDINGS_ESTIMATOR_OBJECT_LOCK_H

#include <stdint.h>

#if defined(__linux__) && !defined(__ANDROID__)

#include <errno.h>
#include <linux/futex.h>
#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>

struct ObjectLock {
    std::atomic<uint32_t> word;
};

// This thread's id, asked of the kernel once per thread.
extern thread_local uint32_t objectLockThreadId __attribute__((tls_model("initial-exec")));
inline uint32_t ThisThreadId() {
    if (objectLockThreadId == 0) objectLockThreadId = static_cast<uint32_t>(syscall(SYS_gettid));
    return objectLockThreadId;
}

inline void InitObjectLock(ObjectLock* lock) { lock->word.store(0, std::memory_order_relaxed); }

inline void LockObjectLock(ObjectLock* lock) {
    const uint32_t self = ThisThreadId();
    uint32_t expected = 0;
    if (lock->word.compare_exchange_strong(expected, self, std::memory_order_acquire)) return;
    for (;;) {
        if (syscall(SYS_futex, &lock->word, FUTEX_LOCK_PI_PRIVATE, 0, nullptr, nullptr, 0) == 0) {
            // The kernel handed the lock over; this load pairs with the
            // release in UnlockObjectLock for the memory model (and for
            // ThreadSanitizer, which does not see the kernel's hand-over).
            (void)lock->word.load(std::memory_order_acquire);
            return;
        }
        if (errno == EINTR || errno == EAGAIN) continue;
        // No priority-inheriting futexes (a kernel built without them, an
        // emulator): wait by yielding.
        for (;;) {
            expected = 0;
            if (lock->word.compare_exchange_weak(expected, self, std::memory_order_acquire)) return;
            sched_yield();
        }
    }
}

inline void UnlockObjectLock(ObjectLock* lock) {
    uint32_t expected = ThisThreadId();
    if (lock->word.compare_exchange_strong(expected, 0, std::memory_order_release)) return;
    // Waiters are queued in the kernel: it hands the lock to the first. The
    // release (which changes no bit) is what the new owner's acquire pairs with.
    lock->word.fetch_or(0, std::memory_order_release);
    syscall(SYS_futex, &lock->word, FUTEX_UNLOCK_PI_PRIVATE, 0, nullptr, nullptr, 0);
}

// After fork() the child's one thread has an id of its own.
inline void ForgetThreadIdAfterFork() { objectLockThreadId = 0; }

#else

#include <pthread.h>

struct ObjectLock {
    pthread_mutex_t mutex;
};

inline void InitObjectLock(ObjectLock* lock) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
#if defined(__ANDROID_API__) && __ANDROID_API__ >= 28
    pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
#endif
    pthread_mutex_init(&lock->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}
inline void LockObjectLock(ObjectLock* lock) { pthread_mutex_lock(&lock->mutex); }
inline void UnlockObjectLock(ObjectLock* lock) { pthread_mutex_unlock(&lock->mutex); }
inline void ForgetThreadIdAfterFork() {}

#endif

#endif
