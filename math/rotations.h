// Rotation construction: the shortest arc, the look rotation and the spherical
// blend. Their pieces are always inlined: the fusion step is their main
// caller, and inlined there its compiler keeps their operands in registers and
// shares the lengths and normalised vectors they have in common.
#ifndef TOLVANE_MATH_ROTATIONS_H
#define TOLVANE_MATH_ROTATIONS_H

#include "math/vector_math.h"

// The shortest arc between two directions already normalised by the caller.
// Where one argument is a constant basis axis the compiler folds the exact
// operations on it; the results are the same bits.
TOLVANE_ALWAYS_INLINE quat FromDirections(vec f, vec t) {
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

// Shortest-arc rotation turning the direction of from onto that of to.
TOLVANE_ALWAYS_INLINE quat qFromTo(vec from, vec to) {
    return FromDirections(vnormalize(from), vnormalize(to));
}

// The turn that carries +Z onto the unit forward direction f. When f is
// opposite +Z only up to rounding, the shortest arc has no axis (the zero
// quaternion) and would make the look rotation the identity, whatever forward
// is: the half turn about +Y, which an exactly opposite f gets, is taken.
TOLVANE_ALWAYS_INLINE quat TurnOntoForward(vec f) {
    const vec z = {0.0, 0.0, 1.0};
    if (vmag(vadd(z, f)) <= EPS) return {0.0, 1.0, 0.0, 0.0};
    return FromDirections(z, f);
}

// The turn about the forward direction f that carries the up axis, as the
// forward turn has carried it, onto the up direction made perpendicular to f.
// When the two are opposite, the shortest arc knows nothing of f: its half
// turn is about a basis axis, or it has no axis at all (the zero quaternion)
// when they are opposite only up to rounding. Either would tilt forward off f,
// so the half turn is then taken about f itself; a shortest-arc half turn
// that already is about f is kept.
TOLVANE_ALWAYS_INLINE quat TurnAboutForward(vec f, vec carriedUp, vec upOnPlane) {
    const vec a = vnormalize(carriedUp);
    const vec b = vnormalize(upOnPlane);
    if (veq(a, vneg(b))) {
        const quat q = FromDirections(a, b);
        const vec axis = {q.x, q.y, q.z};
        if (veq(axis, f) || veq(axis, vneg(f))) return q;
    } else if (!(vmag(vadd(a, b)) <= EPS)) {  // a NaN length takes the shortest arc as well
        return FromDirections(a, b);
    }
    return {f.x, f.y, f.z, 0.0};  // the half turn about f
}

// The orientation carrying +Z onto the unit forward direction f, with +Y
// leaning toward the unit up direction u: the look rotation of the directions
// of forward and up, normalised by the caller.
TOLVANE_ALWAYS_INLINE quat LookFromDirections(vec f, vec u) {
    const vec right = vcross(u, f);
    const vec upOnPlane = vcross(f, right);
    const quat q1 = TurnOntoForward(f);
    const quat q2 = TurnAboutForward(f, qvrot(q1, {0.0, 1.0, 0.0}), upOnPlane);
    return qnormalize(qqmul_unity(q2, q1));
}

// Orientation carrying +Z onto forward, with +Y leaning toward up. Out of line
// (math/rotations.cpp): the fusion step's own looks are PairLooks'.
quat lookRotation_unity(vec forward, vec up);

// Spherical blend along the shorter way; t = 0 gives a.
TOLVANE_ALWAYS_INLINE quat qslerp(quat a, quat b, double t) {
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

#endif
