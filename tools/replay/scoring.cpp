/*
 * Compares replayed orientations with the truth of an earlier row and reduces the errors to RMS
 * figures. LaggedTruth counts its lag in pushes, so it needs every row, moving or not, in order.
 * Scorer sums squared errors row by row, and Finish picks the vertical and takes the roots.
 */
#include "scoring.hpp"

#include <cmath>

#include "angles.hpp"

namespace replay {

int NearestAxis(vec v) {
    const double ax = std::fabs(v.x), ay = std::fabs(v.y), az = std::fabs(v.z);
    if (az >= ax && az >= ay) return 2;
    return ay >= ax ? 1 : 0;
}

int VerticalAxis(const Options& opt, vec accReference) {
    return opt.vertical >= 0 ? opt.vertical : NearestAxis(accReference);
}

LaggedTruth::Entry LaggedTruth::Push(const Row& row) {
    const Entry now{row.hasTruth, row.truth};
    if (lag_ == 0) return now;
    // The ring grows to lag entries as rows arrive; slot next_ holds the
    // truth of row i - lag once it is full.
    if (ring_.size() < lag_) {
        ring_.push_back(now);
        return {false, {}};
    }
    // With lag 2, rows 0 and 1 fill the slots; row 2 takes row 0's truth from slot 0, then
    // overwrites it with its own.
    const Entry lagged = ring_[next_];
    ring_[next_] = now;
    next_ = next_ + 1 == lag_ ? 0 : next_ + 1;
    return lagged;
}

void Scorer::Add(long index, bool moving, const LaggedTruth::Entry& truth, const RowResult& r) {
    // Rows before the lag have no counterpart, so they do not count as missing truth.
    if (index < opt_.truthLag || !moving) return;
    if (!truth.present) {
        ++noTruth_;
        return;
    }
    const quat est = opt_.scoreSmoothed ? r.smoothed : r.q;
    for (int v = 0; v < 3; ++v) {
        const AngleError e = ErrorAngles(est, truth.q, v);
        // Added for one axis only, or the total would be summed three times per row.
        if (v == 0) total_ += e.total * e.total;
        heading_[v] += e.heading * e.heading;
        inclination_[v] += e.inclination * e.inclination;
    }
    ++n_;
}

Score Scorer::Finish(vec accReference) const {
    Score s;
    s.vertical = VerticalAxis(opt_, accReference);
    s.n = n_;
    s.noTruth = noTruth_;
    if (s.n > 0) {
        s.total = std::sqrt(total_ / s.n);
        s.heading = std::sqrt(heading_[s.vertical] / s.n);
        s.inclination = std::sqrt(inclination_[s.vertical] / s.n);
    }
    return s;
}

}  // namespace replay
