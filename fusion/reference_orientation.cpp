// Orientations measured against reference vectors: the two-vector orientation
// of a measured accelerometer and magnetometer pair, and the partial
// correction of an orientation toward one reference vector.
#include "fusion/reference_orientation.h"

quat FormQuaternion(vec accRef, vec magRef, vec accNow, vec magNow, double t) {
    const ReferenceLooks refs = {lookRotation_unity(accRef, magRef), lookRotation_unity(magRef, accRef)};
    const ReferenceLooks now = {lookRotation_unity(accNow, magNow), lookRotation_unity(magNow, accNow)};
    return BlendCandidates(refs, now, t);
}

// The fusion step's correction: compiled in one unit with the update step
// (CMakeLists.txt), which inlines it.
quat FormQuaternion_q(quat q, vec ref, vec meas, double weight) {
    const vec seen = qvrot(q, meas);
    const vec target = vnormalize(ref);
    // One arc cosine serves both the angle in degrees and the turn's own
    // measure of it in radians: they are taken between the same two vectors.
    double c;
    const bool hasAngle = vanglecos(seen, target, &c);
    const double theta = hasAngle ? std::acos(c) : 0.0;
    const double angle = hasAngle ? degrees(theta) : 0.0;  // angle_degree(seen, target)
    // Fixed arithmetic: not radians(angle), and not angle * (PI / 180.0).
    const double turn = ((angle / 180.0) * PI) * weight;
    const vec goal = vRotateTo(seen, target, theta, turn);
    return qqmul_unity(qFromTo(seen, goal), q);
}
