// Out-of-line rotation constructors. They stay internal: only the functions
// built on them are exported.
#include "math/look_rotation.h"

quat qFromTo(vec from, vec to) { return FromTo(from, to); }

quat lookRotation_unity(vec forward, vec up) {
    return LookFromDirections(vnormalize(forward), vnormalize(up));
}

quat qslerp(quat a, quat b, double t) {
    double d = qdot(a, b);
    // The threshold is EPS, not 0: a dot product just above zero is flipped too.
    if (d < EPS) {
        d = -d;
        b = qneg(b);
    }
    if (d > COS_LIMIT) return qnlerp(a, b, t);
    const double theta = std::acos(d);
    const double sinTheta = std::sin(theta);
    // Fixed arithmetic: two divisions by sinTheta, not one reciprocal.
    const double s0 = std::sin((1.0 - t) * theta) / sinTheta;
    const double s1 = std::sin(theta * t) / sinTheta;
    return {a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1};
}
