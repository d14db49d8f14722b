// The accelerometer's and the magnetometer's frames, judged two ways: against
// the truth (each reading, carried into the reference frame by the true
// orientation, should point along its reference), and against each other
// (the angle between gravity and the field does not change as the device
// turns, and should be the references' angle).
#ifndef TOLVANE_TOOLS_CHECK_SENSOR_FRAMES_HPP
#define TOLVANE_TOOLS_CHECK_SENSOR_FRAMES_HPP

#include <vector>

#include "check/estimates.hpp"
#include "replay/axes.hpp"

namespace check {

// Gravity's and the field's directions row by row, valid where the reading
// has its rest magnitude: the accelerometer within 3 % of its value at rest
// (little linear acceleration), the magnetometer within 15 % of the field's
// (after the hard-iron fit, when there is one, and --mag-axes).
struct Directions {
    std::vector<Direction> gravity, field;
};
Directions DirectionsOf(const std::vector<Sample>& samples, const SphereFit& fit, double accNorm,
                        double magNorm, const replay::SignedAxes& magAxes);
// Reads the directions with the axes changes given.
void Change(Directions* d, const replay::SignedAxes& acc, const replay::SignedAxes& mag);

// The readings of one sensor, carried by the truth, against its reference,
// for each of the 48 signed axis permutations applied to the fed reading
// (index into replay::AllSignedAxes(), 0 the readings as fed). The rows at
// rest and those in motion count alike: a device at rest mostly lies in one
// orientation, where a wrong permutation can match as well as the right one.
struct AgainstTruth {
    long rows = 0;  // rows compared (a sample of them when there are many)
    // Median angles in degrees between carried reading and reference, over
    // the rows at rest and over those in motion; NaN for a group with too
    // few rows.
    double atRest[48], inMotion[48];
    vec carried[48];       // mean carried direction over all rows compared (unit length, or zero)
    double coherence[48];  // length of the mean carried unit vector: 1 when every row points alike
};

// track: the sensor's directions (valid on the rows that read the reference
// alone: gravity without linear acceleration, the field undisturbed);
// still: the rows at rest; samples: their truth; reference: the replay's
// reference for the sensor. rows stays 0 without rows that have both.
AgainstTruth CompareWithTruth(const std::vector<Direction>& track, const std::vector<bool>& still,
                              const std::vector<Sample>& samples, vec reference);

// The median angle in degrees between gravity and the field over the rows
// where both directions are valid, read with the axes changes given; NaN
// without such rows.
double GravityFieldAngle(const Directions& d, const replay::SignedAxes& acc, const replay::SignedAxes& mag);

// The angle in degrees between two directions.
double AngleBetween(vec a, vec b);

}  // namespace check

#endif
