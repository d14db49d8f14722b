// Internal pieces of the two-vector orientation, inline so that the fusion
// step shares their work with its own: it reuses the look rotations of
// references that have not changed, and its compiler keeps the operands in
// registers.
#ifndef TOLVANE_FUSION_REFERENCE_ORIENTATION_H
#define TOLVANE_FUSION_REFERENCE_ORIENTATION_H

#include "math/rotations.h"
#include "tolvane/tolvane.hpp"

// The look rotations of an accelerometer and magnetometer pair (the
// references, or the measured vectors).
struct ReferenceLooks {
    quat accLed;  // forward the accelerometer vector, up the magnetometer's
    quat magLed;  // the roles exchanged
};

// Both look rotations of one pair, {lookRotation_unity(acc, mag),
// lookRotation_unity(mag, acc)}, with each vector normalised once and the two
// looks computed side by side, lane 0 the accelerometer-led one: the fusion
// step's own, for the measured vectors of every step. A pair with a
// degenerate direction in either look is left to lookRotation_unity. Not
// forced inline: the flattened step inlines it.
inline ReferenceLooks PairLooks(vec acc, vec mag) {
    const PairedVec am = vnormalize(Pair(acc, mag));
    LaneFallback fallback;
    const PairedQuat looks = LookFromDirections(am, Swapped(am), fallback);
    if (__builtin_expect(fallback.any(), 0))
        return {lookRotation_unity(acc, mag), lookRotation_unity(mag, acc)};
    return {LaneOfPair<0>(looks), LaneOfPair<1>(looks)};
}

// The two candidates of the two-vector orientation, from the looks of the
// reference pair and of the measured pair; the orientation is their blend,
// qslerp(accLed, magLed, t), which the caller forms itself (clang's flatten
// inlines the fusion step's direct calls only, and so its blend).
struct Candidates {
    quat accLed;  // matches the accelerometer direction exactly, the magnetometer fixes the turn about it
    quat magLed;  // the roles exchanged
};
// Both products at once, in two lanes.
TOLVANE_ALWAYS_INLINE Candidates CandidatesOf(const ReferenceLooks& refs, const ReferenceLooks& now) {
    const PairedQuat c = qqmul_unity(Pair(refs.accLed, refs.magLed), qinv(Pair(now.accLed, now.magLed)));
    return {LaneOfPair<0>(c), LaneOfPair<1>(c)};
}

// A blend weight that turns no further than maxTurn degrees along a way of
// angle degrees (maxTurn >= 0; a NaN leaves the weight as it is).
inline double LimitedWeight(double weight, double angle, double maxTurn) {
    return weight * angle > maxTurn ? maxTurn / angle : weight;
}

// q turned by the fraction weight of the way that brings meas, seen through q,
// onto the direction of a reference, target = vnormalize(reference); with
// kLimited, by no more than maxTurn degrees. FormQuaternion_q is the
// unlimited correction; the fusion step takes the normalised references from
// its look cache.
template <bool kLimited>
TOLVANE_ALWAYS_INLINE quat TurnTowardReference(quat q, vec target, vec meas, double weight, double maxTurn) {
    const vec seen = qvrot(q, meas);
    // One arc cosine serves both the angle in degrees and the turn's own
    // measure of it in radians: they are taken between the same two vectors.
    double c;
    const bool hasAngle = vanglecos(seen, target, &c);
    const double theta = hasAngle ? std::acos(c) : 0.0;
    const double angle = hasAngle ? degrees(theta) : 0.0;  // angle_degree(seen, target)
    if (kLimited) weight = LimitedWeight(weight, angle, maxTurn);
    // Fixed arithmetic: not radians(angle), and not angle * (PI / 180.0).
    const double turn = ((angle / 180.0) * PI) * weight;
    const vec goal = vRotateTo(seen, target, theta, turn);
    return qqmul_unity(qFromTo(seen, goal), q);
}

#endif
