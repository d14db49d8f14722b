// The first of the two passes over a recording: every row is read and
// checked before anything is fed or written, and what the second pass needs
// up front (the first gap, the magnetometer's divisor, the rounding of the
// gaps, the gyroscope's bias) is gathered. Memory stays constant, except that
// --mag-scale auto keeps one length per row for its median and --gyro-bias
// auto the first kBiasSearchRows rows to find a still period in.
#ifndef TOLVANE_TOOLS_SURVEY_HPP
#define TOLVANE_TOOLS_SURVEY_HPP

#include <cstdint>
#include <istream>

#include "csv_reader.hpp"
#include "gaps.hpp"
#include "gyro_bias.hpp"
#include "options.hpp"

namespace replay {

// --gyro-bias auto looks for its still period among this many first rows.
constexpr long kBiasSearchRows = 1L << 18;

struct Survey {
    Layout layout;
    long rows = 0;
    int64_t firstGap = 1;
    double magDivisor = 1.0;
    GapRounding rounding;
    GyroBias gyroBias;
};

// Reads a recording's rows from in.
Survey SurveyRows(std::istream& in, const Options& opt);

// Reads opt.input, which must be a regular file (it is read twice).
Survey SurveyRecording(const Options& opt);

}  // namespace replay

#endif
