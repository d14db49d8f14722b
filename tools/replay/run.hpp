// The replay itself: the references and calibration of the options, and one
// library call per row of the recording.
#ifndef TOLVANE_TOOLS_RUN_HPP
#define TOLVANE_TOOLS_RUN_HPP

#include <string>
#include <vector>

#include "csv_reader.hpp"
#include "options.hpp"
#include "tolvane/tolvane.hpp"

namespace replay {

// What the library gave back for one row.
struct RowResult {
    quat q;         // the returned orientation
    quat smoothed;  // qSmoothed of the newest record
    double variance;
    bool accepted;  // the row made a new record
};

struct RunResult {
    std::vector<RowResult> rows;  // one per row of the recording
    long rejectedGap = 0;
    long rejectedReading = 0;
    int firstRejectedLine = 0;  // 0: none
    std::string firstRejectedWhy;
    bool calibrated = false;  // the calibration option took effect
};

// Feeds the recording through the library's one estimator, which should be
// unused before the call.
RunResult Run(const Recording& rec, const Options& opt);

}  // namespace replay

#endif
