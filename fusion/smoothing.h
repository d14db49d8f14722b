// Internal interface of the smoothing filters used by the update step.
#ifndef TOLVANE_FUSION_SMOOTHING_H
#define TOLVANE_FUSION_SMOOTHING_H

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

#endif
