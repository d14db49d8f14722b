// Internal interface of the smoothing filters used by the update step.
#ifndef TOLVANE_FUSION_SMOOTHING_H
#define TOLVANE_FUSION_SMOOTHING_H

#include "tolvane/tolvane.hpp"

constexpr int ACC_WINDOW = 5;
constexpr int MAG_WINDOW = 10;

// Writes the fixed weights of both filters of the storage st
// (fusion/storage.h); samples and counters are kept.
template <class Store>
void FillFilterWeights(Store st);

#endif
