/*
 * Turns CSV text into Row values and converts their readings to the units fed to the library.
 * RowReader takes the header in its constructor and settles there which column holds what; Next
 * then reads one data row per call through that mapping. A Row keeps the file's own numbers until
 * ApplyUnits changes them in place, and MagLengthForScale runs that conversion on a copy only to
 * learn whether the row counts.
 */
#include "csv_reader.hpp"

#include <algorithm>
#include <cmath>

#include "readings.hpp"
#include "text.hpp"
#include "tool_error.hpp"
#include "vector_ops.hpp"

namespace replay {
namespace {

constexpr double kDegPerRad = 57.29577951308232;
// The order is relied on: index k is also the index into sensorCol_ and into the values of Next, 0
// to 2 acceleration, 3 to 5 rate, 6 to 8 field.
const char* const kSensorNames[9] = {"ax", "ay", "az", "gx", "gy", "gz", "mx", "my", "mz"};
const char* const kTruthNames[4] = {"qx", "qy", "qz", "qw"};

// Expects text already trimmed; an indented '#' would otherwise pass for data.
bool Skipped(std::string_view trimmed) { return trimmed.empty() || trimmed[0] == '#'; }

// Empty pieces are kept, so "a,,b" gives three fields and "a," two. Quotes mean nothing here, and
// a comma inside them still splits. The views point into line and are good only as long as its
// text is.
void Split(std::string_view line, std::vector<std::string_view>& out) {
    out.clear();
    for (size_t pos = 0;;) {
        const size_t comma = line.find(',', pos);
        out.push_back(TrimView(line.substr(pos, comma == std::string_view::npos ? comma : comma - pos)));
        if (comma == std::string_view::npos) return;
        pos = comma + 1;
    }
}

}  // namespace

// Rates per file unit are first brought to rates per second by fileTicks, then to rates per gap
// unit by gapTicks. With fileTicks 1000 and gapTicks 1000000, kDegPerUnit gives 0.001;
// kRadPerSecond ignores fileTicks.
double GyroFactor(GyroUnit unit, double fileTicks, double gapTicks) {
    switch (unit) {
        case GyroUnit::kDegPerUnit:
            return fileTicks / gapTicks;
        case GyroUnit::kRadPerUnit:
            return kDegPerRad * fileTicks / gapTicks;
        case GyroUnit::kDegPerSecond:
            return 1.0 / gapTicks;
        case GyroUnit::kRadPerSecond:
            return kDegPerRad / gapTicks;
    }
    return 1.0;
}

RowReader::RowReader(LineReader& lines, const std::string& path) : lines_(lines), path_(path) {
    std::string_view line;
    while (lines_.Next(line)) {
        const std::string_view t = TrimView(line);
        if (Skipped(t)) continue;
        Split(t, fields_);
        // Copied into strings, because fields_ is refilled with each row while the names serve
        // error messages to the end.
        for (std::string_view f : fields_) names_.emplace_back(f);
        break;
    }
    if (names_.empty()) throw Fatal(path + ": no header line");
    const std::string where = path + ":" + std::to_string(lines_.lineNumber()) + ": ";
    // A column the reader uses must be named once: with two, which one holds
    // the readings is a guess.
    auto find = [&](const char* name) -> int {
        const auto first = std::find(names_.begin(), names_.end(), name);
        if (first == names_.end()) return -1;
        const auto again = std::find(first + 1, names_.end(), name);
        if (again != names_.end())
            throw Fatal(where + "the header names column " + name + " twice (fields " +
                        std::to_string(first - names_.begin() + 1) + " and " +
                        std::to_string(again - names_.begin() + 1) + ")");
        return static_cast<int>(first - names_.begin());
    };
    int magFound = 0;
    for (int k = 0; k < 9; ++k) {
        sensorCol_[k] = find(kSensorNames[k]);
        if (sensorCol_[k] == 0)
            throw Fatal(where + "the first column is the timestamp, not " + kSensorNames[k]);
        if (k >= 6 && sensorCol_[k] > 0) ++magFound;
    }
    // Without any magnetometer column the recording is of a device without a
    // compass: a zero field is fed. Some of them only is a mistake.
    layout_.magColumns = magFound > 0;
    // Acceleration and rate columns are required in any case, the field's only once one of them
    // was found: mx and my without mz stops here.
    for (int k = 0; k < 9; ++k)
        if (sensorCol_[k] < 0 && (k < 6 || layout_.magColumns))
            throw Fatal(where + "header has no column " + kSensorNames[k]);
    int truthFound = 0;
    for (int k = 0; k < 4; ++k) {
        truthCol_[k] = find(kTruthNames[k]);
        // Index 0 is the timestamp, so a first column with a truth name does not count as found;
        // the same holds for "moving" below.
        if (truthCol_[k] > 0) ++truthFound;
    }
    if (truthFound != 0 && truthFound != 4) {
        for (int k = 0; k < 4; ++k)
            if (truthCol_[k] <= 0)
                throw Fatal(where + "header has some truth columns but not " + kTruthNames[k]);
    }
    layout_.truthColumns = truthFound == 4;
    movingCol_ = find("moving");
    layout_.movingColumn = movingCol_ > 0;
    layout_.stampName = names_[0];
}

bool RowReader::Next(Row& r) {
    std::string_view t;
    do {
        std::string_view line;
        if (!lines_.Next(line)) return false;
        t = TrimView(line);
    } while (Skipped(t));
    const int lineNo = lines_.lineNumber();
    // Returns the error instead of throwing it, so that the throw stands at the caller. A column
    // past the header has no name and is given by its number from 1.
    auto fail = [&](size_t col, const std::string& msg) {
        const std::string name = col < names_.size() ? names_[col] : std::to_string(col + 1);
        return ToolError(1, path_ + ":" + std::to_string(lineNo) + ": column " + name + ": " + msg);
    };
    // Counted by commas before splitting, so an overlong row is refused without its fields being
    // stored.
    const size_t fields = static_cast<size_t>(std::count(t.begin(), t.end(), ',')) + 1;
    if (fields > names_.size())
        throw fail(names_.size(), "extra field (row has " + std::to_string(fields) + " fields, header " +
                                      std::to_string(names_.size()) + ")");
    Split(t, fields_);
    // The fields present fill the columns from the left, so their count is the index of the first
    // column without a value: 8 of 10 fields names the ninth.
    if (fields_.size() < names_.size())
        throw fail(fields_.size(), "missing value (row has " + std::to_string(fields_.size()) + " of " +
                                       std::to_string(names_.size()) + " fields)");
    auto number = [&](int col) {
        double v;
        if (!ParseDouble(fields_[col], &v))
            throw fail(col, "not a number: '" + std::string(fields_[col]) + "'");
        return v;
    };
    r.line = lineNo;
    r.stamp.assign(fields_[0].data(), fields_[0].size());
    // The integer form is tried first because a double cannot hold every 64-bit timestamp; ti may
    // be used only when integral is set, td in both cases.
    r.integral = ParseInt64(fields_[0], &r.ti);
    if (r.integral) {
        r.td = static_cast<double>(r.ti);
    } else if (!ParseDouble(fields_[0], &r.td) || !std::isfinite(r.td)) {
        throw fail(0, "not a number: '" + r.stamp + "'");
    }
    r.hasGap = false;
    r.gap = 0;
    // The zeros matter: without magnetometer columns only six values are read and the last three
    // stay the zero field.
    double v[9] = {};
    for (int k = 0; k < (layout_.magColumns ? 9 : 6); ++k) v[k] = number(sensorCol_[k]);
    r.acc = {v[0], v[1], v[2]};
    r.gyr = {v[3], v[4], v[5]};
    r.mag = {v[6], v[7], v[8]};
    r.hasTruth = false;
    r.truth = {0, 0, 0, 0};
    if (layout_.truthColumns) {
        double q[4];
        // A truth value that parses but is not finite does not reject the row; it only clears
        // hasTruth, so readers of truth must test that flag first.
        bool finite = true;
        for (int k = 0; k < 4; ++k) {
            q[k] = number(truthCol_[k]);
            finite = finite && std::isfinite(q[k]);
        }
        r.hasTruth = finite;
        r.truth = {q[0], q[1], q[2], q[3]};
    }
    // The test of the layout comes first, which keeps number() from being called with column -1.
    r.moving = !layout_.movingColumn || number(movingCol_) != 0.0;
    return true;
}

Recording ParseRecording(const std::string& text, const std::string& path) {
    LineReader lines(text, path);
    RowReader reader(lines, path);
    Recording rec;
    // Assigns only the Layout part of rec and leaves its rows alone.
    static_cast<Layout&>(rec) = reader.layout();
    Row r;
    while (reader.Next(r)) rec.rows.push_back(r);
    return rec;
}

// The converted copy serves only the question whether the readings are taken. The length comes
// from the raw field less its offset, since with magNormalize the converted one would be 1 for any
// nonzero field. On false, length is not written.
bool MagLengthForScale(const Row& raw, const Options& opt, double* length) {
    Row fed = raw;
    ApplyUnits(fed, opt, 1.0, vec{0, 0, 0});
    if (!ReadingsTaken(fed.acc, fed.gyr, fed.mag, opt.useFloat)) return false;
    *length = norm(sub(raw.mag, opt.magOffset));
    return true;
}

// The order changes the result: a rate of 5 with bias 2 and factor 0.001 is fed as 0.003, while
// scaling first would give -1.995.
void ApplyUnits(Row& r, const Options& opt, double magDivisor, vec gyroBias) {
    const double gyroFactor = GyroFactor(opt.gyro, opt.fileTicks, opt.gapTicks);
    // Offsets first, in the file's own columns and units; then axes; then
    // scale. The check's fixes are written for exactly this order.
    if (gyroBias.x != 0 || gyroBias.y != 0 || gyroBias.z != 0) r.gyr = sub(r.gyr, gyroBias);
    if (!IsIdentity(opt.gyroAxes)) r.gyr = ApplyAxes(opt.gyroAxes, r.gyr);
    if (gyroFactor != 1.0) r.gyr = scale(r.gyr, gyroFactor);
    if (!IsIdentity(opt.accAxes)) r.acc = ApplyAxes(opt.accAxes, r.acc);
    if (opt.accScale != 1.0) r.acc = scale(r.acc, opt.accScale);
    if (opt.magOffset.x != 0 || opt.magOffset.y != 0 || opt.magOffset.z != 0)
        r.mag = sub(r.mag, opt.magOffset);
    if (!IsIdentity(opt.magAxes)) r.mag = ApplyAxes(opt.magAxes, r.mag);
    if (magDivisor != 1.0) r.mag = scale(r.mag, 1.0 / magDivisor);
    if (opt.magNormalize) {
        const double l = norm(r.mag);
        // A zero field stays zero instead of being divided by its length.
        if (l > 0) r.mag = scale(r.mag, 1.0 / l);
    }
}

}  // namespace replay
