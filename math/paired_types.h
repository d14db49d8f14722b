// Vectors and quaternions of two lanes: lane 0 holds one vector (quaternion),
// lane 1 another, component by component, so that the vector operations
// written for vec and quat compute both at once (math/lanes.h).
#ifndef TOLVANE_MATH_PAIRED_TYPES_H
#define TOLVANE_MATH_PAIRED_TYPES_H

#include "math/lane_choice.h"
#include "tolvane/tolvane.hpp"

struct PairedVec {
    Lanes x, y, z;
};
struct PairedQuat {
    Lanes x, y, z, w;
};

inline PairedVec Pair(vec lane0, vec lane1) {
    return {{lane0.x, lane1.x}, {lane0.y, lane1.y}, {lane0.z, lane1.z}};
}
inline PairedVec Swapped(PairedVec v) { return {Swapped(v.x), Swapped(v.y), Swapped(v.z)}; }
inline PairedQuat Pair(quat lane0, quat lane1) {
    return {{lane0.x, lane1.x}, {lane0.y, lane1.y}, {lane0.z, lane1.z}, {lane0.w, lane1.w}};
}
template <int kLane>
inline quat LaneOfPair(PairedQuat q) {
    return {q.x.v[kLane], q.y.v[kLane], q.z.v[kLane], q.w.v[kLane]};
}

inline PairedVec Select(LaneMask c, PairedVec a, PairedVec b) {
    return {Select(c, a.x, b.x), Select(c, a.y, b.y), Select(c, a.z, b.z)};
}
inline PairedQuat Select(LaneMask c, PairedQuat a, PairedQuat b) {
    return {Select(c, a.x, b.x), Select(c, a.y, b.y), Select(c, a.z, b.z), Select(c, a.w, b.w)};
}

// The component type of a vector or quaternion (double or Lanes), and the
// vector and quaternion types of a component type.
template <class V>
using LaneOf = decltype(V::x);
template <class L>
struct TypesOfLane;
template <>
struct TypesOfLane<double> {
    using Vec = vec;
    using Quat = quat;
};
template <>
struct TypesOfLane<Lanes> {
    using Vec = PairedVec;
    using Quat = PairedQuat;
};
template <class V>
using QuatOf = typename TypesOfLane<LaneOf<V>>::Quat;
template <class Q>
using VecOf = typename TypesOfLane<LaneOf<Q>>::Vec;

#endif
