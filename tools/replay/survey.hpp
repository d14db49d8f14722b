// The first pass over a recording: every row is read and checked before
// anything is fed or written, the time unit is settled with the header, and
// what the replay needs up front (the first gap, the magnetometer's divisor,
// the rounding of the gaps, the gyroscope's bias) is gathered, in constant
// memory: --mag-scale auto reads the recording again for an exact median of
// a long one.
#ifndef TOLVANE_TOOLS_SURVEY_HPP
#define TOLVANE_TOOLS_SURVEY_HPP

#include <cstdint>
#include <limits>
#include <vector>

#include "csv_reader.hpp"
#include "gaps.hpp"
#include "gyro_bias.hpp"
#include "notice.hpp"
#include "options.hpp"
#include "row_source.hpp"

namespace replay {

struct Survey {
    Options opt;  // the options given, with the time unit settled
    Layout layout;
    long rows = 0;
    int64_t firstGap = 1;
    double magDivisor = 1.0;
    GapRounding rounding;
    GyroBias gyroBias;
    std::vector<Notice> notices;  // what the reading itself warns of, in order
};

// Reads every row of the source (at most maxRows of them); throws ToolError
// for a malformed row or an unusable option.
Survey SurveyRecording(RowSource& source, const Options& opt,
                       long maxRows = std::numeric_limits<long>::max());

// Rounding the gaps to whole units stops a replay when no gap unit was
// chosen (the timestamps have fractions of their unit: throws UsageError)
// and is warned of otherwise; the check judges such gaps instead.
void NoteGapRounding(const Survey& s, std::vector<Notice>* notices);

}  // namespace replay

#endif
