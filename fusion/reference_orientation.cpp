// Orientations measured against reference vectors: the two-vector orientation
// of a measured accelerometer and magnetometer pair, and the partial
// correction of an orientation toward one reference vector.
#include "fusion/reference_orientation.h"

// The same values as PairLooks, from the out-of-line look rotation: no third
// copy of the two inlined looks.
ReferenceLooks LookRotationsOf(vec acc, vec mag) {
    return {lookRotation_unity(acc, mag), lookRotation_unity(mag, acc)};
}

quat FormQuaternion(vec accRef, vec magRef, vec accNow, vec magNow, double t) {
    return BlendCandidates(LookRotationsOf(accRef, magRef), LookRotationsOf(accNow, magNow), t);
}

quat FormQuaternion_q(quat q, vec ref, vec meas, double weight) {
    return TurnTowardReference(q, ref, meas, weight);
}
