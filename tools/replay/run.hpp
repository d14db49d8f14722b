// The replay itself: the references and calibration of the options, and one
// call of an estimator object per row of the recording, row by row.
#ifndef TOLVANE_TOOLS_RUN_HPP
#define TOLVANE_TOOLS_RUN_HPP

#include <cstdint>

#include "csv_reader.hpp"
#include "options.hpp"
#include "row_counts.hpp"
#include "tolvane/tolvane.hpp"
#include "tolvane/tolvane_estimator.h"

namespace replay {

// What the library gave back for one row.
struct RowResult {
    quat q;         // the returned orientation
    quat smoothed;  // qSmoothed of the newest record
    double variance;
    bool accepted;  // the row made a new record
};

// The references the options set before the first row: --acc-ref and
// --mag-ref, or those of --frame enu: gravity (0, 0, 9.8) as the
// accelerometer reads it at rest, and the field (cos I sin D, cos I cos D,
// -sin I) for an inclination I (downward) and declination D (east).
struct References {
    bool haveAcc = false, haveMag = false;
    vec acc{}, mag{};
};
References ReferencesOf(const Options& opt);

// Feeds rows through the estimator e, from the state it has. The
// constructor sets the settings of the options, when they name any, and
// their references.
class Replay {
public:
    Replay(const Options& opt, int64_t firstGap, TVE_Estimator* e);
    // fed: a row with the units applied, in file order.
    RowResult Feed(const Row& fed);

    const RowCounts& counts() const { return stepper_.counts(); }
    const Step& lastStep() const { return step_; }  // of the row fed last
    bool calibrated() const { return calibrated_; }
    // Index (from 0) of the first row after the calibration; meaningful
    // when calibrated().
    long calibratedFrom() const { return calibratedFrom_; }

private:
    const Options& opt_;
    TVE_Estimator* e_;
    RowStepper stepper_;
    Step step_{};
    long index_ = 0;
    bool calibrated_ = false;
    long calibratedFrom_ = 0;
};

}  // namespace replay

#endif
