// Reading a recording: CSV text into plain rows, then the unit options
// applied to the readings.
#ifndef TOLVANE_TOOLS_CSV_READER_HPP
#define TOLVANE_TOOLS_CSV_READER_HPP

#include <cstdint>
#include <istream>
#include <string>
#include <vector>

#include "options.hpp"
#include "tolvane/tolvane.hpp"

namespace replay {

struct Row {
    int line;           // line number in the file, from 1
    std::string stamp;  // timestamp as written
    bool integral;      // timestamp is an integer
    int64_t ti;         // the timestamp when integral
    double td;          // the timestamp as a number
    vec acc, gyr, mag;
    bool hasTruth;  // truth columns present and all finite
    quat truth;
    bool moving;  // true when there is no moving column
};

struct Recording {
    std::vector<Row> rows;
    bool truthColumns = false;
    bool movingColumn = false;
    std::string stampName;  // name of the first column
};

// The readings as written. A malformed row throws ToolError with status 1 and
// "path:line: column NAME: message"; a bad header throws Fatal.
Recording ParseRecording(std::istream& in, const std::string& path);

// Factor from the file's gyroscope numbers to degrees per gap unit.
double GyroFactor(GyroUnit unit, double fileTicks, double gapTicks);

// The divisor of the magnetometer after its offset is subtracted: --mag-scale,
// or with 'auto' the median length over the rows the library accepts with
// the other unit options applied.
double MagDivisor(const Recording& raw, const Options& opt);

// In this order, per sensor: the gyroscope's gyroBias (file units and
// columns) subtracted, its axes rearranged by --gyro-axes and the rate
// converted to degrees per gap unit; the accelerometer's axes rearranged by
// --acc-axes, then multiplied by --acc-scale; the magnetometer's --mag-offset
// (file units and columns) subtracted, its axes rearranged by --mag-axes,
// then divided by MagDivisor and, with --mag-normalize, scaled to length 1.
void ApplyUnits(Recording& rec, const Options& opt, vec gyroBias);
// The same with the bias that ChooseGyroBias gives.
void ApplyUnits(Recording& rec, const Options& opt);

// Reads opt.input as written.
Recording ReadRecording(const Options& opt);

// Reads opt.input and applies the unit options.
Recording LoadRecording(const Options& opt);

}  // namespace replay

#endif
