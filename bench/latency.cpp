// A 1 kHz paced loop on one estimator object beside a thread that updates
// another object as fast as it can, as a robot's control loop runs beside a
// replay or a second IMU. Each period the loop sleeps until its deadline,
// makes one update, and records how late the update finished (finish time
// minus deadline) and how long the call took. Prints the percentiles.
//
//   tolvane-latency [N]        N paced updates (default 1,000,000: about 17 min)
//
// A measurement, not a test: it depends on the machine and its load. With
// permission (root, or CAP_SYS_NICE) the paced thread runs under SCHED_FIFO,
// as a real-time host's would; the output says which.
#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "stream.h"
#include "tolvane/estimator.hpp"

namespace {

constexpr int64_t kPeriodNs = 1000000;

int64_t Ns(const timespec& t) { return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec; }

int64_t Now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return Ns(t);
}

void PrintPercentiles(const char* what, std::vector<int64_t> ns) {
    std::sort(ns.begin(), ns.end());
    const auto at = [&ns](double q) {
        return ns[std::min(ns.size() - 1, static_cast<size_t>(q * ns.size()))];
    };
    std::printf("%-22s p50 %8.1f us  p99 %8.1f us  p99.9 %8.1f us  max %8.1f us\n", what, at(0.5) / 1e3,
                at(0.99) / 1e3, at(0.999) / 1e3, ns.back() / 1e3);
}

}  // namespace

int main(int argc, char** argv) {
    const long n = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 1000000;
    std::string source;
    std::vector<Sample> stream;
    for (const Sample& s : DefaultStream(&source))
        if (s.gap > 0) stream.push_back(s);
    if (n <= 0 || stream.empty()) {
        std::fprintf(stderr, "usage: %s [N]  (N > 0; needs a stream with accepted samples)\n", argv[0]);
        return 2;
    }

    tolvane::Estimator paced, busy;
    std::atomic<bool> stop{false};
    std::atomic<long> busyUpdates{0};
    std::thread worker([&] {
        size_t i = stream.size() / 2;
        while (!stop.load(std::memory_order_relaxed)) {
            const Sample& s = stream[i];
            busy.Update_f(s.acc, s.gyr, s.mag, s.gap);
            i = i + 1 == stream.size() ? 0 : i + 1;
            busyUpdates.fetch_add(1, std::memory_order_relaxed);
        }
    });

    const sched_param fifo = {sched_get_priority_max(SCHED_FIFO) / 2};
    const bool realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &fifo) == 0;

    std::vector<int64_t> late(n), took(n);
    int64_t deadline = Now() + kPeriodNs;
    for (long k = 0; k < n; ++k) {
        const timespec wake = {static_cast<time_t>(deadline / 1000000000),
                               static_cast<long>(deadline % 1000000000)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &wake, nullptr) != 0) {
        }
        const int64_t start = Now();
        const Sample& s = stream[k % stream.size()];
        paced.Update_f(s.acc, s.gyr, s.mag, s.gap);
        const int64_t end = Now();
        late[k] = end - deadline;
        took[k] = end - start;
        deadline += kPeriodNs;
    }
    stop = true;
    worker.join();

    const long overOneMs =
        static_cast<long>(std::count_if(late.begin(), late.end(), [](int64_t t) { return t > kPeriodNs; }));
    std::printf("%ld paced updates at 1 kHz (%s), %ld updates meanwhile on the busy object, stream %s\n", n,
                realTime ? "SCHED_FIFO" : "normal scheduling", busyUpdates.load(), source.c_str());
    PrintPercentiles("finished after deadline", late);
    PrintPercentiles("call took", took);
    std::printf("finished over 1 ms late: %ld of %ld\n", overOneMs, n);
    return 0;
}
