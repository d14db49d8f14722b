/*
 * Takes the gyroscope's offset as the mean rate over the first still period of at least a second.
 * Add hands rows to the detector and keeps them in a ring, since a verdict may concern an earlier
 * row; Verdict gathers still rows into a run, and CloseRun decides whether it was long enough.
 * Finish comes after the last row, and simply returns the given offset when no search was asked
 * for.
 */
#include "gyro_bias.hpp"

#include <cmath>
#include <cstdio>

#include "tool_error.hpp"
#include "vector_ops.hpp"

namespace replay {

namespace {

constexpr double kMinStillSeconds = 1.0;

bool Finite3(vec v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void GyroBiasSearch::Add(const Row& r, long dataRow) {
    if (!opt_.gyroBiasAuto || found_ || !Finite3(r.acc) || !Finite3(r.gyr) || !Finite3(r.mag)) return;
    static_assert(sizeof pending_ / sizeof pending_[0] > StillDetector::kHalf + 1,
                  "room for the rows awaiting");
    // Counts only rows given to the detector, whose verdicts use that numbering; dataRow also
    // counts the rows skipped above.
    const size_t index = detectorRows_++;
    pending_[index % 64] = {dataRow, r.line, r.gyr, r.td / opt_.fileTicks};
    size_t row;
    bool still;
    if (detector_.Add(r.acc, sub(r.mag, opt_.magOffset), &row, &still)) Verdict(row, still);
}

void GyroBiasSearch::Verdict(size_t row, bool still) {
    // Keeps the sum and the ends of the run already found from being overwritten.
    if (found_) return;
    if (!still) {
        CloseRun();
        return;
    }
    const Entry& e = pending_[row % 64];
    if (!inRun_) {
        inRun_ = true;
        first_ = e;
        sum_ = {0, 0, 0};
        n_ = 0;
    }
    sum_ = add(sum_, e.gyr);
    n_ += 1;
    last_ = e;
}

void GyroBiasSearch::CloseRun() {
    if (!inRun_) return;
    inRun_ = false;
    // Measured from first to last row: 100 rows spaced 10 ms apart span 0.99 s and are not enough.
    found_ = last_.seconds - first_.seconds >= kMinStillSeconds;
}

GyroBias GyroBiasSearch::Finish() {
    GyroBias b;
    if (!opt_.gyroBiasAuto) {
        b.bias = opt_.gyroBias;
        return b;
    }
    CloseRun();  // the rows without a verdict are not still
    if (!found_)
        throw Fatal(opt_.input +
                    ": --gyro-bias auto: no still period of 1 s or more (is --time-unit right?); give "
                    "the offset as X,Y,Z");
    b.bias = {sum_.x / n_, sum_.y / n_, sum_.z / n_};
    b.automatic = true;
    // Data rows are numbered from 0 inside and reported from 1.
    b.firstRow = first_.dataRow + 1;
    b.lastRow = last_.dataRow + 1;
    b.firstLine = first_.line;
    b.lastLine = last_.line;
    b.seconds = last_.seconds - first_.seconds;
    return b;
}

std::string DescribeAutoBias(const GyroBias& b) {
    char text[256];
    std::snprintf(
        text, sizeof text,
        "--gyro-bias auto: %.6g,%.6g,%.6g (file units), the mean of data rows %ld to %ld (lines %d to %d, "
        "%.2f s at rest)",
        b.bias.x, b.bias.y, b.bias.z, b.firstRow, b.lastRow, b.firstLine, b.lastLine, b.seconds);
    return text;
}

}  // namespace replay
