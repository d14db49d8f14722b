// The words of the recording check: each finding's message and fix, built
// from the figures its rule found. No rule lives here; the rules live in
// recording_check.cpp and decide which finding is made, and with what.
#ifndef TOLVANE_TOOLS_CHECK_WORDING_HPP
#define TOLVANE_TOOLS_CHECK_WORDING_HPP

#include <cstddef>
#include <string>

#include "check/estimates.hpp"
#include "check/sensor_frames.hpp"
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
// Gravity's turns match the rate as pg, the field's as pf: the sensor named
// reads in axes of its own. trial*: the RMS errors of the fix and the
// alternative replayed against the truth (NaN when not replayed).
Text SensorAxesByTurns(const char* sensor, const replay::SignedAxes& pg, const replay::SignedAxes& pf,
                       const std::string& fix, const std::string& alternative, double trialFix,
                       double trialAlternative);
// One direction alone decides the turns, on the axes p: the sensor's axes
// (the magnetometer's for the field) or the gyroscope's explain them. fix
// first, alternative when the data cannot tell (empty when the trial replays
// decided).
Text OneSensorTurns(bool magnetometer, const replay::SignedAxes& p, const std::string& fix,
                    const std::string& alternative, double trialSensor, double trialGyro);
// The accelerometer and the magnetometer share a mirrored frame, which the
// trial replays chose over the gyroscope's axes; one finding for each.
Text MirroredPair(const char* sensor, const replay::SignedAxes& p, const std::string& fix, double trialPair,
                  double trialGyro);
// "2.3 deg at rest, 4.1 deg in motion": a sensor's readings with the axes a
// (index into replay::AllSignedAxes()) against its reference.
std::string TruthAngles(const AgainstTruth& t, int a);
// The sensor's readings carried by the truth agree with its reference when
// read with the axes a of the fix; before, after: the trial replays' errors
// without and with the truth's fixes.
// refOff: no axes bring the readings to the reference; the axes of the fix
// make them point alike.
Text TruthAxes(const char* sensor, const AgainstTruth& t, int a, bool refOff, const std::string& fix,
               double before, double after);
// No axes bring the readings to the references flagged off: the truth's
// frame has the references given (unit directions).
Text TruthReferences(bool accOff, bool magOff, vec accRef, vec magRef, const AgainstTruth& acc,
                     const AgainstTruth& mag, bool enu, const std::string& fix, double before, double after);
// The accelerometer reads the field's magnitude and the magnetometer
// gravity's.
Text ExchangedColumns(double accNorm, double magNorm, const std::string& fix);
// The rate at rest, in deg/s with the options' unit, far above a MEMS
// gyroscope's and plausible in degrees: a unit in radians for degrees.
Text GyroUnitAtRest(double degPerSecond, double ratio, const std::string& fix);
// timeTicks: the settled time unit, changed from the options or assumed.
Text GyroBiasFound(vec fileUnits, vec fedUnits, vec newBias, double degPerSecond, double timeTicks,
                   bool timeChanged, bool timeAssumed);
// The magnetometer reads no field throughout, or up to the given line, the
// fed row's number (from 1) given as row.
Text NoFieldThroughout();
Text NoFieldUntil(int line, size_t row);

}  // namespace check

#endif
