// The median of a set of numbers: the middle one, or the mean of the two
// middle ones for an even count.
#ifndef TOLVANE_TOOLS_MEDIAN_HPP
#define TOLVANE_TOOLS_MEDIAN_HPP

#include <algorithm>
#include <limits>
#include <vector>

namespace replay {

// NaN when empty.
inline double Median(std::vector<double> v) {
    if (v.empty()) return std::numeric_limits<double>::quiet_NaN();
    const size_t h = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + h, v.end());
    if (v.size() % 2) return v[h];
    return 0.5 * (v[h] + *std::max_element(v.begin(), v.begin() + h));
}

}  // namespace replay

#endif
