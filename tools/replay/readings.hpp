// Which readings the library takes: every component finite and at most 1e30
// in magnitude, after the narrowing to float on the single-precision path.
// The check judges exactly the rows the replay would have the library take.
#ifndef TOLVANE_TOOLS_READINGS_HPP
#define TOLVANE_TOOLS_READINGS_HPP

#include <cmath>

#include "tolvane/tolvane.hpp"

namespace replay {

constexpr double kReadingLimit = 1e30;

inline bool ComponentTaken(double v, bool singlePrecision) {
    const double fed = singlePrecision ? static_cast<double>(static_cast<float>(v)) : v;
    return std::fabs(fed) <= kReadingLimit;
}

inline bool VectorTaken(vec v, bool singlePrecision) {
    return ComponentTaken(v.x, singlePrecision) && ComponentTaken(v.y, singlePrecision) &&
           ComponentTaken(v.z, singlePrecision);
}

inline bool ReadingsTaken(vec acc, vec gyr, vec mag, bool singlePrecision) {
    return VectorTaken(acc, singlePrecision) && VectorTaken(gyr, singlePrecision) &&
           VectorTaken(mag, singlePrecision);
}

}  // namespace replay

#endif
