// Judges a recording as the library would be given it: estimates of its time
// steps, units, magnetometer offset and gyroscope scale, axes and bias, and
// the findings drawn from them, each with the change that removes it.
#ifndef TOLVANE_TOOLS_CHECK_RECORDING_CHECK_HPP
#define TOLVANE_TOOLS_CHECK_RECORDING_CHECK_HPP

#include <string>
#include <vector>

#include "check/estimates.hpp"
#include "replay/axes.hpp"

namespace check {

enum class GyroUnit { kDegPerUnit, kDegPerSecond, kRadPerSecond, kRadPerUnit };

// The reading options the rows went through; fixes are stated relative to them.
struct Settings {
    double fileTicks = 1e3;  // timestamp ticks per second
    double gapTicks = 1e3;   // gap units per second
    bool timeUnitGiven = false;
    GyroUnit gyroUnit = GyroUnit::kDegPerUnit;
    replay::SignedAxes gyroAxes;
    double accScale = 1;
    vec magOffset{0, 0, 0};
    double magScale = 1;  // the divisor applied (the mean length with --mag-scale auto)
    bool magAuto = false;
    bool magNormalize = false;
};

// Factor from the file's gyroscope numbers to degrees per gap unit.
double GyroFactor(GyroUnit unit, double fileTicks, double gapTicks);

struct Finding {
    std::string code, severity, message, fix;
};

// Estimates left NaN (or without value) are those the data cannot decide.
struct Estimates {
    double gapMedian = 0;
    double rateHz = 0;  // NaN unless the time unit is known
    double accNorm = 0, magNorm = 0;
    bool haveMagOffset = false;
    vec magOffset{0, 0, 0};  // file units, before scaling
    double magResidual = 0;  // of the sphere fit, over the field's magnitude
    GyroFit gyroFit;        // the raw fit, also when it cannot decide
    bool gyroByField = false;  // fitted on the field's direction, else on gravity's
    bool haveGyro = false;  // the fit decides scale and axes
    double gyroScale = 0;
    replay::SignedAxes gyroAxes;
    bool haveGyroBias = false;
    vec gyroBias{0, 0, 0};  // fed units
};

struct CheckResult {
    long rows = 0, accepted = 0;
    Estimates estimates;
    std::vector<Finding> findings;
    bool ok() const;
};

// rows: every data row of the file (non-finite ones count as rows but are not
// fed); samples: the fed ones.
CheckResult CheckRecording(long rows, const std::vector<Sample>& samples, const Settings& settings);

}  // namespace check

#endif
