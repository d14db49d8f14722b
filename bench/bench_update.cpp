// Google Benchmark timings of the per-sample entry points: accepted and
// refused updates, the two calibrations and the record getters, and updates
// through estimator objects (one object, and two taking turns). Every loop
// also counts heap allocations; any allocation fails the run (exit status 1).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "floor.h"
#include "stream.h"
#include "tolvane/estimator.hpp"
#include "tolvane/tolvane.hpp"

namespace {

std::vector<Sample> stream;  // accepted samples only (gap > 0)
size_t next = 0;
std::vector<FloorInputs> floorInputs;  // one per sample of the stream
bool allocationFailure = false;

void Feed(size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const Sample& s = stream[next];
        Update_f(s.acc, s.gyr, s.mag, s.gap);
        next = next + 1 == stream.size() ? 0 : next + 1;
    }
}

// Fills the history ring and calibrates, so every loop starts from an
// estimator in its steady state.
void Prime() {
    Feed(TOLVANE_HISTORY_SIZE + 50);
    SetIdentityAccordingToRecords();
    Feed(50);
}

// Runs body once per iteration and reports the allocations it made.
template <typename Body>
void Measure(benchmark::State& st, Body body) {
    Prime();
    const long before = AllocationCount();
    for (auto _ : st) body();
    const long made = AllocationCount() - before;
    st.counters["allocs"] = benchmark::Counter(static_cast<double>(made), benchmark::Counter::kAvgIterations);
    if (made != 0) {
        allocationFailure = true;
        st.SkipWithError("heap allocation inside the measured loop");
    }
}

void BM_Update_f_accepted(benchmark::State& st) {
    Measure(st, [] {
        const Sample& s = stream[next];
        benchmark::DoNotOptimize(Update_f(s.acc, s.gyr, s.mag, s.gap));
        next = next + 1 == stream.size() ? 0 : next + 1;
    });
}

void BM_TV_Update_f_accepted(benchmark::State& st) {
    Measure(st, [] {
        const Sample& s = stream[next];
        benchmark::DoNotOptimize(TV_Update_f(s.acc, s.gyr, s.mag, s.gap));
        next = next + 1 == stream.size() ? 0 : next + 1;
    });
}

// The floor of an accepted update (floor.h), to compare with the two above.
void BM_UpdateFloor(benchmark::State& st) {
    Measure(st, [] {
        benchmark::DoNotOptimize(RunFloor(floorInputs[next]));
        next = next + 1 == stream.size() ? 0 : next + 1;
    });
}

void BM_Update_f_refused(benchmark::State& st) {
    Measure(st, [] {
        const Sample& s = stream[next];
        benchmark::DoNotOptimize(Update_f(s.acc, s.gyr, s.mag, 0));
    });
}

void BM_SetIdentity(benchmark::State& st) {
    Measure(st, [] {
        SetIdentity();
        benchmark::ClobberMemory();
    });
}

void BM_SetIdentityAccordingToRecords(benchmark::State& st) {
    Measure(st, [] {
        SetIdentityAccordingToRecords();
        benchmark::ClobberMemory();
    });
}

void BM_GetLastState(benchmark::State& st) {
    Measure(st, [] { benchmark::DoNotOptimize(GetLastState()); });
}

void BM_GetLastState_f(benchmark::State& st) {
    Measure(st, [] { benchmark::DoNotOptimize(GetLastState_f()); });
}

void BM_TV_GetLastState_f(benchmark::State& st) {
    Measure(st, [] { benchmark::DoNotOptimize(TV_GetLastState_f()); });
}

// The plain call under the lock of an estimator that is active already: what
// a host with one estimator pays over BM_Update_f_accepted.
void BM_Estimator_Update_f_one_object(benchmark::State& st) {
    tolvane::Estimator e;
    e.Call(Prime);
    Measure(st, [&e] {
        const Sample& s = stream[next];
        benchmark::DoNotOptimize(e.Update_f(s.acc, s.gyr, s.mag, s.gap));
        next = next + 1 == stream.size() ? 0 : next + 1;
    });
}

// Two estimators taking turns: every call saves one state and restores the
// other before it updates.
void BM_Estimator_Update_f_two_taking_turns(benchmark::State& st) {
    tolvane::Estimator a, b;
    a.Call(Prime);
    b.Call(Prime);
    bool first = true;
    Measure(st, [&] {
        const Sample& s = stream[next];
        benchmark::DoNotOptimize((first ? a : b).Update_f(s.acc, s.gyr, s.mag, s.gap));
        first = !first;
        next = next + 1 == stream.size() ? 0 : next + 1;
    });
}

// One switch alone: save the live state, restore another.
void BM_Estimator_switch(benchmark::State& st) {
    TVE_Estimator* a = TVE_Create();
    TVE_Estimator* b = TVE_Create();
    TVE_Lock();
    bool first = true;
    Measure(st, [&] {
        TVE_Activate(first ? a : b);
        first = !first;
        benchmark::ClobberMemory();
    });
    TVE_Unlock();
    TVE_Destroy(a);
    TVE_Destroy(b);
}

}  // namespace

BENCHMARK(BM_Update_f_accepted);
BENCHMARK(BM_TV_Update_f_accepted);
BENCHMARK(BM_UpdateFloor);
BENCHMARK(BM_Update_f_refused);
BENCHMARK(BM_SetIdentity);
BENCHMARK(BM_SetIdentityAccordingToRecords);
BENCHMARK(BM_GetLastState);
BENCHMARK(BM_GetLastState_f);
BENCHMARK(BM_TV_GetLastState_f);
BENCHMARK(BM_Estimator_Update_f_one_object);
BENCHMARK(BM_Estimator_Update_f_two_taking_turns);
BENCHMARK(BM_Estimator_switch);

int main(int argc, char** argv) {
    std::string source;
    for (const Sample& s : DefaultStream(&source))
        if (s.gap > 0) stream.push_back(s);
    if (stream.size() < 2) {
        std::fprintf(stderr, "no accepted samples in %s\n", source.c_str());
        return 2;
    }
    floorInputs = CaptureFloorInputs(stream);
    benchmark::AddCustomContext("stream", source);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (allocationFailure) {
        std::fprintf(stderr, "allocation check FAILED: a measured call allocated\n");
        return 1;
    }
    std::printf("allocation check: no heap allocation in any measured call\n");
    return 0;
}
