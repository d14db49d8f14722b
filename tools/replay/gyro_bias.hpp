// The gyroscope offset that --gyro-bias subtracts: the numbers given, or with
// 'auto' the mean over the recording's first still period of at least 1 s,
// found row by row in constant memory.
#ifndef TOLVANE_TOOLS_GYRO_BIAS_HPP
#define TOLVANE_TOOLS_GYRO_BIAS_HPP

#include <string>

#include "csv_reader.hpp"
#include "options.hpp"
#include "still.hpp"

namespace replay {

struct GyroBias {
    vec bias{0, 0, 0};  // file units, in the file's gx, gy, gz columns
    bool automatic = false;
    // With 'auto': the rows averaged, as data rows (1 = first) and file lines.
    long firstRow = 0, lastRow = 0;
    int firstLine = 0, lastLine = 0;
    double seconds = 0;  // the time they span
};

// Stillness is judged on the rows with finite readings, in file units (the
// magnetometer less its given offset, so that a hard-iron offset does not
// loosen the test); the period is a whole run of still rows.
class GyroBiasSearch {
public:
    explicit GyroBiasSearch(const Options& opt) : opt_(opt) {}
    // The raw rows in file order; dataRow counts them from 0.
    void Add(const Row& raw, long dataRow);
    // Throws Fatal when 'auto' found no still period.
    GyroBias Finish();

private:
    struct Entry {
        long dataRow;
        int line;
        vec gyr;
        double seconds;
    };
    void Verdict(size_t row, bool still);
    void CloseRun();

    const Options& opt_;
    StillDetector detector_;
    Entry pending_[64];  // the rows awaiting their verdict, by index among the finite rows
    bool found_ = false, inRun_ = false;
    Entry first_{}, last_{};
    vec sum_{0, 0, 0};
    double n_ = 0;
    size_t detectorRows_ = 0;
};

// One line for the user: what 'auto' took and from which rows.
std::string DescribeAutoBias(const GyroBias& b);

}  // namespace replay

#endif
