// Vector and quaternion math: tolerances, the inline operations, and the
// angle functions (rotation construction: math/rotations.h).
//
// Conventions of the whole library, each with its reason:
// - Storage: vec is x, y, z; quat is x, y, z, w with w the scalar part, so the
//   identity is (0, 0, 0, 1). The layouts cross the library boundary as they are.
// - Product: qqmul_unity(p, q) is the Hamilton product p (x) q, the rotation q
//   followed by p, so that a chain of rotations reads right to left.
// - Direction: an orientation o carries vectors measured in the sensor's frame
//   into the frame of the references; qvrot(o, v) is where the sensor vector v
//   points there. A host wants the device's pose, not the world's.
// - References: AccIdentity is gravity as the accelerometer reads it in the
//   reference pose, MagIdentity the magnetometer's reading in that pose; an
//   orientation is measured against them, so calibrating means setting them.
// - Three angles: rpy2quat_unity(e) turns by e.z about Z, then e.x about X, then
//   e.y about Y (q = Ry * Rx * Rz), with +Z forward and +Y up: the game engine
//   hosts use does the same, so their angles mean the same here.
// - Units of angle: degrees at every interface and in the fusion step's error
//   terms, radians only inside the trigonometric calls and for the turning angle
//   vRotateTo takes; hosts think in degrees. The conversions are radians() and
//   degrees() (one multiplication by a stored factor) and, in FormQuaternion_q,
//   (angle / 180.0) * PI; the two forms round differently and both are fixed.
// - Powers: the fusion step's pow(x, 3) and pow(x, 4) stay calls of pow. x * x * x
//   rounds after each product and can differ from pow in the last bit, and the
//   results are those of the C library's pow.
// - Arithmetic: every expression is evaluated with the grouping it is written in,
//   without contraction into fused multiply-adds (-ffp-contract=off), and a
//   vector is divided by a scalar with one reciprocal and three multiplications.
//   The last bits of these results decide degenerate branches further down the
//   chain, and x86-64 and 64-bit Arm must agree on them. Sites where a rewrite
//   that looks harmless would change bits say "fixed arithmetic".
#ifndef TOLVANE_MATH_VECTOR_MATH_H
#define TOLVANE_MATH_VECTOR_MATH_H

#include <cmath>

#include "math/paired_types.h"
#include "tolvane/tolvane.hpp"

// For the bodies that are inlined into a caller so that the caller's
// compiler shares their loads and repeated subexpressions (lengths, normalised
// vectors) with its own; the operations themselves stay the same.
#define TOLVANE_ALWAYS_INLINE inline __attribute__((always_inline))

// Absolute tolerance of every normalisation and degenerate-case test.
constexpr double EPS = 1e-14;
// Cosine above which two directions count as parallel (equals 1 - EPS).
constexpr double COS_LIMIT = 0.99999999999999;
// Largest accepted magnitude of a sensor reading component. Up to it no
// intermediate of the update step can overflow, whatever the time gap.
constexpr double READING_LIMIT = 1e30;

constexpr double DEGREES_PER_RADIAN = 57.29577951308232;
constexpr double RADIANS_PER_DEGREE = 0.017453292519943295;
constexpr double PI = 3.141592653589793;

constexpr quat QUAT_IDENTITY = {0.0, 0.0, 0.0, 1.0};
constexpr vec VEC_ZERO = {0.0, 0.0, 0.0};

// --- Vectors -------------------------------------------------------------------
// The operations the rotations use are templates over the vector type: vec,
// or PairedVec for two vectors at once (math/paired_types.h). A braced
// argument alone makes it a vec.

template <class V = vec>
inline LaneOf<V> vdot(V a, V b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
template <class V = vec>
inline LaneOf<V> vmag2(V v) {
    return vdot(v, v);
}
template <class V = vec>
inline LaneOf<V> vmag(V v) {
    return Sqrt(vmag2(v));
}
template <class V = vec>
inline V vscl(V v, LaneOf<V> s) {
    return {v.x * s, v.y * s, v.z * s};
}
// Fixed arithmetic: one reciprocal, then three multiplications; not v.x / s.
template <class V = vec>
inline V vdiv(V v, LaneOf<V> s) {
    return vscl(v, 1.0 / s);
}
template <class V = vec>
inline V vadd(V a, V b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
template <class V = vec>
inline V vadd3(V a, V b, V c) {
    return vadd(vadd(a, b), c);
}
inline vec vsub(vec a, vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
template <class V = vec>
inline V vneg(V v) {
    return {-v.x, -v.y, -v.z};
}
// Exact equality of every component. For vec, && exits early: the callers'
// vectors nearly always differ in x already.
template <class V = vec>
inline auto veq(V a, V b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

template <class V = vec>
inline V vcross(V a, V b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// Unit-length copy of v. A length within EPS of 1 is kept bit for bit; a
// length of EPS or less (tested with <=) gives the zero vector.
template <class V = vec>
TOLVANE_ALWAYS_INLINE V vnormalize(V v) {
    const LaneOf<V> m = vmag(v);
    return Choose(
        Abs(m - 1.0) <= EPS, [&]() TOLVANE_SIDE { return v; },  //
        m <= EPS, []() TOLVANE_SIDE { return V{}; },            //
        [&]() TOLVANE_SIDE { return vdiv(v, m); });
}

// False only for a length of EPS or less, the length vnormalize takes as no
// direction: a missing reading (a compass that reads zero). A NaN length is
// true, so a NaN vector is handled like any other reading.
inline bool vhaslength(vec v) { return !(vmag(v) <= EPS); }

// True when every component is finite and within READING_LIMIT.
inline bool vinrange(vec v) {
    return std::fabs(v.x) <= READING_LIMIT && std::fabs(v.y) <= READING_LIMIT &&
           std::fabs(v.z) <= READING_LIMIT;
}

// --- Quaternions -----------------------------------------------------------------

template <class Q = quat>
inline LaneOf<Q> qdot(Q p, Q q) {
    return p.x * q.x + p.y * q.y + p.z * q.z + p.w * q.w;
}
inline quat qneg(quat q) { return {-q.x, -q.y, -q.z, -q.w}; }
template <class Q = quat>
inline Q qinv(Q q) {
    return {-q.x, -q.y, -q.z, q.w};
}

inline bool qisfinite(quat q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

// Unit-length copy of q, tested on the squared norm with strict comparisons:
// within EPS of 1 it is kept, below EPS it becomes the identity.
template <class Q = quat>
inline Q qnormalize(Q q) {
    const LaneOf<Q> n = qdot(q, q);
    const Q identity = {0.0, 0.0, 0.0, 1.0};
    return Choose(
        Abs(n - 1.0) < EPS, [&]() TOLVANE_SIDE { return q; },  //
        n < EPS, [&]() TOLVANE_SIDE { return identity; },      //
        [&]() TOLVANE_SIDE {
            // Fixed arithmetic: a reciprocal times each component, not four divisions.
            const LaneOf<Q> r = 1.0 / Sqrt(n);
            return Q{q.x * r, q.y * r, q.z * r, q.w * r};
        });
}

// Hamilton product p (x) q: the rotation q followed by the rotation p.
// Fixed arithmetic: the nesting of each sum is part of the result.
template <class Q = quat>
inline Q qqmul_unity(Q p, Q q) {
    // clang-format off
    return {p.x * q.w + (p.y * q.z + (p.w * q.x - p.z * q.y)),
            p.y * q.w + ((p.w * q.y + p.z * q.x) - p.x * q.z),
            p.z * q.w + ((p.x * q.y - p.y * q.x) + p.w * q.z),
            p.w * q.w - ((p.x * q.x + p.y * q.y) + p.z * q.z)};
    // clang-format on
}

// v turned by q; q is not normalised first (the result scales with its norm).
// Fixed arithmetic: this form, not the sandwich q v q*, which rounds otherwise.
template <class Q = quat>
inline VecOf<Q> qvrot(Q q, VecOf<Q> v) {
    const VecOf<Q> u = {q.x, q.y, q.z};
    const LaneOf<Q> s = q.w;
    const VecOf<Q> t1 = vscl(u, 2.0 * vdot(u, v));
    const VecOf<Q> t2 = vscl(v, s * s - vmag2(u));
    const VecOf<Q> t3 = vscl(vcross(u, v), 2.0 * s);
    return vadd3(t1, t2, t3);
}

// Precision conversions, inline for the single-precision entry points; the
// exported ftovec, tofvec, ftoquat and tofquat are these. Narrowing rounds to
// nearest, ties to even.
inline vec vwiden(vecf v) { return {v.x, v.y, v.z}; }
inline vecf vnarrow(vec v) {
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}
inline quat qwiden(quatf q) { return {q.x, q.y, q.z, q.w}; }
inline quatf qnarrow(quat q) {
    return {static_cast<float>(q.x), static_cast<float>(q.y), static_cast<float>(q.z),
            static_cast<float>(q.w)};
}

inline double radians(double d) { return d * RADIANS_PER_DEGREE; }
inline double degrees(double r) { return r * DEGREES_PER_RADIAN; }

// --- Angles and small rotations (the rest: math/rotations.h) ------------------------

// Rotation by e.z about Z, then e.x about X, then e.y about Y (degrees).
// Fixed arithmetic: each triple product is multiplied left to right.
inline quat rpy2quat_unity(vec e) {
    const double hx = radians(e.x) * 0.5;
    const double hy = radians(e.y) * 0.5;
    const double hz = radians(e.z) * 0.5;
    const double cx = std::cos(hx), sx = std::sin(hx);
    const double cy = std::cos(hy), sy = std::sin(hy);
    const double cz = std::cos(hz), sz = std::sin(hz);
    // clang-format off
    return {sx * cy * cz + cx * sy * sz, cx * sy * cz - sx * cy * sz,
            cx * cy * sz - sx * sy * cz, cx * cy * cz + sx * sy * sz};
    // clang-format on
}

inline quat qnlerp(quat a, quat b, double t) {
    const double u = 1.0 - t;
    return qnormalize({a.x * u + b.x * t, a.y * u + b.y * t, a.z * u + b.z * t, a.w * u + b.w * t});
}

// Cosine of the angle between a and b. False when there is no angle to take:
// a length product below EPS, or nearly parallel or nearly opposite vectors.
// A NaN passes both tests, so it reaches acos and propagates.
inline bool vanglecos(vec a, vec b, double* c) {
    const double m = vmag(a) * vmag(b);
    if (m < EPS) return false;
    *c = vdot(a, b) / m;
    return !(std::fabs(*c) > COS_LIMIT);
}

inline double angle_degree(vec a, vec b) {
    double c;
    return vanglecos(a, b, &c) ? degrees(std::acos(c)) : 0.0;
}

// from turned toward to by angle (radians) in their common plane, its length
// moving from |from| to |to| in proportion. theta is the angle between them in
// radians (0 where vanglecos finds none): the caller has it at hand.
TOLVANE_ALWAYS_INLINE vec vRotateTo(vec from, vec to, double theta, double angle) {
    const double mf = vmag(from);
    const double mt = vmag(to);
    if (theta < EPS) return to;
    const vec nf = vnormalize(from);
    const vec nt = vnormalize(to);
    const double h = vmag(vsub(nf, nt)) * 0.5;
    // Directions just outside the opposite-vector tolerance, with lengths a
    // hair above 1 after normalisation, can give h >= 1: treat them as
    // opposite instead of taking the square root of a negative number.
    const double cosHalfSq = 1.0 - h * h;
    if (cosHalfSq <= 0.0) return to;
    // Fixed arithmetic: a division by h + h (not a product with 0.5 / h), and
    // the length share as angle / theta before it scales the difference.
    const double k = (h - std::sqrt(cosHalfSq) * std::tan(theta * 0.5 - angle)) / (h + h);
    const double j = 1.0 - k;
    const vec p = {nt.x * k + nf.x * j, nt.y * k + nf.y * j, nt.z * k + nf.z * j};
    const double len = mf + (mt - mf) * (angle / theta);
    return vscl(vnormalize(p), len);
}

#endif
