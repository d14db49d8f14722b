/*
 * Keeps a fixed table of temporary files so that a signal ending the program also deletes them. A
 * slot's path is filled in before its state becomes 2, and the handler unlinks only slots in that
 * state, so it does not use a half-copied path.
 */
#include "temporaries.hpp"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <initializer_list>

namespace replay {

namespace {

constexpr int kSlots = 8;
// 0 free, 1 being written, 2 listed.
std::atomic<int> slotState[kSlots];
char slotPath[kSlots][PATH_MAX];

extern "C" void RemoveAndReraise(int sig) {
    for (int i = 0; i < kSlots; ++i)
        if (slotState[i].load() == 2) unlink(slotPath[i]);
    // The signal stays blocked while its handler runs, so the raised one arrives on return and
    // ends the process by the default action.
    signal(sig, SIG_DFL);
    raise(sig);
}

}  // namespace

int ListTemporary(const char* path) {
    // PATH_MAX counts the terminating null. A full table also gives -1, which UnlistTemporary
    // ignores.
    if (std::strlen(path) >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i) {
        int expected = 0;
        if (!slotState[i].compare_exchange_strong(expected, 1)) continue;
        std::strcpy(slotPath[i], path);
        slotState[i].store(2);
        return i;
    }
    return -1;
}

void UnlistTemporary(int slot) {
    if (slot >= 0) slotState[slot].store(0);
}

void RemoveTemporariesOnSignals() {
    for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        struct sigaction a;
        std::memset(&a, 0, sizeof a);
        a.sa_handler = RemoveAndReraise;
        sigemptyset(&a.sa_mask);
        // A signal the shell ignores (a background job's SIGINT) stays ignored.
        struct sigaction old;
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &a, nullptr);
    }
}

}  // namespace replay
