/*
 * Settles the gyroscope offset: the numbers given, or the mean rate over the first still period.
 * The search runs on filtered copies of the readings, and index leads from a position in them back
 * to the row in the recording.
 */
#include "gyro_bias.hpp"

#include <cmath>
#include <cstdio>
#include <vector>

#include "still.hpp"
#include "tool_error.hpp"
#include "vector_ops.hpp"

namespace replay {

namespace {

constexpr double kMinStillSeconds = 1.0;

bool finite3(vec v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

GyroBias ChooseGyroBias(const Recording& raw, const Options& opt) {
    GyroBias b;
    if (!opt.gyroBiasAuto) {
        b.bias = opt.gyroBias;
        return b;
    }
    // Stillness is judged on the rows with finite readings, in file units
    // (the magnetometer less its given offset, so a hard-iron offset does not
    // loosen the test).
    std::vector<size_t> index;
    std::vector<vec> acc, mag;
    std::vector<double> seconds;
    for (size_t i = 0; i < raw.rows.size(); ++i) {
        const Row& r = raw.rows[i];
        // One bad reading drops the whole row, so index, acc, mag and seconds stay in step.
        if (!finite3(r.acc) || !finite3(r.gyr) || !finite3(r.mag)) continue;
        index.push_back(i);
        acc.push_back(r.acc);
        mag.push_back(sub(r.mag, opt.magOffset));
        seconds.push_back(r.td / opt.fileTicks);
    }
    const StillPeriod p = FirstStillPeriod(FindStillRows(acc, mag), seconds, kMinStillSeconds);
    if (!p.found)
        throw Fatal(opt.input +
                    ": --gyro-bias auto: no still period of 1 s or more (is --time-unit right?); give "
                    "the offset as X,Y,Z");
    vec sum{0, 0, 0};
    // Both ends belong to the period, hence the + 1 in n: positions 10 to 14 are five rows.
    for (size_t k = p.first; k <= p.last; ++k) sum = add(sum, raw.rows[index[k]].gyr);
    const double n = static_cast<double>(p.last - p.first + 1);
    b.bias = {sum.x / n, sum.y / n, sum.z / n};
    b.automatic = true;
    // Row numbers count from 1 and include the rows dropped above, so the reported range can span
    // more rows than were averaged.
    b.firstRow = static_cast<long>(index[p.first]) + 1;
    b.lastRow = static_cast<long>(index[p.last]) + 1;
    b.firstLine = raw.rows[index[p.first]].line;
    b.lastLine = raw.rows[index[p.last]].line;
    // The time from first to last stamp, not the number of rows times a step.
    b.seconds = seconds[p.last] - seconds[p.first];
    return b;
}

std::string DescribeAutoBias(const GyroBias& b) {
    char text[256];
    std::snprintf(
        text, sizeof text,
        "--gyro-bias auto: %.6g,%.6g,%.6g (file units), the mean of data rows %ld to %ld (lines %d to %d, "
        "%.2f s at rest)",
        b.bias.x, b.bias.y, b.bias.z, b.firstRow, b.lastRow, b.firstLine, b.lastLine, b.seconds);
    return text;
}

}  // namespace replay
