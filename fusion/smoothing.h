// Internal interface of the smoothing filters used by the update step.
#ifndef TOLVANE_FUSION_SMOOTHING_H
#define TOLVANE_FUSION_SMOOTHING_H

#include <algorithm>
#include <climits>
#include <cstdint>
#include <type_traits>

#include "math/vector_math.h"
#include "tolvane/tolvane.hpp"

constexpr int ACC_WINDOW = 5;
constexpr int MAG_WINDOW = 10;

// Writes the weights of both filters of the storage st (fusion/storage.h),
// for the window sizes of its settings; samples and counters are kept.
template <class Store>
void FillFilterWeights(Store st);
// Writes the weights of a window of n samples, 1 <= n, into weights[0 .. n-1]:
// the stored constants for the documented sizes, the profile for any other.
void FillWindowWeights(double* weights, int n);

// The body of FilterUpdate. Always inlined, so that a caller with a window of
// fixed size gets the slot, the counter limit and the unrolled pass over the
// slots computed for that size; the arithmetic is the same in every copy.
TOLVANE_ALWAYS_INLINE vec WindowUpdate(vec* samples, const double* weights, int* count, int n, vec v) {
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
#pragma GCC unroll 10
    for (int i = 0; i < n; ++i) {
        sum = vadd(sum, vscl(samples[i], weights[i]));
        length = length + weights[i] * vmag(samples[i]);
    }
    return vscl(vnormalize(sum), length);
}

// FilterUpdate on one of the filter records, with its size known here.
template <int N>
TOLVANE_ALWAYS_INLINE vec WindowUpdate(FilterWindow<N>& window, vec v) {
    return WindowUpdate(window.samples, window.weights, &window.count, N, v);
}

// The same over the first n slots of the record, 1 <= n <= N. A window of one
// sample is that sample, unchanged (the weighted form would round its length
// and direction); it is still stored and counted.
template <int N>
TOLVANE_ALWAYS_INLINE vec WindowUpdate(FilterWindow<N>& window, int n, vec v) {
    const vec smoothed = WindowUpdate(window.samples, window.weights, &window.count, n, v);
    return n == 1 ? v : smoothed;
}

// The record's whole size as a compile-time constant: the fixed-size form.
template <int N>
TOLVANE_ALWAYS_INLINE vec WindowUpdate(FilterWindow<N>& window, std::integral_constant<int, N>, vec v) {
    return WindowUpdate(window, v);
}

#endif
