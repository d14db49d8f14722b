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
// lookRotation_unity(mag, acc)}, with each vector normalised once: the fusion
// step's own, inlined, for the measured vectors of every step.
TOLVANE_ALWAYS_INLINE ReferenceLooks PairLooks(vec acc, vec mag) {
    const vec a = vnormalize(acc);
    const vec m = vnormalize(mag);
    return {LookFromDirections(a, m), LookFromDirections(m, a)};
}

// The two-vector orientation from the looks of the reference pair and of the
// measured pair, blended by t: FormQuaternion after its looks.
TOLVANE_ALWAYS_INLINE quat BlendCandidates(const ReferenceLooks& refs, const ReferenceLooks& now, double t) {
    // Accelerometer-led candidate: matches the accelerometer direction exactly
    // and uses the magnetometer only for the turn about it.
    const quat accLed = qqmul_unity(refs.accLed, qinv(now.accLed));
    // Magnetometer-led candidate: the roles exchanged.
    const quat magLed = qqmul_unity(refs.magLed, qinv(now.magLed));
    return qslerp(accLed, magLed, t);
}

#endif
