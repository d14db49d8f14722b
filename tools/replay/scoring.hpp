// Error figures of a replay against the recording's true orientation,
// gathered row by row.
#ifndef TOLVANE_TOOLS_SCORING_HPP
#define TOLVANE_TOOLS_SCORING_HPP

#include <vector>

#include "csv_reader.hpp"
#include "options.hpp"
#include "run.hpp"

namespace replay {

// RMS errors in degrees over the scored rows.
struct Score {
    long n = 0;        // rows scored
    long noTruth = 0;  // moving rows skipped because their truth is missing
    int vertical = 1;  // 0, 1, 2 for x, y, z
    double total = 0, heading = 0, inclination = 0;
};

// The axis of the largest component of v (z, then y on ties).
int NearestAxis(vec v);

// --vertical, else the axis nearest to the accelerometer reference.
int VerticalAxis(const Options& opt, vec accReference);

// The truth row i is scored against: that of row i - --truth-lag. Keeps the
// last lag + 1 truths.
class LaggedTruth {
public:
    struct Entry {
        bool present;  // the row exists and its truth is finite
        quat q;
    };
    explicit LaggedTruth(long lag) : lag_(static_cast<size_t>(lag)) {}
    // Takes row i's truth and returns that of row i - lag (absent before
    // row lag).
    Entry Push(const Row& row);

private:
    size_t lag_, next_ = 0;
    std::vector<Entry> ring_;
};

// Row i's output (q or qSmoothed, --score) against its lagged truth, over the
// moving rows. The heading and inclination are summed about every axis, so
// that the vertical can follow the references the replay ends with.
class Scorer {
public:
    explicit Scorer(const Options& opt) : opt_(opt) {}
    void Add(long index, bool moving, const LaggedTruth::Entry& truth, const RowResult& r);
    Score Finish(vec accReference) const;

private:
    const Options& opt_;
    long n_ = 0, noTruth_ = 0;
    double total_ = 0, heading_[3] = {}, inclination_[3] = {};
};

}  // namespace replay

#endif
