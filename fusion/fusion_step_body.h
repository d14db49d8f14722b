// The body of the fusion step, as a template over the settings it runs with:
// the plain entries instantiate it with the documented constants (in
// fusion_step.cpp), estimator objects with the values they hold (in
// with_settings.cpp, a translation unit of its own, so that the documented
// instantiation is compiled and inlined as if the other did not exist).
#ifndef TOLVANE_FUSION_FUSION_STEP_BODY_H
#define TOLVANE_FUSION_FUSION_STEP_BODY_H

#include <cmath>

#include "fusion/fusion_step.h"
#include "fusion/reference_orientation.h"
#include "math/vector_math.h"

namespace fusion_step {

constexpr double EXPECTED_ACC_LENGTH = 9.8;
constexpr double EXPECTED_MAG_LENGTH = 1.0;
constexpr double LENGTH_DEVIATION_SCALE = 5.0;
constexpr double VARIANCE_GROWTH = 0.3;
constexpr double SMOOTHING = 0.3;

// A device at rest with exact readings turns these quotients into 0/0; taking
// them as 0 keeps every weight in 0..1 and the variance finite.
inline double QuotientOrZero(double numerator, double denominator) {
    return denominator == 0.0 ? 0.0 : numerator / denominator;
}

// std::fmax and std::fmin without a library call: a NaN operand yields the
// other one, and equal operands the second. (Only a +0 against a -0 could
// tell the second from the first, and no operand here is ever -0.)
inline double LargerOf(double a, double b) { return a > b || b != b ? a : b; }
inline double SmallerOf(double a, double b) { return a < b || b != b ? a : b; }

// The look rotations of the current reference vectors (cached), and the
// check of the cache that sanitizer and fuzz builds make.
const ReferenceLooks& CurrentReferenceLooks();
void CheckCachedLooks(const ReferenceLooks& used);

template <class Settings>
TOLVANE_ALWAYS_INLINE StepRating RateStepWith(const State& S, const State& P, int64_t heldGap,
                                              const Settings& settings) {
    StepRating r;
    const double dt = static_cast<double>(heldGap);
    r.gyroAngles = vscl(S.gyr, dt);
    r.deltaQ = rpy2quat_unity(r.gyroAngles);
    r.predicted = qqmul_unity(P.q, r.deltaQ);
    r.turnAngle = vmag(r.gyroAngles);
    // Fixed arithmetic: pow stays pow here and below (x * x * x rounds
    // differently), and the accelerometer's length deviation is divided by
    // 9.8 before it is scaled (not multiplied by 5 / 9.8).
    r.predictedVariance = P.variance + std::pow(r.turnAngle * VARIANCE_GROWTH, 3);

    // Each error term: the larger of the step's turn and the change of the
    // smoothed vector's direction, plus a steep penalty on its length.
    r.accAngle = angle_degree(S.accFiltered, P.accFiltered);
    const double accDeviation = std::fabs(vmag(S.accFiltered) - EXPECTED_ACC_LENGTH) / EXPECTED_ACC_LENGTH;
    r.accError = LargerOf(r.turnAngle, r.accAngle);
    if (settings.accLengthTerm) r.accError = r.accError + std::pow(accDeviation * LENGTH_DEVIATION_SCALE, 4);
    r.magAngle = angle_degree(S.magFiltered, P.magFiltered);
    const double magDeviation = std::fabs(vmag(S.magFiltered) - EXPECTED_MAG_LENGTH);
    r.magError = LargerOf(r.turnAngle, r.magAngle) + std::pow(magDeviation * LENGTH_DEVIATION_SCALE, 4);
    return r;
}

template <class Settings>
__attribute__((flatten)) inline void FusionStep(State& S, const State& P, int64_t heldGap,
                                                const Settings& settings) {
    const StepRating rating = RateStep(S, P, heldGap, settings);
    const bool referenceDefined = ReferenceDefined(S);
    const BlendFactors blend = ComputeBlendFactors(rating, referenceDefined);
    S.variance = blend.variance;
    // With a correction limit, both turns toward the references stay within
    // it over the held gap (of either sign, as the turn of the step does).
    // The correction weight is the one formed from the unlimited factors.
    const bool limited = settings.correctionLimit > 0.0;
    const double maxTurn = settings.correctionLimit * std::fabs(static_cast<double>(heldGap));

    // Without a field (no compass) or without gravity the two-vector reference
    // turns about the one known direction arbitrarily: the prediction is kept,
    // and only the single-sensor correction below pulls toward a reference.
    quat blended;
    if (referenceDefined) {
        const ReferenceLooks& looks = CurrentReferenceLooks();
        const quat reference =
            BlendCandidates(looks, PairLooks(S.accFiltered, S.magFiltered), blend.referenceWeight);
        CheckCachedLooks(looks);
        double referenceBlend = blend.referenceBlend;
        if (limited)
            referenceBlend =
                LimitedWeight(referenceBlend, TurnAngleDegrees(rating.predicted, reference), maxTurn);
        blended = qnormalize(Slerp(rating.predicted, reference, referenceBlend));
    } else {
        blended = qnormalize(rating.predicted);
    }

    // Equal terms (and a NaN comparison) take the magnetometer.
    const bool accelerometerBetter = rating.accError < rating.magError;
    const vec ref = accelerometerBetter ? AccIdentity : MagIdentity;
    const vec meas = accelerometerBetter ? S.acc : S.mag;
    S.q = limited ? TurnTowardReference<true>(blended, ref, meas, blend.correctionWeight, maxTurn)
                  : TurnTowardReference(blended, ref, meas, blend.correctionWeight);
    // A zero raw sample, or one opposite the reference only up to rounding,
    // yields the zero quaternion: keep the blend instead.
    if (qdot(S.q, S.q) < EPS || !qisfinite(S.q)) S.q = blended;

    S.qSmoothed = Slerp(P.qSmoothed, S.q, SMOOTHING);
}

}  // namespace fusion_step

#endif
