// Reading a recording: CSV text into plain rows, one at a time, and the unit
// options applied to the readings.
#ifndef TOLVANE_TOOLS_CSV_READER_HPP
#define TOLVANE_TOOLS_CSV_READER_HPP

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "line_reader.hpp"
#include "options.hpp"
#include "tolvane/tolvane.hpp"

namespace replay {

struct Row {
    int line;           // line number in the file (row number for columns), from 1
    std::string stamp;  // timestamp as written
    bool integral;      // timestamp is an integer
    int64_t ti;         // the timestamp when integral
    double td;          // the timestamp as a number
    bool hasGap;        // the gap is given with the row, not taken from the timestamps
    int64_t gap;        // ... that gap, in gap units
    vec acc, gyr, mag;  // mag zero without magnetometer columns
    bool hasTruth;      // truth columns present and all finite
    quat truth;
    bool moving;  // true when there is no moving column
};

// What the header says about the rows.
struct Layout {
    bool truthColumns = false;
    bool movingColumn = false;
    bool magColumns = true;  // false: no mx, my, mz, a zero field is fed
    std::string stampName;   // name of the first column
};

struct Recording : Layout {
    std::vector<Row> rows;
};

// Rows of CSV lines in file order. A malformed row throws ToolError with
// status 1 and "path:line: column NAME: message"; a bad header throws Fatal.
class RowReader {
public:
    RowReader(LineReader& lines, const std::string& path);  // reads the header
    const Layout& layout() const { return layout_; }
    bool Next(Row& row);  // false after the last row

private:
    LineReader& lines_;
    std::string path_;
    std::vector<std::string> names_;
    std::vector<std::string_view> fields_;
    Layout layout_;
    int sensorCol_[9], truthCol_[4], movingCol_ = -1;
};

// Every row of CSV text; for tests and small files.
Recording ParseRecording(const std::string& text, const std::string& path);

// Factor from the file's gyroscope numbers to degrees per gap unit.
double GyroFactor(GyroUnit unit, double fileTicks, double gapTicks);

// In this order, per sensor: the gyroscope's gyroBias (file units and
// columns) subtracted, its axes rearranged by --gyro-axes and the rate
// converted to degrees per gap unit; the accelerometer's axes rearranged by
// --acc-axes, then multiplied by --acc-scale; the magnetometer's --mag-offset
// (file units and columns) subtracted, its axes rearranged by --mag-axes,
// then divided by magDivisor and, with --mag-normalize, scaled to length 1.
void ApplyUnits(Row& row, const Options& opt, double magDivisor, vec gyroBias);

// The magnetometer length that --mag-scale auto takes the median of, or
// false when the library would not take the row's readings.
bool MagLengthForScale(const Row& raw, const Options& opt, double* length);

}  // namespace replay

#endif
