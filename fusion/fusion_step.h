// Internal interface of the fusion step run by the update step.
#ifndef TOLVANE_FUSION_FUSION_STEP_H
#define TOLVANE_FUSION_FUSION_STEP_H

#include <cstdint>

#include "fusion/instruction_set.h"
#include "fusion/settings.h"
#include "tolvane/tolvane.hpp"

// The gyroscope prediction and the rating of both reference sensors for one
// step (angles in degrees).
struct StepRating {
    vec gyroAngles;
    quat deltaQ;
    quat predicted;
    double turnAngle;
    double predictedVariance;
    double accAngle;
    double accError;
    double magAngle;
    double magError;
};

// How far the step trusts the references, derived from the rating.
struct BlendFactors {
    double variance;          // the new record's variance
    double referenceWeight;   // share of the accelerometer error: 0 matches the accelerometer
    double referenceBlend;    // from the prediction toward the two-vector reference
    double vectorBlend;       // the same formed with the smaller error term
    double correctionWeight;  // the further correction toward the better sensor
};

// The rating of the documented step, and the same with an object's settings.
StepRating RateStep(const State& S, const State& P, int64_t heldGap);
StepRating RateStep(const State& S, const State& P, int64_t heldGap, const FusionSettings& settings);
// Whether both smoothed vectors of S have a length, so that the two-vector
// reference is a defined orientation; without it the step blends nothing
// toward the reference (referenceBlend 0).
bool ReferenceDefined(const State& S);
BlendFactors ComputeBlendFactors(const StepRating& rating, bool referenceDefined);

// Writes S.variance, S.q and S.qSmoothed of the new record S from its
// predecessor P, the held time gap and the current reference vectors of the
// storage st (fusion/storage.h), whose look cache and settings it uses.
template <class Store>
void RunFusionStep(Store st, State& S, const State& P, int64_t heldGap);
#if TOLVANE_AVX_VARIANT
// The same in each instruction set's form (fusion/instruction_set.h), which
// the update step's forms call directly; RunFusionStep chooses between them.
template <class Store>
TOLVANE_BASELINE_CODE void FusionStepWithBaseline(Store st, State& S, const State& P, int64_t heldGap);
template <class Store>
TOLVANE_AVX_CODE void FusionStepWithAvx(Store st, State& S, const State& P, int64_t heldGap);
#endif

// The angle in degrees of the turn from a to b along the shorter way, the one
// qslerp takes.
double TurnAngleDegrees(quat a, quat b);

#endif
