// Internal interface of the fusion step run by the update step.
#ifndef TOLVANE_FUSION_FUSION_STEP_H
#define TOLVANE_FUSION_FUSION_STEP_H

#include <cstdint>

#include "tolvane/tolvane.hpp"

// Predicts from the gyroscope, rates both reference sensors, blends toward the
// reference orientation and smooths. Writes S.variance, S.q and S.qSmoothed of
// the new record S from its predecessor P and the held time gap.
void RunFusionStep(State& S, const State& P, int64_t heldGap);

#endif
