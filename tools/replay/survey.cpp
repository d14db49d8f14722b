/*
 * Makes the first pass over a recording: one loop feeds the rows to the gatherers for the
 * magnetometer divisor, the gap rounding and the gyroscope bias, and their results are settled
 * after the last row.
 */
#include "survey.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tool_error.hpp"

namespace replay {

Survey SurveyRecording(const Options& opt) {
    struct stat st;
    if (stat(opt.input.c_str(), &st) != 0) throw Fatal(opt.input + ": cannot open: " + std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        throw Fatal(opt.input +
                    ": not a regular file; the tool reads its input twice, so save a stream to a file first");
    InputFile file(opt.input);
    return SurveyRows(file.stream(), opt);
}

Survey SurveyRows(std::istream& in, const Options& opt) {
    RowReader reader(in, opt.input);
    Survey s;
    s.layout = reader.layout();
    MagDivisorSurvey mag(opt);
    Recording biasSearch;
    Row first, previous, row;
    while (reader.Next(row)) {
        mag.Add(row);
        // Only the first 262144 rows are copied, which bounds this buffer however long the
        // recording is.
        if (opt.gyroBiasAuto && s.rows < kBiasSearchRows) biasSearch.rows.push_back(row);
        if (s.rows == 0) {
            first = row;
        } else {
            AddGapRounding(previous, row, opt, &s.rounding);
            if (s.rows == 1) s.firstGap = FirstGap(&first, &row, opt);
        }
        previous = row;
        ++s.rows;
    }
    // Without a second row there is no pair to measure, so FirstGap gets nulls instead.
    if (s.rows < 2) s.firstGap = FirstGap(nullptr, nullptr, opt);
    s.magDivisor = mag.Divisor();
    s.gyroBias = ChooseGyroBias(biasSearch, opt);
    return s;
}

}  // namespace replay
