// Orientations measured against reference vectors: the two-vector orientation
// of a measured accelerometer and magnetometer pair, and the partial
// correction of an orientation toward one reference vector.
#include "fusion/reference_orientation.h"

#include "math/look_rotation.h"

ReferenceLooks LookRotationsOf(vec acc, vec mag) {
    // The two looks normalise the same two vectors: once is enough.
    const vec a = vnormalize(acc);
    const vec m = vnormalize(mag);
    return {LookFromDirections(a, m), LookFromDirections(m, a)};
}

quat FormQuaternionFromLooks(const ReferenceLooks& refs, vec accNow, vec magNow, double t) {
    const ReferenceLooks now = LookRotationsOf(accNow, magNow);
    // Accelerometer-led candidate: matches the accelerometer direction exactly
    // and uses the magnetometer only for the turn about it.
    const quat accLed = qqmul_unity(refs.accLed, qinv(now.accLed));
    // Magnetometer-led candidate: the roles exchanged.
    const quat magLed = qqmul_unity(refs.magLed, qinv(now.magLed));
    return qslerp(accLed, magLed, t);
}

quat FormQuaternion(vec accRef, vec magRef, vec accNow, vec magNow, double t) {
    return FormQuaternionFromLooks(LookRotationsOf(accRef, magRef), accNow, magNow, t);
}

quat FormQuaternion_q(quat q, vec ref, vec meas, double weight) {
    const vec seen = qvrot(q, meas);
    const vec target = vnormalize(ref);
    // One arc cosine serves both the angle in degrees and the turn's own
    // measure of it in radians: they are taken between the same two vectors.
    double c;
    const bool hasAngle = vanglecos(seen, target, &c);
    const double theta = hasAngle ? std::acos(c) : 0.0;    // angle_rad(seen, target)
    const double angle = hasAngle ? degrees(theta) : 0.0;  // angle_degree(seen, target)
    // Fixed arithmetic: not radians(angle), and not angle * (PI / 180.0).
    const double turn = ((angle / 180.0) * PI) * weight;
    const vec goal = vRotateToAcross(seen, target, theta, turn);
    return qqmul_unity(FromTo(seen, goal), q);
}
