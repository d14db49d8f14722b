// Bit-exact comparisons of the fuzz checks, and what widening and narrowing
// between the two precisions must give.
#ifndef TOLVANE_FUZZ_EXACT_COMPARE_H
#define TOLVANE_FUZZ_EXACT_COMPARE_H

#include <cmath>
#include <cstring>

#include "tolvane/tolvane.hpp"

// The bound is inclusive: InRange still accepts a magnitude of exactly 1e30.
constexpr double kReadingLimit = 1e30;  // larger readings are refused

// Comparing bytes instead of using == tells -0 from +0 and lets a NaN equal itself when its
// payload matches.
inline bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool SameBits(const vec& a, const vec& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
inline bool SameBits(const quat& a, const quat& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// A narrowed value: round to nearest, NaN stays NaN (its payload may change).
inline bool Narrowed(float f, double d) {
    // The cast sets the expected bits, so a double of -0 must come out as -0, and one that rounds
    // past the float range, such as 1e39, as infinity.
    return std::isnan(d) ? std::isnan(f) : SameBits(f, static_cast<float>(d));
}
inline bool Narrowed(const vecf& f, const vec& d) {
    return Narrowed(f.x, d.x) && Narrowed(f.y, d.y) && Narrowed(f.z, d.z);
}
inline bool Narrowed(const quatf& f, const quat& d) {
    return Narrowed(f.x, d.x) && Narrowed(f.y, d.y) && Narrowed(f.z, d.z) && Narrowed(f.w, d.w);
}
inline bool Widened(const vec& d, const vecf& f) {
    // A double holds every finite float exactly, so there is no rounding to allow for and the bits
    // must agree.
    return SameBits(d, vec{static_cast<double>(f.x), static_cast<double>(f.y), static_cast<double>(f.z)});
}
inline bool Widened(const quat& d, const quatf& f) {
    return SameBits(d, quat{static_cast<double>(f.x), static_cast<double>(f.y), static_cast<double>(f.z),
                            static_cast<double>(f.w)});
}

inline bool InRange(double v) { return std::isfinite(v) && std::fabs(v) <= kReadingLimit; }
inline bool InRange(const vec& v) { return InRange(v.x) && InRange(v.y) && InRange(v.z); }
inline bool Finite(const quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
// Float to double is not a narrowing conversion, so the braces accept it without the casts Narrow
// needs.
inline vec Widen(const vecf& f) { return {f.x, f.y, f.z}; }
inline vecf Narrow(const vec& d) {
    return {static_cast<float>(d.x), static_cast<float>(d.y), static_cast<float>(d.z)};
}

#endif
