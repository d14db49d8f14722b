// Google Benchmark timings of the per-sample entry points: accepted and
// refused updates, the two calibrations and the record getters, and updates
// through estimator objects (one object, two taking turns, one per thread). Every loop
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

// Fills an object's ring and calibrates it, as Prime does for the plain entries.
void PrimeObject(tolvane::Estimator& e, size_t& i) {
    for (int k = 0; k < TOLVANE_HISTORY_SIZE + 50; ++k) {
        const Sample& s = stream[i];
        e.Update_f(s.acc, s.gyr, s.mag, s.gap);
        i = i + 1 == stream.size() ? 0 : i + 1;
    }
    e.SetIdentityAccordingToRecords();
}

// One object: the object's lock and handle check over BM_Update_f_accepted.
void BM_Estimator_Update_f_one_object(benchmark::State& st) {
    tolvane::Estimator e;
    PrimeObject(e, next);
    Measure(st, [&e] {
        const Sample& s = stream[next];
        benchmark::DoNotOptimize(e.Update_f(s.acc, s.gyr, s.mag, s.gap));
        next = next + 1 == stream.size() ? 0 : next + 1;
    });
}

// Two objects taking turns: each has its own state, nothing is switched.
void BM_Estimator_Update_f_two_taking_turns(benchmark::State& st) {
    tolvane::Estimator a, b;
    PrimeObject(a, next);
    PrimeObject(b, next);
    bool first = true;
    Measure(st, [&] {
        const Sample& s = stream[next];
        benchmark::DoNotOptimize((first ? a : b).Update_f(s.acc, s.gyr, s.mag, s.gap));
        first = !first;
        next = next + 1 == stream.size() ? 0 : next + 1;
    });
}

// Each thread updates an object of its own: compare the updates per second
// of 4 threads with those of 1 (wall-clock time).
void BM_Estimator_Update_f_object_per_thread(benchmark::State& st) {
    tolvane::Estimator e;
    size_t i = static_cast<size_t>(st.thread_index()) * 997 % stream.size();
    PrimeObject(e, i);
    for (auto _ : st) {
        const Sample& s = stream[i];
        benchmark::DoNotOptimize(e.Update_f(s.acc, s.gyr, s.mag, s.gap));
        i = i + 1 == stream.size() ? 0 : i + 1;
    }
    st.SetItemsProcessed(st.iterations());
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
BENCHMARK(BM_Estimator_Update_f_object_per_thread)->Threads(1)->Threads(4)->UseRealTime();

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
