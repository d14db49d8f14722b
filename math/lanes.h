// Two doubles side by side, for computing two results of the same steps with
// one instruction per operation (SSE2 on x86-64, NEON on 64-bit Arm). Each lane
// is rounded exactly as the scalar operation rounds (no fused multiply-add
// here either: -ffp-contract=off applies to these operations too), so a body
// written once for double and for Lanes gives the same bits in every lane.
#ifndef TOLVANE_MATH_LANES_H
#define TOLVANE_MATH_LANES_H

#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__aarch64__)
#include <arm_neon.h>
#endif

typedef double LaneBits __attribute__((vector_size(16)));
typedef long long LaneMaskBits __attribute__((vector_size(16)));

struct Lanes {
    LaneBits v;
    Lanes() = default;
    Lanes(double both) : v{both, both} {}  // implicit, as a constant in the generic bodies
    Lanes(double lane0, double lane1) : v{lane0, lane1} {}
    explicit Lanes(LaneBits bits) : v(bits) {}
};

// The result of a comparison of Lanes: all bits set in a lane where it holds.
// && and || combine masks lane by lane and evaluate both sides, so that the
// same condition reads the same for bool and for LaneMask.
struct LaneMask {
    LaneMaskBits m;
};

inline Lanes operator+(Lanes a, Lanes b) { return Lanes(a.v + b.v); }
inline Lanes operator-(Lanes a, Lanes b) { return Lanes(a.v - b.v); }
inline Lanes operator*(Lanes a, Lanes b) { return Lanes(a.v * b.v); }
inline Lanes operator/(Lanes a, Lanes b) { return Lanes(a.v / b.v); }
inline Lanes operator-(Lanes a) { return Lanes(-a.v); }

inline LaneMask operator<(Lanes a, Lanes b) { return {a.v < b.v}; }
inline LaneMask operator<=(Lanes a, Lanes b) { return {a.v <= b.v}; }
inline LaneMask operator==(Lanes a, Lanes b) { return {a.v == b.v}; }

inline LaneMask operator&&(LaneMask a, LaneMask b) { return {a.m & b.m}; }
inline LaneMask operator||(LaneMask a, LaneMask b) { return {a.m | b.m}; }
// The two lanes exchanged.
inline Lanes Swapped(Lanes a) { return Lanes(__builtin_shufflevector(a.v, a.v, 1, 0)); }

inline bool AnyLane(LaneMask c) { return (c.m[0] | c.m[1]) != 0; }

// The operations the generic bodies take from the C library for double.
inline double Abs(double x) { return std::fabs(x); }
inline double Sqrt(double x) { return std::sqrt(x); }
inline Lanes Abs(Lanes a) {
    const LaneMaskBits magnitude = {0x7fffffffffffffffLL, 0x7fffffffffffffffLL};
    return Lanes((LaneBits)((LaneMaskBits)a.v & magnitude));
}
// Correctly rounded in each lane, as the scalar square root is.
inline Lanes Sqrt(Lanes a) {
#if defined(__SSE2__)
    return Lanes((LaneBits)_mm_sqrt_pd((__m128d)a.v));
#elif defined(__aarch64__)
    return Lanes((LaneBits)vsqrtq_f64((float64x2_t)a.v));
#else
    return Lanes(std::sqrt(a.v[0]), std::sqrt(a.v[1]));
#endif
}

#endif
