// Runs the test streams and prints, per stream, the hash of everything read
// back (check_estimators.sh compares the outputs):
//   tolvane_estimator_probe plain K          stream K alone on the plain entries, in this fresh process
//   tolvane_estimator_probe interleaved N    stream 0 on the plain entries and streams 1..N-1 on
//                                            objects, call by call, in one thread
//   tolvane_estimator_probe threads N T      stream 0 on the plain entries in this thread, streams
//                                            1..N-1 on objects spread over T more threads
//   tolvane_estimator_probe fork             forks again and again while another thread updates an
//                                            object; fails if a child hangs or computes wrongly
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bindings/estimator/tests/streams.h"
#include "tolvane/estimator.hpp"

namespace {

void PrintStream(int k, const std::string& outputs) {
    std::printf("stream %d %016llx\n", k, static_cast<unsigned long long>(StreamHash(outputs)));
}

void RunPlain(int k) {
    PlainLibrary lib;
    PrintStream(k, RunStream(lib, k));
}

void RunInterleaved(int n) {
    PlainLibrary plain;
    std::vector<tolvane::Estimator> estimators(n);
    std::vector<std::string> outputs(n);
    for (int i = 0; i < kStreamSteps; ++i) {
        outputs[0] += StreamStep(plain, 0, i);
        for (int k = 1; k < n; ++k) outputs[k] += StreamStep(estimators[k], k, i);
    }
    outputs[0] += StreamView(plain);
    for (int k = 1; k < n; ++k) outputs[k] += StreamView(estimators[k]);
    for (int k = 0; k < n; ++k) PrintStream(k, outputs[k]);
}

void RunThreads(int n, int threadCount) {
    std::vector<tolvane::Estimator> estimators(n);
    std::vector<std::string> outputs(n);
    std::atomic<int> ready{0};
    auto startTogether = [&] {
        ++ready;
        while (ready.load() <= threadCount) std::this_thread::yield();
    };
    std::vector<std::thread> threads;
    for (int j = 0; j < threadCount; ++j) {
        threads.emplace_back([&, j] {
            startTogether();
            // This thread's streams, a step of each in turn.
            for (int i = 0; i < kStreamSteps; ++i)
                for (int k = 1 + j; k < n; k += threadCount) outputs[k] += StreamStep(estimators[k], k, i);
            for (int k = 1 + j; k < n; k += threadCount) outputs[k] += StreamView(estimators[k]);
        });
    }
    PlainLibrary plain;
    startTogether();
    outputs[0] = RunStream(plain, 0);
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < n; ++k) PrintStream(k, outputs[k]);
}

// Waits up to ten seconds for the child; a hung child is killed.
bool ChildSucceeded(pid_t child) {
    for (int waited = 0; waited < 10000; ++waited) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child) return WIFEXITED(status) && WEXITSTATUS(status) == 0;
        const timespec millisecond = {0, 1000000};
        nanosleep(&millisecond, nullptr);
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    std::fprintf(stderr, "a child of fork() hung\n");
    return false;
}

int RunForks() {
    const uint64_t expected = [] {
        tolvane::Estimator e;
        return StreamHash(RunStream(e, 2));
    }();
    tolvane::Estimator busy;
    std::atomic<bool> stop{false};
    std::atomic<long> updates{0};
    std::thread worker([&] {
        const vecf acc = {0.1f, -9.8f, 0.2f}, gyr = {0.5f, 0.1f, 0.0f}, mag = {0.04f, -0.86f, 0.5f};
        while (!stop.load()) {
            busy.Update_f(acc, gyr, mag, 10);
            ++updates;
        }
    });
    while (updates.load() < 100) std::this_thread::yield();
    int failures = 0;
    for (int i = 0; i < 100 && failures == 0; ++i) {
        const pid_t child = fork();
        if (child == 0) {
            // The object the other thread was updating, and a new one.
            busy.Update_f({0.1f, -9.8f, 0.2f}, {0.5f, 0.1f, 0.0f}, {0.04f, -0.86f, 0.5f}, 10);
            tolvane::Estimator fresh;
            const bool right = busy.RecordCount() > 0 && StreamHash(RunStream(fresh, 2)) == expected;
            _exit(right ? 0 : 3);
        }
        if (child < 0 || !ChildSucceeded(child)) ++failures;
    }
    stop = true;
    worker.join();
    std::printf("fork: %s\n", failures == 0 ? "100 children ran" : "FAILED");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "plain") == 0) return RunPlain(std::atoi(argv[2])), 0;
    if (argc == 3 && std::strcmp(argv[1], "interleaved") == 0) return RunInterleaved(std::atoi(argv[2])), 0;
    if (argc == 4 && std::strcmp(argv[1], "threads") == 0)
        return RunThreads(std::atoi(argv[2]), std::atoi(argv[3])), 0;
    if (argc == 2 && std::strcmp(argv[1], "fork") == 0) return RunForks();
    std::fprintf(stderr, "usage: %s plain K | interleaved N | threads N T | fork\n", argv[0]);
    return 2;
}
