/*
 * Reads a recording ahead of the replay and gathers what has to be known before the first row is
 * fed. SurveyRecording settles the time unit with the header, then streams the rows through the
 * median, the bias search and the gap rounding, itself holding only the first, previous and
 * current row. An automatic magnetometer scale may rewind the source for more passes.
 * NoteGapRounding is a separate step, so that a caller can leave it out.
 */
#include "survey.hpp"

#include <cmath>
#include <cstdio>

#include "exact_median.hpp"
#include "tool_error.hpp"

namespace replay {

namespace {

// The median length of the magnetometer over the rows the library would
// take; another pass over the rows per narrowing of a long series.
double MagScaleMedian(RowSource& source, const Options& opt, ExactMedian& median, long maxRows) {
    // The survey's own loop has already made the first pass. Each further one has to offer the
    // same values, so it keeps the same row limit and the same filter.
    while (median.NextPass()) {
        source.Rewind();
        Row row;
        double length;
        for (long i = 0; i < maxRows && ReadRow(source, opt, row); ++i)
            if (MagLengthForScale(row, opt, &length)) median.Add(length);
    }
    return median.Result();
}

}  // namespace

void NoteGapRounding(const Survey& s, std::vector<Notice>* notices) {
    const GapRounding& g = s.rounding;
    if (g.changed == 0) return;
    char first[160];
    std::snprintf(first, sizeof first, "first at line %d: %.6g becomes %lld", g.firstLine, g.firstExact,
                  static_cast<long long>(g.firstRounded));
    // Without a chosen gap unit the rounding stops the run; with one, it only adds a warning.
    if (!s.opt.haveGapUnit)
        throw UsageError(s.opt.input +
                         ": the timestamps have fractions of their unit, and gaps are whole units (" + first +
                         "); name their unit with --time-unit and a finer unit for the gaps with "
                         "--gap-unit, e.g. --time-unit s --gap-unit us");
    notices->push_back({"gap-rounding", "warning",
                        "rounding to whole gap units changes " + std::to_string(g.changed) +
                            " gaps by more than 1 % (" + first + ")",
                        "a finer --gap-unit"});
}

Survey SurveyRecording(RowSource& source, const Options& given, long maxRows) {
    Survey s;
    s.opt = given;
    s.layout = source.Rewind();
    // Works on the copy in s.opt, leaving the caller's options alone. It has to run before the
    // bias search and the gap functions below, which take the settled options.
    const std::string contradiction = ResolveTimeUnit(s.opt, s.layout.stampName);
    if (!contradiction.empty()) s.notices.push_back({"time-unit", "warning", contradiction, ""});
    if (s.opt.exchangeAccMag && !s.layout.magColumns)
        throw UsageError(
            "--exchange acc-mag needs magnetometer columns (mx, my, mz) to read the "
            "accelerometer from");
    if (!s.layout.magColumns)
        s.notices.push_back(
            {"no-field", "info",
             "the recording has no magnetometer columns (mx, my, mz): a zero field is fed, and "
             "the heading comes from the gyroscope alone",
             "nothing, for a device without a compass"});
    const Options& opt = s.opt;
    ExactMedian magMedian;
    GyroBiasSearch bias(opt);
    Row first, previous, row;
    double length;
    while (s.rows < maxRows && ReadRow(source, opt, row)) {
        if (opt.magAuto && MagLengthForScale(row, opt, &length)) magMedian.Add(length);
        bias.Add(row, s.rows);
        if (s.rows == 0) {
            first = row;
        } else if (!row.hasGap) {
            AddGapRounding(previous, row, opt, &s.rounding);
            // s.rows is raised only at the end of the loop, so 1 means the second row, the first
            // with a predecessor. If that row has hasGap set, firstGap keeps its default of 1.
            if (s.rows == 1) s.firstGap = FirstGap(&first, &row, opt);
        }
        previous = row;
        ++s.rows;
    }
    // Fewer than two rows offer no pair of timestamps to measure a gap from.
    if (s.rows < 2) s.firstGap = FirstGap(nullptr, nullptr, opt);
    if (opt.magAuto) {
        const double median = MagScaleMedian(source, opt, magMedian, maxRows);
        // NaN is tested first because it would fail the "> 0" test too and be reported as a length
        // of 0.
        if (std::isnan(median)) throw Fatal(opt.input + ": --mag-scale auto: no usable magnetometer samples");
        if (!(median > 0)) throw Fatal(opt.input + ": --mag-scale auto: the median magnetometer length is 0");
        s.magDivisor = median;
    } else {
        s.magDivisor = opt.magScale;
    }
    s.gyroBias = bias.Finish();
    if (s.gyroBias.automatic)
        s.notices.push_back({"gyro-bias-auto", "info", DescribeAutoBias(s.gyroBias), ""});
    return s;
}

}  // namespace replay
