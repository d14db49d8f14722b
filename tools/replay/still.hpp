// Where a recording holds still, judged from the accelerometer and the
// magnetometer only (the gyroscope is what a still period is used to judge).
#ifndef TOLVANE_TOOLS_STILL_HPP
#define TOLVANE_TOOLS_STILL_HPP

#include <cstddef>
#include <vector>

#include "tolvane/tolvane.hpp"

namespace replay {

// Rows at the centre of a window in which both sensors hold still; acc and
// mag are parallel series, one entry per row.
std::vector<bool> FindStillRows(const std::vector<vec>& acc, const std::vector<vec>& mag);

// A run of consecutive still rows [first, last] (indices into the series).
struct StillPeriod {
    bool found = false;
    size_t first = 0, last = 0;
};

// The first run of still rows whose times (one per row, in seconds) span at
// least minSeconds.
StillPeriod FirstStillPeriod(const std::vector<bool>& still, const std::vector<double>& seconds,
                             double minSeconds);

}  // namespace replay

#endif
