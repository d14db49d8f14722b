// Runs the test streams and prints, per stream, the hash of everything read
// back and the hash of the final state:
//   tolvane_estimator_probe plain K        stream K alone, in this fresh process
//   tolvane_estimator_probe interleaved N  streams 0..N-1 on N estimators, call by call
//   tolvane_estimator_probe threads N      streams 0..N-1 on N estimators, one thread each
//   tolvane_estimator_probe names estimator|harness   the globals each list covers
// check_estimators.sh compares the outputs.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bindings/estimator/saved_state.h"
#include "bindings/estimator/tests/streams.h"
#include "tolvane/estimator.hpp"

namespace {

void PrintStream(int k, const std::string& outputs, const std::string& state) {
    std::printf("stream %d %016llx %016llx\n", k, static_cast<unsigned long long>(HashBytes(outputs)),
                static_cast<unsigned long long>(HashBytes(state)));
}

void RunPlain(int k) {
    PlainLibrary lib;
    std::string outputs;
    for (int i = 0; i < kStreamSteps; ++i) outputs += StreamStep(lib, k, i);
    PrintStream(k, outputs, StreamState(lib));
}

void RunInterleaved(int n) {
    std::vector<tolvane::Estimator> estimators(n);
    std::vector<std::string> outputs(n);
    for (int i = 0; i < kStreamSteps; ++i)
        for (int k = 0; k < n; ++k) outputs[k] += StreamStep(estimators[k], k, i);
    for (int k = 0; k < n; ++k) PrintStream(k, outputs[k], StreamState(estimators[k]));
}

void RunThreads(int n) {
    std::vector<tolvane::Estimator> estimators(n);
    std::vector<std::string> outputs(n);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int k = 0; k < n; ++k) {
        threads.emplace_back([&, k] {
            // Start together, so that the threads' calls interleave.
            ++ready;
            while (ready.load() < n) std::this_thread::yield();
            for (int i = 0; i < kStreamSteps; ++i) outputs[k] += StreamStep(estimators[k], k, i);
        });
    }
    for (std::thread& t : threads) t.join();
    for (int k = 0; k < n; ++k) PrintStream(k, outputs[k], StreamState(estimators[k]));
}

void PrintNames(const char* list) {
    if (std::strcmp(list, "estimator") == 0) {
        for (int i = 0; i < kSavedGlobalCount; ++i) std::printf("%s\n", kSavedGlobalNames[i]);
    } else {
        for (const NamedBytes& field : LibraryStateFields(LoadTimeLibraryState()))
            std::printf("%s\n", field.name);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3) {
        const int n = std::atoi(argv[2]);
        if (std::strcmp(argv[1], "plain") == 0) return RunPlain(n), 0;
        if (std::strcmp(argv[1], "interleaved") == 0) return RunInterleaved(n), 0;
        if (std::strcmp(argv[1], "threads") == 0) return RunThreads(n), 0;
        if (std::strcmp(argv[1], "names") == 0) return PrintNames(argv[2]), 0;
    }
    std::fprintf(stderr, "usage: %s plain K | interleaved N | threads N | names estimator|harness\n",
                 argv[0]);
    return 2;
}
