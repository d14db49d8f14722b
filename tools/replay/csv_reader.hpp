// Reading a recording: CSV text into plain rows, one at a time, and the unit
// options applied to the readings.
#ifndef TOLVANE_TOOLS_CSV_READER_HPP
#define TOLVANE_TOOLS_CSV_READER_HPP

#include <cstdint>
#include <fstream>
#include <istream>
#include <string>
#include <vector>

#include "line_reader.hpp"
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

// What the header says about the rows.
struct Layout {
    bool truthColumns = false;
    bool movingColumn = false;
    std::string stampName;  // name of the first column
};

struct Recording : Layout {
    std::vector<Row> rows;
};

// Rows of a CSV stream in file order. A malformed row throws ToolError with
// status 1 and "path:line: column NAME: message"; a bad header throws Fatal.
class RowReader {
public:
    RowReader(std::istream& in, const std::string& path);  // reads the header
    const Layout& layout() const { return layout_; }
    bool Next(Row& row);  // false after the last row

private:
    LineReader lines_;
    std::string path_, line_;
    std::vector<std::string> names_;
    Layout layout_;
    int sensorCol_[9], truthCol_[4], movingCol_ = -1;
};

// The input file of the options, open for reading; throws Fatal when it
// cannot be opened.
class InputFile {
public:
    explicit InputFile(const std::string& path);
    std::istream& stream() { return in_; }

private:
    std::ifstream in_;
};

// Every row of a stream; for tests and small files.
Recording ParseRecording(std::istream& in, const std::string& path);

// Factor from the file's gyroscope numbers to degrees per gap unit.
double GyroFactor(GyroUnit unit, double fileTicks, double gapTicks);

// The divisor of the magnetometer after its offset is subtracted: --mag-scale,
// or with 'auto' the median length over the rows whose readings the library
// would take with the other units applied (the gyroscope's bias aside).
// Collects those lengths row by row.
class MagDivisorSurvey {
public:
    explicit MagDivisorSurvey(const Options& opt) : opt_(opt) {}
    void Add(const Row& raw);
    // Once, after the last row; throws Fatal when 'auto' found no usable
    // sample.
    double Divisor();

private:
    const Options& opt_;
    std::vector<double> lengths_;  // only with 'auto'
};
double MagDivisor(const Recording& raw, const Options& opt);

// In this order, per sensor: the gyroscope's gyroBias (file units and
// columns) subtracted, its axes rearranged by --gyro-axes and the rate
// converted to degrees per gap unit; the accelerometer's axes rearranged by
// --acc-axes, then multiplied by --acc-scale; the magnetometer's --mag-offset
// (file units and columns) subtracted, its axes rearranged by --mag-axes,
// then divided by magDivisor and, with --mag-normalize, scaled to length 1.
void ApplyUnits(Row& row, const Options& opt, double magDivisor, vec gyroBias);
void ApplyUnits(Recording& rec, const Options& opt, vec gyroBias);
// The same with the bias that ChooseGyroBias gives.
void ApplyUnits(Recording& rec, const Options& opt);

}  // namespace replay

#endif
