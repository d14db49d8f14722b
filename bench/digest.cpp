// Replays a long stream with calibrations, refused calls, degenerate readings
// and reference vectors written directly by the host, and prints one 64-bit
// hash of every value the library returned and of its exported globals. Two
// builds that print the same digest computed bit-identical results; use it to
// check that a performance change altered nothing.
//
//   tolvane-digest [SAMPLES]   (default 40000)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "stream.h"
#include "tolvane/tolvane.hpp"

namespace {

uint64_t hash = 14695981039346656037ull;  // FNV-1a

void Mix(const void* data, size_t n) {
    const unsigned char* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) hash = (hash ^ p[i]) * 1099511628211ull;
}
template <typename T>
void Mix(const T& value) {
    Mix(&value, sizeof value);
}

void MixGlobals() {
    Mix(States);
    Mix(state - States);
    Mix(last - States);
    Mix(statesNum);
    Mix(AccOld);
    Mix(GyrOld);
    Mix(MagOld);
    Mix(TimeGapOld);
    Mix(accfilter);
    Mix(magfilter);
    Mix(AccIdentity);
    Mix(MagIdentity);
}

}  // namespace

int main(int argc, char** argv) {
    const size_t n = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 40000;
    const std::vector<Sample> stream = SynthesizeStream(n);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const vec references[][2] = {
        {{0.0, -1.0, 0.0}, {-0.4472135955, 0.894427191, 0.0}},
        {{-0.0, -9.8, 0.0}, {-0.0, 0.894427191, -0.4472135955}},
        {{0.1, -9.7, 0.3}, {0.0, 0.0, 0.0}},
        {{0.0, -1.0, 0.0}, {0.0, -2.0, 0.0}},  // parallel references
        {{nan, -1.0, 0.0}, {0.2, 0.9, 0.1}},
        {{0.0, 0.0, 0.0}, {0.3, 0.3, 0.3}},
    };
    for (size_t i = 0; i < n; ++i) {
        Sample s = stream[i];
        if (i % 2003 == 1000) s.mag = {s.acc.x / 9.8f, s.acc.y / 9.8f, s.acc.z / 9.8f};
        if (i % 2111 == 7) s.mag = {0.0f, 0.0f, 0.0f};
        if (i % 2357 == 11) s.acc = {0.0f, 0.0f, 0.0f};
        if (i % 1201 == 600) s.acc.x = std::numeric_limits<float>::quiet_NaN();
        int64_t gap = s.gap;
        if (i % 313 == 100) gap = 0;
        if (i % 701 == 300) gap = -5;
        if (i % 997 == 50) gap = 1000;

        Mix(Update_f(s.acc, s.gyr, s.mag, gap));
        if (i % 5 == 0) Mix(TV_Update_f(s.acc, s.gyr, s.mag, s.gap));
        if (i % 7 == 0) Mix(Update(ftovec(s.acc), ftovec(s.gyr), ftovec(s.mag), s.gap));

        if (i % 997 == 500) SetIdentity();
        if (i % 1499 == 700) SetIdentityAccordingToRecords();
        if (i % 1777 == 900) TV_SetIdentity();
        if (i % 1303 == 1302) {
            const vec* r = references[(i / 1303) % (sizeof references / sizeof references[0])];
            // The host writes the globals directly, bypassing the setters.
            AccIdentity = r[0];
            MagIdentity = r[1];
        }
        if (i % 1409 == 1408) {
            SetAccIdentity_f({0.0f, -9.8f, 0.01f});
            TV_SetMagIdentity({0.3, 0.9, -0.2});
        }
        if (i % 1601 == 800) MagIdentity.z = MagIdentity.z + 0.01;  // one reference alone
        if (i % 1901 == 950 && AccIdentity.x == 0.0) AccIdentity.x = -AccIdentity.x;  // +0 <-> -0
        if (i % 3 == 0) {
            // The exported reference orientation with changing arguments.
            const vec a = ftovec(s.acc);
            const vec m = ftovec(s.mag);
            Mix(FormQuaternion(AccIdentity, MagIdentity, a, m, 0.25));
            Mix(FormQuaternion(a, m, MagIdentity, AccIdentity, 0.75));
            Mix(FormQuaternion_q({0.1, 0.2, 0.3, 0.9}, AccIdentity, a, 0.5));
        }
        Mix(GetLastState());
        Mix(GetSecondLastState_f());
        Mix(TV_GetLastState_f());
        Mix(GetAccOld());
        Mix(TV_GetGyrOld_f());
        Mix(TV_GetAccIdentity_f());
        Mix(TV_GetMagIdentity_f());
        if (i % 100 == 99) MixGlobals();
    }
    MixGlobals();
    std::printf("%016llx\n", static_cast<unsigned long long>(hash));
    return 0;
}
