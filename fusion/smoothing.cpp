// Smoothing filter: a window of the last N samples combined with fixed weights
// that follow the area profile of a quarter of the unit disc. Direction and
// length are smoothed separately, so spread-out directions do not shorten it.
#include "fusion/smoothing.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "fusion/storage.h"
#include "math/vector_math.h"

FilterWindow<ACC_WINDOW> accfilter = {};
FilterWindow<MAG_WINDOW> magfilter = {};

// The weights InitIntegration computes for the two window sizes, stored as
// constants so that every platform gets these bits whatever its asin returns.
static constexpr double ACC_WEIGHTS[ACC_WINDOW] = {
    0.10408803866182781, 0.18066894120346633, 0.21987459560339678, 0.24242850263597104, 0.25293992189533804};
static constexpr double MAG_WEIGHTS[MAG_WINDOW] = {
    0.03738607346849865, 0.06670196519332916, 0.0840323657123595,  0.09663657549110682, 0.10624523909047645,
    0.11362935651292033, 0.11920608931238202, 0.12322241332358902, 0.12582849346487623, 0.1271114284304618};

double QuarterCircleIntegration(double x) {
    const double s = std::sqrt(1.0 - x * x);
    double t = std::asin(x) + s * x;
    t = t + t;
    return t / PI;  // fixed arithmetic: a division, not t * (1 / PI)
}

void InitIntegration(double* weights, int n) {
    if (n <= 0) return;
    // Slot n-1-i gets the increment of the profile over [i/n, (i+1)/n]: the
    // largest weight lands in the last slot.
    double lower = QuarterCircleIntegration(0.0 / n);
    for (int i = 0; i < n; ++i) {
        const double upper = QuarterCircleIntegration(static_cast<double>(i + 1) / n);
        weights[n - 1 - i] = upper - lower;
        lower = upper;
    }
}

void FillWindowWeights(double* weights, int n) {
    if (n == ACC_WINDOW) {
        for (int i = 0; i < n; ++i) weights[i] = ACC_WEIGHTS[i];
    } else if (n == MAG_WINDOW) {
        for (int i = 0; i < n; ++i) weights[i] = MAG_WEIGHTS[i];
    } else {
        InitIntegration(weights, n);
    }
}

// The windows of the sizes the storage's settings choose.
template <class Store>
void FillFilterWeights(Store st) {
    FillWindowWeights(st.accWindow().weights, st.settings().accWindow);
    FillWindowWeights(st.magWindow().weights, st.settings().magWindow);
}

#define TOLVANE_INSTANTIATE(Store) template void FillFilterWeights(Store);
TOLVANE_FOR_EACH_STORAGE(TOLVANE_INSTANTIATE)
#undef TOLVANE_INSTANTIATE

// Compiled in one unit with the update step (CMakeLists.txt), which inlines
// it for its two windows: their slot arithmetic, counter limit and unrolled
// pass over the slots are then computed for their fixed sizes.
vec FilterUpdate(vec* samples, double* weights, int* count, int n, vec v) {
    if (n <= 0) return v;
    const int entry = *count;
    // A counter a host has overwritten with a negative value still names a slot.
    int slot = entry % n;
    if (slot < 0) slot += n;
    samples[slot] = v;

    // The counter runs 1 .. 100n-1 and then drops to n, which keeps the slot
    // order cyclic. The limit is formed in 64 bits and capped so that neither
    // it nor the incremented counter can overflow.
    const int64_t limit = std::min<int64_t>(static_cast<int64_t>(n) * 100, INT_MAX);
    const int64_t next = static_cast<int64_t>(entry) + 1;
    *count = next < limit ? static_cast<int>(next) : n;
    if (*count < n) return v;

    // Weights belong to slots, not to ages.
    vec sum = VEC_ZERO;
    double length = 0.0;
    // Unrolled completely for the inlined window sizes. Clang takes GCC's
    // count form as a count of 10, which leaves the window of 5 as a loop;
    // its own form unrolls every loop whose trip count is known. (Used for the
    // device build for 64-bit Arm only: elsewhere clang warns that it cannot
    // unroll the exported copy, whose n is not known.)
#if defined(__clang__) && defined(__aarch64__)
#pragma unroll
#else
#pragma GCC unroll 10
#endif
    for (int i = 0; i < n; ++i) {
        sum = vadd(sum, vscl(samples[i], weights[i]));
        length = length + weights[i] * vmag(samples[i]);
    }
    return vscl(vnormalize(sum), length);
}
