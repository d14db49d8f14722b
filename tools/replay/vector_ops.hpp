// Plain arithmetic on the library's three-vectors, in the groupings the
// tool's bit-exact conversions rely on.
#ifndef TOLVANE_TOOLS_VECTOR_OPS_HPP
#define TOLVANE_TOOLS_VECTOR_OPS_HPP

#include <cmath>

#include "tolvane/tolvane.hpp"

namespace replay {

inline double dot(vec a, vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline double norm(vec v) { return std::sqrt(dot(v, v)); }
inline vec add(vec a, vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline vec sub(vec a, vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline vec scale(vec v, double s) { return {v.x * s, v.y * s, v.z * s}; }

}  // namespace replay

#endif
