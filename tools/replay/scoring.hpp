// Error figures of a replay against the recording's true orientation.
#ifndef TOLVANE_TOOLS_SCORING_HPP
#define TOLVANE_TOOLS_SCORING_HPP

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

// Row i's output (q or qSmoothed, --score) against the truth of row
// i - --truth-lag, over the moving rows, about VerticalAxis.
Score ScoreRun(const Recording& rec, const RunResult& run, const Options& opt, vec accReference);

}  // namespace replay

#endif
