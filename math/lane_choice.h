// How the bodies written once for double and for Lanes take their decisions.
//
// - Choose(c, then, otherwise): the common decisions (a normalisation that
//   keeps, zeroes or divides). For double it is the branch; for Lanes both
//   sides are computed and each lane takes its own. Computing the side a lane
//   does not take is harmless: its value is dropped.
// - Branch(c, branches): the rare decisions (degenerate directions). For
//   double it is the branch. A body of Lanes goes the way the scalar body goes
//   when c is false, and records the lanes where c holds in a LaneFallback: its
//   caller recomputes such a pair one lane at a time with the scalar body.
#ifndef TOLVANE_MATH_LANE_CHOICE_H
#define TOLVANE_MATH_LANE_CHOICE_H

#include "math/lanes.h"

// For the sides of a Choose, which are inlined wherever it is.
#define TOLVANE_SIDE __attribute__((always_inline))

// Lane by lane, a where c holds and b elsewhere.
inline Lanes Select(LaneMask c, Lanes a, Lanes b) {
    const LaneMaskBits bits = (c.m & (LaneMaskBits)a.v) | (~c.m & (LaneMaskBits)b.v);
    return Lanes((LaneBits)bits);
}

template <class Then, class Else>
inline __attribute__((always_inline)) auto Choose(bool c, Then then, Else otherwise) {
    return c ? then() : otherwise();
}
template <class Then, class Else>
inline __attribute__((always_inline)) auto Choose(LaneMask c, Then then, Else otherwise) {
    return Select(c, then(), otherwise());
}
// The first of two choices whose condition holds, else otherwise().
template <class Mask, class Then1, class Then2, class Else>
inline __attribute__((always_inline)) auto Choose(Mask c1, Then1 then1, Mask c2, Then2 then2,
                                                  Else otherwise) {
    return Choose(c1, then1, [&]() TOLVANE_SIDE { return Choose(c2, then2, otherwise); });
}

// The scalar body: every branch is its own.
struct ScalarBranches {};
inline bool Branch(bool c, ScalarBranches&) { return c; }

// A body of Lanes: the lanes that reached a rare branch.
struct LaneFallback {
    LaneMask seen = {{0, 0}};
    bool any() const { return AnyLane(seen); }
};
inline bool Branch(LaneMask c, LaneFallback& fallback) {
    fallback.seen = fallback.seen || c;
    return false;
}

#endif
