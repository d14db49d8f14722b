// The gyroscope offset that --gyro-bias subtracts: the numbers given, or with
// 'auto' the mean over the recording's first still period of at least 1 s.
#ifndef TOLVANE_TOOLS_GYRO_BIAS_HPP
#define TOLVANE_TOOLS_GYRO_BIAS_HPP

#include <string>

#include "csv_reader.hpp"
#include "options.hpp"

namespace replay {

struct GyroBias {
    vec bias{0, 0, 0};  // file units, in the file's gx, gy, gz columns
    bool automatic = false;
    // With 'auto': the rows averaged, as data rows (1 = first) and file lines.
    long firstRow = 0, lastRow = 0;
    int firstLine = 0, lastLine = 0;
    double seconds = 0;  // the time they span
};

// Throws Fatal when 'auto' finds no still period.
GyroBias ChooseGyroBias(const Recording& raw, const Options& opt);

// One line for the user: what 'auto' took and from which rows.
std::string DescribeAutoBias(const GyroBias& b);

}  // namespace replay

#endif
