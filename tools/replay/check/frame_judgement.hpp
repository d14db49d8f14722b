// Which sensor's frame is wrong, and the options that fix it: the readings
// carried by the truth against their references (axes, sign, references in
// another frame), gravity's and the field's turns against each other, and
// the gyroscope against both. Where the data admits two fixes, trial replays
// against the truth choose, when there is truth.
#ifndef TOLVANE_TOOLS_CHECK_FRAME_JUDGEMENT_HPP
#define TOLVANE_TOOLS_CHECK_FRAME_JUDGEMENT_HPP

#include <string>
#include <vector>

#include "check/recording_check.hpp"
#include "check/sensor_frames.hpp"
#include "replay/axes.hpp"
#include "replay/options.hpp"

namespace check {

// What the truth says of the accelerometer's and the magnetometer's frames.
// The axes changes apply to the fed readings, on top of the options' axes.
struct TruthVerdict {
    bool accVouched = false, magVouched = false;  // the truth pins the sensor's axes down
    int accAxes = 0, magAxes = 0;                 // the changes, as indexes into replay::AllSignedAxes()
    replay::SignedAxes accChange, magChange;
    bool accRefOff = false, magRefOff = false;  // no axes bring the sensor to its reference
    vec accRef{0, 0, 0}, magRef{0, 0, 0};       // the references the truth implies (unit directions)
    bool Proposes() const;                      // some change at all
};

// The verdict of the comparisons (either may have no rows).
TruthVerdict ProposeFromTruth(const AgainstTruth& acc, const AgainstTruth& mag);

// The gyroscope fit decides scale and axes: the direction turned through
// kMinObservedTurn radians or more (summed over the spans), and the best
// axes leave at most half of it unexplained, and at most half as much as the
// runner-up.
inline constexpr double kMinObservedTurn = 3.0;
bool Decides(const GyroFit& g);

// What judging the frames needs besides the estimates.
struct FrameContext {
    const replay::Options& opt;  // the options given
    replay::Options trialBase;   // those of a trial replay: the given ones with the settled units
    References refs;             // in effect
    const TrialReplay& trial;    // empty without truth
};

// The option words of the verdict's changes (empty when none), which amend
// the options given.
std::string VerdictOptions(const FrameContext& c, const TruthVerdict& v);

// The findings of a proposed verdict (acc-axes, mag-axes, references), made
// only when a trial replay with them comes clearly nearer the truth than one
// without; returns the verdict kept (no changes when not confirmed).
TruthVerdict JudgeTruth(const TruthVerdict& proposed, const Estimates& e, const FrameContext& c,
                        std::vector<Finding>* out);

// The gyroscope's axes against the other two sensors (gyro-axes), or the
// other two against each other when gravity's and the field's turns decide
// on different axes (acc-axes or mag-axes, never gyro-axes). dirs: the
// directions the fits were made on (the truth's changes applied).
void JudgeAxes(const Estimates& e, const Directions& dirs, const TruthVerdict& truth, const FrameContext& c,
               std::vector<Finding>* out);

}  // namespace check

#endif
