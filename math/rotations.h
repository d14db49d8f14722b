// Rotation construction: the shortest arc, the look rotation and the spherical
// blend. Their pieces are always inlined: the fusion step is their main
// caller, and inlined there its compiler keeps their operands in registers and
// shares the lengths and normalised vectors they have in common.
#ifndef TOLVANE_MATH_ROTATIONS_H
#define TOLVANE_MATH_ROTATIONS_H

#include "math/vector_math.h"

// The steps of the look rotation are written once, for vec and for PairedVec
// (two looks at once, math/paired_types.h). Their rare branches are Branch()es
// (math/lane_choice.h): a pair of looks with a lane in one is the scalar
// body's to compute.

// The shortest arc between two directions already normalised by the caller.
// Where one argument is a constant basis axis the compiler folds the exact
// operations on it; the results are the same bits.
template <class V, class Branches>
TOLVANE_ALWAYS_INLINE QuatOf<V> FromDirections(V f, V t, Branches& branches) {
    // Exact equality, no tolerance; two zero vectors count as equal.
    if (Branch(veq(f, t), branches)) return {0.0, 0.0, 0.0, 1.0};
    if (Branch(veq(f, vneg(t)), branches)) {
        // Half turn about an axis perpendicular to f, built from the basis axis
        // of f's smallest component; strict comparisons let x win a tie, then y.
        const LaneOf<V> ax = Abs(f.x), ay = Abs(f.y), az = Abs(f.z);
        V e = {1.0, 0.0, 0.0};
        if (Branch(az < ay && az < ax, branches)) {
            e = {0.0, 0.0, 1.0};
        } else if (Branch(ay < ax, branches)) {
            e = {0.0, 1.0, 0.0};
        }
        const V a = vnormalize(vcross(f, e));
        return {a.x, a.y, a.z, 0.0};
    }
    // Nearly opposite directions make h zero and the result the zero
    // quaternion; the caller decides what that means.
    const V h = vnormalize(vadd(f, t));
    const V c = vcross(f, h);
    return {c.x, c.y, c.z, vdot(f, h)};
}

// Shortest-arc rotation turning the direction of from onto that of to.
TOLVANE_ALWAYS_INLINE quat qFromTo(vec from, vec to) {
    ScalarBranches scalar;
    return FromDirections(vnormalize(from), vnormalize(to), scalar);
}

// The turn that carries +Z onto the unit forward direction f. When f is
// opposite +Z only up to rounding, the shortest arc has no axis (the zero
// quaternion) and would make the look rotation the identity, whatever forward
// is: the half turn about +Y, which an exactly opposite f gets, is taken.
template <class V, class Branches>
TOLVANE_ALWAYS_INLINE QuatOf<V> TurnOntoForward(V f, Branches& branches) {
    const V z = {0.0, 0.0, 1.0};
    if (Branch(vmag(vadd(z, f)) <= EPS, branches)) return {0.0, 1.0, 0.0, 0.0};
    return FromDirections(z, f, branches);
}

// The turn about the forward direction f that carries the up axis, as the
// forward turn has carried it, onto the up direction made perpendicular to f.
// When the two are opposite, the shortest arc knows nothing of f: its half
// turn is about a basis axis, or it has no axis at all (the zero quaternion)
// when they are opposite only up to rounding. Either would tilt forward off f,
// so the half turn is then taken about f itself; a shortest-arc half turn
// that already is about f is kept.
template <class V, class Branches>
TOLVANE_ALWAYS_INLINE QuatOf<V> TurnAboutForward(V f, V carriedUp, V upOnPlane, Branches& branches) {
    const V a = vnormalize(carriedUp);
    const V b = vnormalize(upOnPlane);
    if (Branch(veq(a, vneg(b)), branches)) {
        const QuatOf<V> q = FromDirections(a, b, branches);
        const V axis = {q.x, q.y, q.z};
        if (Branch(veq(axis, f) || veq(axis, vneg(f)), branches)) return q;
    } else if (!Branch(vmag(vadd(a, b)) <= EPS, branches)) {  // a NaN length takes the shortest arc as well
        return FromDirections(a, b, branches);
    }
    return {f.x, f.y, f.z, 0.0};  // the half turn about f
}

// The orientation carrying +Z onto the unit forward direction f, with +Y
// leaning toward the unit up direction u: the look rotation of the directions
// of forward and up, normalised by the caller.
template <class V, class Branches>
TOLVANE_ALWAYS_INLINE QuatOf<V> LookFromDirections(V f, V u, Branches& branches) {
    const V right = vcross(u, f);
    const V upOnPlane = vcross(f, right);
    const QuatOf<V> q1 = TurnOntoForward(f, branches);
    const QuatOf<V> q2 = TurnAboutForward(f, qvrot(q1, {0.0, 1.0, 0.0}), upOnPlane, branches);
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
