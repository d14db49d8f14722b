/*
 * Checks the library's exported globals from the fuzz harness and aborts the process when a rule
 * is broken. CheckInvariants works out from the number of accepted samples where the ring must
 * stand, then examines the filled records. RequireUnchanged compares an earlier snapshot with the
 * present state. CheckLoadTimeState must run before the first update, because it expects the
 * globals as they were loaded.
 */
#include "fuzz/invariants.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "fuzz/exact_compare.h"

namespace {

constexpr int kHistory = TOLVANE_HISTORY_SIZE;

int RecordIndex(const State* p, const char* what) {
    const uintptr_t base = reinterpret_cast<uintptr_t>(States);
    const uintptr_t at = reinterpret_cast<uintptr_t>(p);
    // The lower bound is tested first so that the unsigned subtraction cannot wrap; the remainder
    // rejects a pointer into the middle of a record.
    Require(at >= base && at - base < sizeof States && (at - base) % sizeof(State) == 0, what);
    return static_cast<int>((at - base) / sizeof(State));
}

}  // namespace

void Fail(const char* what) {
    std::fprintf(stderr, "tolvane_fuzz: invariant broken: %s\n", what);
    std::abort();
}

void RequireUnchanged(const LibraryState& before, const char* what) {
    const char* changed = FirstDifference(before, CaptureLibraryState());
    if (changed == nullptr) return;
    std::fprintf(stderr, "tolvane_fuzz: %s changed\n", changed);
    Fail(what);
}

void CheckInvariants(int64_t accepted) {
    const int newest = RecordIndex(state, "state points outside States");
    const int second = RecordIndex(last, "last points outside States");
    // Adding kHistory - 1 steps back one slot without going negative: newest 0 gives 199.
    Require(second == (newest + kHistory - 1) % kHistory, "last is not the record before state");
    Require(statesNum >= 0 && statesNum <= kHistory, "statesNum outside 0..200");
    Require(statesNum == (accepted < kHistory ? accepted : kHistory),
            "statesNum differs from accepted samples");
    // No samples give slot 199, the first gives slot 0, and the 201st wraps to slot 0 again.
    Require(newest == static_cast<int>((accepted + kHistory - 1) % kHistory), "state is not the k-th record");
    // WindowUpdate drops the counter to n on reaching 100n, so a window of 5 peaks at 499 and one
    // of 10 at 999.
    Require(accfilter.count >= 0 && accfilter.count <= 499, "accfilter.count outside 0..499");
    Require(magfilter.count >= 0 && magfilter.count <= 999, "magfilter.count outside 0..999");
    // The first record goes into slot 0, so the filled slots are 0..statesNum-1 even before the
    // ring is full.
    for (int i = 0; i < statesNum; ++i) {
        const State& s = States[i];
        Require(Finite(s.q), "record q not finite");
        Require(Finite(s.qSmoothed), "record qSmoothed not finite");
        Require(std::isfinite(s.variance), "record variance not finite");
        Require(s.variance >= 0.0, "record variance negative");
        const double length = std::sqrt(s.q.x * s.q.x + s.q.y * s.q.y + s.q.z * s.q.z + s.q.w * s.q.w);
        Require(std::fabs(length - 1.0) <= 1e-9, "record q not of unit length");
    }
}

#if defined(__aarch64__)
#define BUILD_ABI "arm64-v8a"
#elif defined(__x86_64__)
#define BUILD_ABI "x86_64"
#elif defined(__arm__)
#define BUILD_ABI "armeabi-v7a"
#elif defined(__i386__)
#define BUILD_ABI "x86"
#else
#define BUILD_ABI "unknown"
#endif

void CheckLoadTimeState() {
    const LibraryState loaded = CaptureLibraryState();
    ::Tolvane();
    {
        // The keyword class is needed because a function has the same name; the block ends the
        // object's life before the state is compared.
        class Tolvane diagnostics;
        const char* sentence = diagnostics.getPlatformABI();
        Require(sentence != nullptr &&
                    std::strcmp(sentence, "This native library is compiled with ABI: " BUILD_ABI ".") == 0,
                "getPlatformABI does not name this build's ABI");
    }
    RequireUnchanged(loaded, "the diagnostics changed the library state");
    RequireUnchanged(LoadTimeLibraryState(),
                     "the globals as loaded differ from the harness's load-time values");
}
