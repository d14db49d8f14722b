// Replays N accepted updates for instruction counting under callgrind.
//
//   tolvane-bench-driver N     prime the estimator, then N accepted updates
//   tolvane-bench-driver --count
//                              print the number of accepted samples in the stream
//
// Priming feeds 300 samples and calibrates from the records, so the difference
// of two runs is exactly the cost of the extra updates. Exits 1 if the updates
// allocated.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "stream.h"
#include "tolvane/tolvane.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s N | --count\n", argv[0]);
        return 2;
    }
    std::string source;
    std::vector<Sample> stream;
    for (const Sample& s : DefaultStream(&source))
        if (s.gap > 0) stream.push_back(s);
    if (std::strcmp(argv[1], "--count") == 0) {
        std::printf("%zu\n", stream.size());
        return 0;
    }
    char* end = nullptr;
    const long n = std::strtol(argv[1], &end, 10);
    if (*end != '\0' || n < 0 || stream.size() < 2) {
        std::fprintf(stderr, "%s: bad count or empty stream\n", argv[0]);
        return 2;
    }

    size_t next = 0;
    auto feed = [&](long count) {
        for (long i = 0; i < count; ++i) {
            const Sample& s = stream[next];
            Update_f(s.acc, s.gyr, s.mag, s.gap);
            next = next + 1 == stream.size() ? 0 : next + 1;
        }
    };
    feed(TOLVANE_HISTORY_SIZE + 50);
    SetIdentityAccordingToRecords();
    feed(50);

    const int32_t before = statesNum;
    const State* const first = state;
    const long allocations = AllocationCount();
    feed(n);
    const long made = AllocationCount() - allocations;
    // Every update must have been accepted: the ring advanced n times.
    const long advanced =
        (state - first + n / TOLVANE_HISTORY_SIZE * TOLVANE_HISTORY_SIZE + TOLVANE_HISTORY_SIZE) %
        TOLVANE_HISTORY_SIZE;
    if (before != TOLVANE_HISTORY_SIZE || advanced != n % TOLVANE_HISTORY_SIZE) {
        std::fprintf(stderr, "%s: not every update was accepted\n", argv[0]);
        return 1;
    }
    const State s = GetLastState();
    std::printf("%ld updates from %s, last q = (%.9f, %.9f, %.9f, %.9f), allocations %ld\n", n,
                source.c_str(), s.q.x, s.q.y, s.q.z, s.q.w, made);
    return made == 0 ? 0 : 1;
}
