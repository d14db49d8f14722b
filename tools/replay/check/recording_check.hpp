// Judges a recording as the library would be given it: estimates of its time
// steps, units, magnetometer offset and gyroscope scale, axes and bias, and
// the findings drawn from them, each with the change that removes it.
#ifndef TOLVANE_TOOLS_CHECK_RECORDING_CHECK_HPP
#define TOLVANE_TOOLS_CHECK_RECORDING_CHECK_HPP

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "check/estimates.hpp"
#include "check/sensor_frames.hpp"
#include "replay/axes.hpp"
#include "replay/options.hpp"

namespace check {

struct Finding {
    std::string code, severity, message, fix;
    std::string alternative;  // a second fix the data cannot tell from the first, or empty
};

// Estimates left NaN (or without value) are those the data cannot decide.
struct Estimates {
    double gapMedian = 0;
    double rateHz = 0;  // samples per second with the time unit in effect
    double accNorm = 0, magNorm = 0;
    bool haveMagOffset = false;
    vec magOffset{0, 0, 0};  // file units, before scaling
    double magResidual = 0;  // of the sphere fit, over the field's magnitude
    // The accelerometer's and magnetometer's readings carried by the truth
    // against their references (rows 0: not compared).
    AgainstTruth accTruth, magTruth;
    // The fits on either direction, also when they cannot decide, on the
    // readings with any axes the truth gave the two sensors.
    GyroFit gravityFit, fieldFit;
    bool gyroByField = false;          // the field's fit is the one that counts
    bool gyroSensorsDisagree = false;  // both decide, differently
    bool haveGyro = false;             // the fit decides scale and axes
    double gyroScale = 0;
    replay::SignedAxes gyroAxes;
    bool haveGyroBias = false;
    vec gyroBias{0, 0, 0};      // fed units
    vec gyroBiasFile{0, 0, 0};  // file units and columns
};

struct CheckResult {
    long rows = 0, accepted = 0;
    Estimates estimates;
    std::vector<Finding> findings;
    bool ok() const;
};

// The RMS error against the recording's truth of a replay with the options
// given, NaN when it cannot be scored.
using TrialReplay = std::function<double(const replay::Options&)>;

// The references a replay with the options starts from: those the options
// set, else the library's own.
struct References {
    vec acc, mag;
};

// rows: every data row of the file (non-finite ones count as rows but are not
// fed); samples: the fed ones; opt: the options they were read with, which the
// fixes amend; magDivisor: the magnetometer's divisor in effect; gyroBias: the
// gyroscope offset in effect (file units); refs: the references in effect;
// trial: empty without truth.
CheckResult CheckRecording(long rows, const std::vector<Sample>& samples, const replay::Options& opt,
                           double magDivisor, vec gyroBias, const References& refs, const TrialReplay& trial);

// The rate finding from the timestamps alone (positive steps between the
// rows the library takes), as a replay without the check warns of it: the
// fix is the time unit that makes the rate plausible. Nothing when the rate
// is plausible or unknown.
std::optional<Finding> RateFinding(const std::vector<double>& positiveSteps, const replay::Options& opt);

}  // namespace check

#endif
