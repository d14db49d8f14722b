// Where a recording holds still, judged from the accelerometer and the
// magnetometer only (the gyroscope is what a still period is used to judge).
// A row is still when both sensors hold still in the window of 51 rows
// centred on it; the verdicts come row by row, 25 rows behind the readings,
// so that a recording of any length is judged in constant memory.
#ifndef TOLVANE_TOOLS_STILL_HPP
#define TOLVANE_TOOLS_STILL_HPP

#include <cstddef>
#include <vector>

#include "tolvane/tolvane.hpp"

namespace replay {

class StillDetector {
public:
    static constexpr size_t kHalf = 25;  // rows on either side of the window's centre

    // Adds the next row's readings. When a row's verdict is ready (the row
    // kHalf + 1 rows back), returns true with its index and verdict.
    bool Add(vec acc, vec mag, size_t* row, bool* still);
    // The rows still without a verdict after the last one are not still:
    // their windows run past the end.

private:
    static constexpr size_t kRing = 64;  // prefix sums kept: more than a window
    struct Prefix {
        vec accSum, magSum;
        double accSquares, magSquares;
    };
    const Prefix& At(size_t i) const { return ring_[i % kRing]; }
    Prefix ring_[kRing]{};
    size_t count_ = 0;
};

// The verdicts of a whole series (acc and mag parallel, one entry per row).
std::vector<bool> FindStillRows(const std::vector<vec>& acc, const std::vector<vec>& mag);

}  // namespace replay

#endif
