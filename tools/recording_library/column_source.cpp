/*
 * Serves a recording held in the caller's arrays as a stream of rows. The constructor rejects
 * incomplete column groups and settles the layout, which Rewind hands out as it returns to the
 * first row; Next then fills one row per call until the rows run out. Values are read through the
 * caller's pointers at each call, so the arrays must stay valid while rows are being read.
 */
#include "column_source.hpp"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "replay/tool_error.hpp"

namespace replay {

namespace {

// The stride counts elements, not bytes, and 0 means adjacent values: with stride 3, row 2 reads
// values[6].
double At(const TVR_Column& c, long i) { return c.values[i * (c.stride ? c.stride : 1)]; }

bool Present(const TVR_Column& c) { return c.values != nullptr; }

int CountPresent(const TVR_Column* c, int n) {
    int k = 0;
    for (int i = 0; i < n; ++i) k += Present(c[i]);
    return k;
}

}  // namespace

ColumnSource::ColumnSource(const TVR_Columns& c) : c_(c), name_(c.name ? c.name : "columns") {
    const std::string where = name_ + ": ";
    if (c.rows < 0) throw Fatal(where + "a negative row count");
    if (CountPresent(c.acc, 3) != 3 || CountPresent(c.gyr, 3) != 3)
        throw Fatal(where + "the accelerometer and the gyroscope need all three columns");
    const int mag = CountPresent(c.mag, 3);
    if (mag != 0 && mag != 3) throw Fatal(where + "the magnetometer needs all three columns or none");
    const int truth = CountPresent(c.truth, 4);
    if (truth != 0 && truth != 4)
        throw Fatal(where + "the truth needs all four columns qx, qy, qz, qw or none");
    // Gaps alone are enough, and an empty recording needs neither.
    if (!c.gaps && !c.time_ticks && !Present(c.time) && c.rows > 0)
        throw Fatal(where + "no timestamps and no gaps");
    layout_.magColumns = mag == 3;
    layout_.truthColumns = truth == 4;
    layout_.movingColumn = Present(c.moving);
    layout_.stampName = c.time_name ? c.time_name : "t";
}

Layout ColumnSource::Rewind() {
    next_ = 0;
    return layout_;
}

bool ColumnSource::Next(Row& r) {
    if (next_ >= c_.rows) return false;
    const long i = next_++;
    char stamp[40];
    r.line = static_cast<int>(i + 1);
    r.hasGap = c_.gaps != nullptr;
    r.gap = r.hasGap ? c_.gaps[i] : 0;
    // Integer ticks take precedence over the time column and stay exact in ti, while td rounds
    // beyond 2^53.
    if (c_.time_ticks) {
        r.integral = true;
        r.ti = c_.time_ticks[i];
        r.td = static_cast<double>(r.ti);
        std::snprintf(stamp, sizeof stamp, "%" PRId64, r.ti);
    } else {
        r.integral = false;
        r.ti = 0;
        // With gaps only, the row index stands in as the time.
        r.td = Present(c_.time) ? At(c_.time, i) : static_cast<double>(i);
        // A NaN or infinite time is tolerated when the row has its own gap.
        if (!std::isfinite(r.td) && !r.hasGap)
            throw ToolError(1, name_ + ": row " + std::to_string(i + 1) + ": column " + layout_.stampName +
                                   ": not a finite timestamp");
        std::snprintf(stamp, sizeof stamp, "%.17g", r.td);
    }
    r.stamp = stamp;
    r.acc = {At(c_.acc[0], i), At(c_.acc[1], i), At(c_.acc[2], i)};
    r.gyr = {At(c_.gyr[0], i), At(c_.gyr[1], i), At(c_.gyr[2], i)};
    r.mag = layout_.magColumns ? vec{At(c_.mag[0], i), At(c_.mag[1], i), At(c_.mag[2], i)} : vec{0, 0, 0};
    r.hasTruth = false;
    r.truth = {0, 0, 0, 0};
    if (layout_.truthColumns) {
        r.truth = {At(c_.truth[0], i), At(c_.truth[1], i), At(c_.truth[2], i), At(c_.truth[3], i)};
        // One non-finite component marks the whole truth as absent for this row.
        r.hasTruth = std::isfinite(r.truth.x) && std::isfinite(r.truth.y) && std::isfinite(r.truth.z) &&
                     std::isfinite(r.truth.w);
    }
    // Without the column every row counts as moving, and so does a NaN, which compares unequal to
    // 0.
    r.moving = !layout_.movingColumn || At(c_.moving, i) != 0.0;
    return true;
}

}  // namespace replay
