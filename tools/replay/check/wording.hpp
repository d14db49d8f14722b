// The words of the recording check: each finding's message and fix, built
// from the figures its rule found. No rule lives here; the rules live in
// recording_check.cpp and decide which finding is made, and with what.
#ifndef TOLVANE_TOOLS_CHECK_WORDING_HPP
#define TOLVANE_TOOLS_CHECK_WORDING_HPP

#include <cstddef>
#include <string>

#include "check/estimates.hpp"
#include "replay/axes.hpp"
#include "replay/options.hpp"

namespace check {

struct Text {
    std::string message, fix, alternative;  // alternative: a second fix, or empty
};

std::string TimeUnitName(double ticksPerSecond);
std::string GyroUnitName(replay::GyroUnit u);

// A set of unit options, written as the options that select it; empty when
// nothing changes against opt.
struct UnitChange {
    bool time = false, gap = false, gyro = false;
    double timeTicks = 0, gapTicks = 0;
    replay::GyroUnit gyroUnit = replay::GyroUnit::kDegPerUnit;
};
std::string UnitOptions(const UnitChange& c);

Text RefusedGaps(const TimeEstimate& t, const replay::Options& opt);
Text LongGaps(const TimeEstimate& t);
Text ImplausibleRate(double stepMedian, double ticks, bool assumed, double rateHz, const UnitChange& fix,
                     double fixedRateHz, bool gyroAgrees);
Text AccScale(double accNorm, double newScale);
Text MagScale(double magNorm, double newDivisor);
Text MagOffset(const SphereFit& fit, vec offset, vec newOffset);
Text MagDisturbance(double spread);
Text LittleMotion(bool sensorsDisagree, bool littleTurning, double observedTurnRadians);
// scale: the factor the fed rate is off by; fix empty: no unit matches.
Text GyroScale(double scale, const UnitChange& fix, bool fixFound);
// The gyroscope's axes against the other two sensors'. sensorsAgree: gravity
// and the field each found these axes. other: the accelerometer's and the
// magnetometer's axes that fix it instead (when the axes are not mirrored).
// trial*: the RMS error against the truth with each fix, NaN when not tried;
// decisive: they differ enough to keep the better one alone.
Text GyroAxes(const replay::SignedAxes& found, const replay::SignedAxes& gyroFix, bool sensorsAgree,
              bool haveOther, const replay::SignedAxes& accFix, const replay::SignedAxes& magFix,
              double trialGyro, double trialOther, bool decisive);
// timeTicks: the settled time unit, changed from the options or assumed.
Text GyroBiasFound(vec fileUnits, vec fedUnits, vec newBias, double degPerSecond, double timeTicks,
                   bool timeChanged, bool timeAssumed);
// The magnetometer reads no field throughout, or up to the given line, the
// fed row's number (from 1) given as row.
Text NoFieldThroughout();
Text NoFieldUntil(int line, size_t row);

}  // namespace check

#endif
