// Estimates of what a recording hands the library: time steps, sensor
// magnitudes, the magnetometer's hard-iron offset, the gyroscope's scale,
// axes and bias. Pure functions of the rows; nothing is fed to the library.
#ifndef TOLVANE_TOOLS_CHECK_ESTIMATES_HPP
#define TOLVANE_TOOLS_CHECK_ESTIMATES_HPP

#include <cstdint>
#include <vector>

#include "replay/axes.hpp"
#include "replay/median.hpp"
#include "tolvane/tolvane.hpp"

namespace check {

// One row with finite readings, as the library would be given it.
struct Sample {
    int line;               // line in the input file
    double timeStep;        // timestamp minus that of the previous fed row, file units
    int64_t gap;            // time gap handed to the library, in gap units
    vec acc, gyr, mag;      // every option applied
    vec magFile;            // magnetometer in file units, a given offset already subtracted
    vec gyrFile;            // gyroscope in file units and columns, a given bias already subtracted
    bool hasTruth = false;  // the row's true orientation, when the recording has one
    quat truth{0, 0, 0, 1};
};

struct TimeEstimate {
    long nonPositive = 0;  // gaps of 0 or less after the first row
    int firstNonPositiveLine = 0;
    long roundedToZero = 0;  // of those, timestamps that increase but round to a gap of 0
    double gapMedian = 0;    // of the positive gaps, in gap units
    long longGaps = 0;       // positive gaps of 1.9 times the median or more
    int firstLongGapLine = 0;
    double gapSpread = 0;    // standard deviation of the positive gaps over their median
    double stepMedian = 0;   // of the positive timestamp steps, in file units
    bool stepsWhole = true;  // every positive step is a whole number of file units
};
TimeEstimate EstimateTime(const std::vector<Sample>& rows);
// The figures of the positive timestamp steps alone (stepMedian, stepsWhole).
TimeEstimate EstimateSteps(const std::vector<double>& positiveSteps);

// Rows inside a stretch where the accelerometer and the magnetometer hold
// still, judged from those two sensors only.
std::vector<bool> FindStillRows(const std::vector<Sample>& rows);

using replay::Median;

struct SphereFit {
    bool covered = false;  // the points lie on a sphere and spread enough around it to place its centre
    vec centre{0, 0, 0};
    double radius = 0;
    double residual = 0;  // RMS of (distance to the centre - radius), over the radius
};
SphereFit FitSphere(const std::vector<vec>& points);

// A fixed direction seen in the sensor frame changes only because the device
// turns: over a step of gap dt with rate w (degrees per gap unit) the unit
// direction u moves by u x w dt (in radians). The fit compares the observed
// moves with that prediction for the rate s * P(fed rate) for every signed
// axis permutation P and picks the scale s and the P that explain them best.
struct Direction {
    bool valid;
    vec u;  // unit vector
};
struct AxesCandidate {
    int index = -1;          // into replay::AllSignedAxes()
    double scale = 0;        // least-squares s, positive
    double unexplained = 1;  // share of the observed moves the model leaves unexplained
};
struct GyroFit {
    double observedTurn = 0;  // sum of the observed direction changes, radians
    int lag = 0;              // rows the direction trails the rate by
    AxesCandidate best, runnerUp;
};
// Steps that touch a row whose direction is not valid, or that leftOut
// (when given) marks, are left out.
GyroFit FitGyro(const std::vector<Direction>& track, const std::vector<vec>& rate,
                const std::vector<int64_t>& gaps, double gapMedian,
                const std::vector<bool>* leftOut = nullptr);

}  // namespace check

#endif
