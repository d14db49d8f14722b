// Orientations measured against reference vectors: the two-vector orientation
// of a measured accelerometer and magnetometer pair, and the partial
// correction of an orientation toward one reference vector.
#include "fusion/reference_orientation.h"

quat FormQuaternion(vec accRef, vec magRef, vec accNow, vec magNow, double t) {
    const ReferenceLooks refs = {lookRotation_unity(accRef, magRef), lookRotation_unity(magRef, accRef)};
    const ReferenceLooks now = {lookRotation_unity(accNow, magNow), lookRotation_unity(magNow, accNow)};
    const Candidates c = CandidatesOf(refs, now);
    return qslerp(c.accLed, c.magLed, t);
}

// The fusion step's correction without a limit.
quat FormQuaternion_q(quat q, vec ref, vec meas, double weight) {
    return TurnTowardReference<false>(q, vnormalize(ref), meas, weight, 0.0);
}
