// Out-of-line rotation constructors. They stay internal: only the functions
// built on them are exported.
#include "math/vector_math.h"

namespace {

// The body of qFromTo, inlined into lookRotation_unity: there one argument is
// a constant basis axis, and the compiler folds the exact operations on it
// (multiplications by 1, the normalisation of a unit vector) and skips the
// passing of the vectors in memory. Results are the same bits.
inline __attribute__((always_inline)) quat FromTo(vec from, vec to) {
    const vec f = vnormalize(from);
    const vec t = vnormalize(to);
    // Exact equality, no tolerance; two zero vectors count as equal.
    if (veq(f, t)) return QUAT_IDENTITY;
    if (veq(f, vneg(t))) {
        // Half turn about an axis perpendicular to f, built from the basis axis
        // of f's smallest component; strict comparisons let x win a tie, then y.
        const double ax = std::fabs(f.x), ay = std::fabs(f.y), az = std::fabs(f.z);
        vec e = {1.0, 0.0, 0.0};
        if (az < ay && az < ax) {
            e = {0.0, 0.0, 1.0};
        } else if (ay < ax) {
            e = {0.0, 1.0, 0.0};
        }
        const vec a = vnormalize(vcross(f, e));
        return {a.x, a.y, a.z, 0.0};
    }
    // Nearly opposite directions make h zero and the result the zero
    // quaternion; the caller decides what that means.
    const vec h = vnormalize(vadd(f, t));
    const vec c = vcross(f, h);
    return {c.x, c.y, c.z, vdot(f, h)};
}

}  // namespace

quat qFromTo(vec from, vec to) { return FromTo(from, to); }

quat lookRotation_unity(vec forward, vec up) {
    const vec f = vnormalize(forward);
    const vec u = vnormalize(up);
    const vec right = vcross(u, f);
    const vec upOnPlane = vcross(f, right);  // normalised inside qFromTo
    const quat q1 = FromTo({0.0, 0.0, 1.0}, f);
    const quat q2 = FromTo(qvrot(q1, {0.0, 1.0, 0.0}), upOnPlane);
    return qnormalize(qqmul_unity(q2, q1));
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
    const double s0 = std::sin((1.0 - t) * theta) / sinTheta;
    const double s1 = std::sin(theta * t) / sinTheta;
    return {a.x * s0 + b.x * s1, a.y * s0 + b.y * s1, a.z * s0 + b.z * s1, a.w * s0 + b.w * s1};
}
