// The replay itself: the references and calibration of the options, and one
// library call per row of the recording, row by row.
#ifndef TOLVANE_TOOLS_RUN_HPP
#define TOLVANE_TOOLS_RUN_HPP

#include <cstdint>

#include "csv_reader.hpp"
#include "estimator_calls.hpp"
#include "options.hpp"
#include "row_counts.hpp"
#include "tolvane/tolvane.hpp"

namespace replay {

// What the library gave back for one row.
struct RowResult {
    quat q;         // the returned orientation
    quat smoothed;  // qSmoothed of the newest record
    double variance;
    bool accepted;  // the row made a new record
};

// Feeds rows through the library: the plain entries' estimator, which should
// be unused before the first row, or an estimator object with the settings of
// the options. The constructor sets the references of the options.
class Replay {
public:
    Replay(const Options& opt, int64_t firstGap);
    // fed: a row with the units applied, in file order.
    RowResult Feed(const Row& fed);

    const RowCounts& counts() const { return counts_; }
    bool calibrated() const { return calibrated_; }
    // Index (from 0) of the first row after the calibration; meaningful
    // when calibrated().
    long calibratedFrom() const { return calibratedFrom_; }
    // The estimator the rows go to.
    EstimatorCalls& library() { return library_; }
    const EstimatorCalls& library() const { return library_; }

private:
    const Options& opt_;
    int64_t firstGap_;
    bool haveHeld_ = false;
    Row lastHeld_{};  // the last row whose readings the library kept
    long index_ = 0;
    RowCounts counts_;
    bool calibrated_ = false;
    long calibratedFrom_ = 0;
    EstimatorCalls library_;
};

}  // namespace replay

#endif
