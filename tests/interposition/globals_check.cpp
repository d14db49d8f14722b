// A host that reads and writes the exported globals directly. Built into a
// PIE executable, an executable without PIE (both may hold copy-relocated
// copies of the library's data) and a -fPIC shared library: in every form the
// host and the library must see the same objects.
#include "globals_check.h"

#include <cstdio>
#include <cstring>
#include <tolvane/tolvane.hpp>

namespace {

int failures = 0;

void check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

bool Same(const void* a, const void* b, size_t n) { return std::memcmp(a, b, n) == 0; }

}  // namespace

int check_exported_globals() {
    const vec acc = {0.0, -9.8, 0.0};
    const vec gyr = {0.0, 0.0, 0.0};
    const vec mag = {-0.4472135955, 0.894427191, 0.0};
    for (int i = 0; i < 5; ++i) Update(acc, gyr, mag, 10);

    // Reads: the counters, the ring and the held samples the library wrote.
    check(statesNum == 5, "statesNum counts the records written");
    check(state == &States[4] && last == &States[3], "state and last point into the host's States");
    const State newest = GetLastState();
    check(Same(&newest, &States[4], sizeof newest), "newest record read through States");
    check(Same(&AccOld, &acc, sizeof acc) && Same(&MagOld, &mag, sizeof mag), "held samples");
    check(TimeGapOld == 10 && accfilter.count == 5 && magfilter.count == 5, "gap and filter counters");

    // Writes: the library must act on what the host stored.
    AccIdentity = {0.0, 0.0, 1.0};
    check(GetAccIdentity().z == 1.0, "reference written by the host");
    States[3].q = {0.0, 0.0, 0.6, 0.8};
    const quat refused = Update(acc, gyr, mag, 0);
    check(refused.z == 0.6 && refused.w == 0.8,
          "a refused call returns the host-written second-newest record");
    statesNum = 0;
    const quat restart = Update(acc, gyr, mag, 10);
    check(statesNum == 1 && restart.w == 1.0, "statesNum written by the host restarts the history");

    if (failures == 0) std::printf("exported globals: host and library agree\n");
    return failures == 0 ? 0 : 1;
}
