// Orientations measured against reference vectors: the two-vector orientation
// of a measured accelerometer and magnetometer pair, and the partial
// correction of an orientation toward one reference vector.
#include "fusion/reference_orientation.h"

ReferenceLooks LookRotationsOf(vec acc, vec mag) { return PairLooks(acc, mag); }

quat FormQuaternion(vec accRef, vec magRef, vec accNow, vec magNow, double t) {
    return BlendCandidates(LookRotationsOf(accRef, magRef), LookRotationsOf(accNow, magNow), t);
}

quat FormQuaternion_q(quat q, vec ref, vec meas, double weight) {
    return TurnTowardReference(q, ref, meas, weight);
}
