// A fixed session through the C entry points: a turning device, calibrations,
// references set by the host, and after each sample every C entry that reads
// the library's state (as listed in interface/exports.def). Prints a hash of
// every value the library returned, so that two hosts can be compared bit for
// bit.
#include "session.h"

#include <tolvane/tolvane.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

uint64_t hash = 1469598103934665603u;

void take(const void* p, size_t n) {
    const unsigned char* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) hash = (hash ^ b[i]) * 1099511628211u;
}

template <typename T>
void take(const T& value) {
    take(&value, sizeof value);
}
void take(const Statef& s) { take(&s, offsetof(Statef, variance) + sizeof s.variance); }  // not the padding

}  // namespace

void tv_session_print() {
    for (int i = 0; i < 600; ++i) {
        const float a = 0.01f * static_cast<float>(i);
        const vecf acc = {9.8f * std::sin(0.3f * a), -9.8f * std::cos(0.3f * a), 0.2f};
        const vecf gyr = {0.05f, 0.3f * std::cos(a), 0.1f};
        const vecf mag = {-0.45f * std::cos(a), 0.89f, 0.45f * std::sin(a)};
        const quatf q = TV_Update_f(acc, gyr, mag, 10 + i % 3);
        take(q);
        if (i == 150) TV_SetIdentity();
        if (i == 300) {
            const vec accRef = {0.0, 0.0, 9.81};
            const vec magRef = {0.0, 0.36, -0.93};
            TV_SetAccIdentity(accRef);
            TV_SetMagIdentity(magRef);
        }
#define TOLVANE_READ_h_reads(name) take(name());
#define TOLVANE_READ_h_writes(name)
#define TOLVANE_READ_h_none(name)
#define TOLVANE_READ_hpp_reads(name)
#define TOLVANE_READ_hpp_writes(name)
#define TOLVANE_READ_hpp_none(name)
#define TOLVANE_FUNCTION(name, symbol, linkage, header, state, result, parameters) \
    TOLVANE_READ_##header##_##state(name)
#include "interface/exports.def"
    }
    std::printf("TV_ results hash %016llx\n", static_cast<unsigned long long>(hash));
}
