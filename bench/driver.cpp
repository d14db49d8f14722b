// Replays N accepted updates for instruction counting under callgrind.
//
//   tolvane-bench-driver N [MODE]
//                              prime the estimator, then N accepted updates;
//                              MODE plain (the default: the plain entries),
//                              object (one estimator object),
//                              two-objects (two objects taking turns) or
//                              tracking (one object with the tracking preset)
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
#include "tolvane/tolvane_estimator.h"

namespace {

std::vector<Sample> stream;
size_t next = 0;

// Calls update(i, sample) for the next count samples of the stream.
template <typename Update>
void Feed(long count, Update update) {
    for (long i = 0; i < count; ++i) {
        update(i, stream[next]);
        next = next + 1 == stream.size() ? 0 : next + 1;
    }
}

// The plain entries: every update must have been accepted (the ring advanced
// n times).
bool RunPlain(long n, long* allocations) {
    const auto update = [](long, const Sample& s) { Update_f(s.acc, s.gyr, s.mag, s.gap); };
    Feed(TOLVANE_HISTORY_SIZE + 50, update);
    SetIdentityAccordingToRecords();
    Feed(50, update);
    const int32_t before = statesNum;
    const State* const first = state;
    const long start = AllocationCount();
    Feed(n, update);
    *allocations = AllocationCount() - start;
    const long advanced =
        (state - first + n / TOLVANE_HISTORY_SIZE * TOLVANE_HISTORY_SIZE + TOLVANE_HISTORY_SIZE) %
        TOLVANE_HISTORY_SIZE;
    const State s = GetLastState();
    std::printf("last q = (%.9f, %.9f, %.9f, %.9f)", s.q.x, s.q.y, s.q.z, s.q.w);
    return before == TOLVANE_HISTORY_SIZE && advanced == n % TOLVANE_HISTORY_SIZE;
}

// Objects: each is primed like the plain entries; every one must end with a
// full ring.
bool RunObjects(long n, int objects, bool tracking, long* allocations) {
    std::vector<TVE_Estimator*> e(objects);
    for (TVE_Estimator*& object : e) {
        object = TVE_Create();
        if (tracking) {
            TVE_Settings settings = {};
            settings.size = TVE_SETTINGS_SIZE;
            TVE_TrackingSettings(&settings, 1000.0);  // the stream's gaps are in milliseconds
            TVE_SetSettings(object, &settings);
        }
        const auto update = [object](long, const Sample& s) {
            TVE_Update_f(object, s.acc, s.gyr, s.mag, s.gap);
        };
        Feed(TOLVANE_HISTORY_SIZE + 50, update);
        TVE_SetIdentityAccordingToRecords(object);
        Feed(50, update);
    }
    const long start = AllocationCount();
    Feed(n, [&e, objects](long i, const Sample& s) {
        TVE_Update_f(e[i % objects], s.acc, s.gyr, s.mag, s.gap);
    });
    *allocations = AllocationCount() - start;
    bool full = true;
    for (TVE_Estimator* object : e) full = full && TVE_RecordCount(object) == TOLVANE_HISTORY_SIZE;
    const State s = TVE_GetLastState(e[0]);
    std::printf("last q of the first object = (%.9f, %.9f, %.9f, %.9f)", s.q.x, s.q.y, s.q.z, s.q.w);
    return full;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s N [plain|object|two-objects|tracking] | --count\n", argv[0]);
        return 2;
    }
    std::string source;
    for (const Sample& s : DefaultStream(&source))
        if (s.gap > 0) stream.push_back(s);
    if (std::strcmp(argv[1], "--count") == 0) {
        std::printf("%zu\n", stream.size());
        return 0;
    }
    char* end = nullptr;
    const long n = std::strtol(argv[1], &end, 10);
    const std::string mode = argc == 3 ? argv[2] : "plain";
    if (*end != '\0' || n < 0 || stream.size() < 2 ||
        (mode != "plain" && mode != "object" && mode != "two-objects" && mode != "tracking")) {
        std::fprintf(stderr, "%s: bad count or mode, or empty stream\n", argv[0]);
        return 2;
    }

    long made = 0;
    const bool accepted = mode == "plain"
                              ? RunPlain(n, &made)
                              : RunObjects(n, mode == "two-objects" ? 2 : 1, mode == "tracking", &made);
    std::printf(", %ld updates (%s) from %s, allocations %ld\n", n, mode.c_str(), source.c_str(), made);
    if (!accepted) {
        std::fprintf(stderr, "%s: not every update was accepted\n", argv[0]);
        return 1;
    }
    return made == 0 ? 0 : 1;
}
