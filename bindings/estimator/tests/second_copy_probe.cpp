// Loads a copy of the core library (under another name, its symbols global)
// before the estimator library, as a plug-in or a C extension can, feeds the
// copy's plain entries, then runs streams 0..N-1 on estimator objects, call
// by call, and prints their hashes as tolvane_estimator_probe does. Linked
// against neither library.
//   tolvane_second_copy_probe CORE_COPY ESTIMATOR_LIBRARY N
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bindings/estimator/tests/streams.h"
#include "tolvane/tolvane_estimator.h"

namespace {

void* library = nullptr;

template <typename F>
F* Entry(const char* name) {
    void* const f = dlsym(library, name);
    if (f == nullptr) {
        std::fprintf(stderr, "no %s: %s\n", name, dlerror());
        std::exit(1);
    }
    return reinterpret_cast<F*>(f);
}

#define TOLVANE_ENTRY(name) Entry<decltype(name)>(#name)

// An object through the entries found at run time.
struct LoadedEstimator {
    TVE_Estimator* e = TOLVANE_ENTRY(TVE_Create)();
    quat Update(vec a, vec g, vec m, int64_t gap) { return TOLVANE_ENTRY(TVE_Update)(e, a, g, m, gap); }
    void SetIdentity() { TOLVANE_ENTRY(TVE_SetIdentity)(e); }
    void SetIdentityAccordingToRecords() { TOLVANE_ENTRY(TVE_SetIdentityAccordingToRecords)(e); }
    void SetAccIdentity(vec v) { TOLVANE_ENTRY(TVE_SetAccIdentity)(e, v); }
    void SetMagIdentity(vec v) { TOLVANE_ENTRY(TVE_SetMagIdentity)(e, v); }
    vec GetAccIdentity() { return TOLVANE_ENTRY(TVE_GetAccIdentity)(e); }
    vec GetMagIdentity() { return TOLVANE_ENTRY(TVE_GetMagIdentity)(e); }
    State GetLastState() { return TOLVANE_ENTRY(TVE_GetLastState)(e); }
    State GetSecondLastState() { return TOLVANE_ENTRY(TVE_GetSecondLastState)(e); }
    Statef GetSecondLastState_f() { return TOLVANE_ENTRY(TVE_GetSecondLastState_f)(e); }
    vec GetAccOld() { return TOLVANE_ENTRY(TVE_GetAccOld)(e); }
    vec GetGyrOld() { return TOLVANE_ENTRY(TVE_GetGyrOld)(e); }
    vec GetMagOld() { return TOLVANE_ENTRY(TVE_GetMagOld)(e); }
    int RecordCount() { return TOLVANE_ENTRY(TVE_RecordCount)(e); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s CORE_COPY ESTIMATOR_LIBRARY N\n", argv[0]);
        return 2;
    }
    void* const core = dlopen(argv[1], RTLD_NOW | RTLD_GLOBAL);
    if (core == nullptr) return std::fprintf(stderr, "%s\n", dlerror()), 1;
    auto* const coreUpdate = reinterpret_cast<decltype(TV_Update_f)*>(dlsym(core, "TV_Update_f"));
    const auto* const coreRecords = static_cast<const int32_t*>(dlsym(core, "statesNum"));
    if (coreUpdate == nullptr || coreRecords == nullptr)
        return std::fprintf(stderr, "core copy incomplete\n"), 1;
    for (int i = 0; i < 7; ++i)
        coreUpdate({0.1f, -9.8f, 0.2f}, {0.5f, 0.1f, 0.0f}, {0.04f, -0.86f, 0.5f}, 10);

    library = dlopen(argv[2], RTLD_NOW);
    if (library == nullptr) return std::fprintf(stderr, "%s\n", dlerror()), 1;
    const int n = std::atoi(argv[3]);
    std::vector<LoadedEstimator> estimators(n);
    std::vector<std::string> outputs(n);
    for (int i = 0; i < kStreamSteps; ++i)
        for (int k = 0; k < n; ++k) outputs[k] += StreamStep(estimators[k], k, i);
    for (int k = 0; k < n; ++k) {
        outputs[k] += StreamView(estimators[k]);
        std::printf("stream %d %016llx\n", k, static_cast<unsigned long long>(StreamHash(outputs[k])));
    }
    if (*coreRecords != 7) return std::fprintf(stderr, "the objects changed the core copy's records\n"), 1;
    return 0;
}
