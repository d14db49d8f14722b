#include "csv_reader.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fstream>

#include "gyro_bias.hpp"
#include "text.hpp"
#include "tool_error.hpp"

namespace replay {
namespace {

constexpr double kDegPerRad = 57.29577951308232;

// A reading the library takes: every component finite and at most 1e30 in size.
bool Accepted(vec v) { return std::fabs(v.x) <= 1e30 && std::fabs(v.y) <= 1e30 && std::fabs(v.z) <= 1e30; }
double Length3(vec v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
vec Scale3(vec v, double s) { return {v.x * s, v.y * s, v.z * s}; }

vec Sub3(vec a, vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

}  // namespace

double GyroFactor(GyroUnit unit, double fileTicks, double gapTicks) {
    switch (unit) {
        case GyroUnit::kDegPerUnit: return fileTicks / gapTicks;
        case GyroUnit::kRadPerUnit: return kDegPerRad * fileTicks / gapTicks;
        case GyroUnit::kDegPerSecond: return 1.0 / gapTicks;
        case GyroUnit::kRadPerSecond: return kDegPerRad / gapTicks;
    }
    return 1.0;
}

Recording ParseRecording(std::istream& in, const std::string& path) {
    Recording rec;
    std::string line;
    int lineNo = 0;
    std::vector<std::string> names;
    while (std::getline(in, line)) {
        ++lineNo;
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        names = SplitFields(t);
        break;
    }
    if (names.empty()) throw Fatal(path + ": no header line");
    const std::string where = path + ":" + std::to_string(lineNo) + ": ";
    auto find = [&](const char* name) -> int {
        for (size_t i = 0; i < names.size(); ++i)
            if (names[i] == name) return static_cast<int>(i);
        return -1;
    };
    const char* sensorNames[9] = {"ax", "ay", "az", "gx", "gy", "gz", "mx", "my", "mz"};
    int sensorCol[9];
    for (int k = 0; k < 9; ++k) {
        sensorCol[k] = find(sensorNames[k]);
        if (sensorCol[k] < 0) throw Fatal(where + "header has no column " + sensorNames[k]);
        if (sensorCol[k] == 0) throw Fatal(where + "the first column is the timestamp, not " + sensorNames[k]);
    }
    const char* truthNames[4] = {"qx", "qy", "qz", "qw"};
    int truthCol[4];
    int truthFound = 0;
    for (int k = 0; k < 4; ++k) {
        truthCol[k] = find(truthNames[k]);
        if (truthCol[k] > 0) ++truthFound;
    }
    if (truthFound != 0 && truthFound != 4) {
        for (int k = 0; k < 4; ++k)
            if (truthCol[k] <= 0) throw Fatal(where + "header has some truth columns but not " + truthNames[k]);
    }
    rec.truthColumns = truthFound == 4;
    const int movingCol = find("moving");
    rec.movingColumn = movingCol > 0;
    rec.stampName = names[0];

    while (std::getline(in, line)) {
        ++lineNo;
        const std::string t = Trim(line);
        if (t.empty() || t[0] == '#') continue;
        const std::vector<std::string> f = SplitFields(t);
        auto fail = [&](int col, const std::string& msg) {
            const std::string name = col < static_cast<int>(names.size()) ? names[col] : std::to_string(col + 1);
            return ToolError(1, path + ":" + std::to_string(lineNo) + ": column " + name + ": " + msg);
        };
        if (f.size() < names.size())
            throw fail(static_cast<int>(f.size()), "missing value (row has " + std::to_string(f.size()) + " of " +
                                                       std::to_string(names.size()) + " fields)");
        if (f.size() > names.size())
            throw fail(static_cast<int>(names.size()), "extra field (row has " + std::to_string(f.size()) +
                                                           " fields, header " + std::to_string(names.size()) + ")");
        Row r{};
        r.line = lineNo;
        r.stamp = f[0];
        r.integral = ParseInt64(f[0], &r.ti);
        if (r.integral) {
            r.td = static_cast<double>(r.ti);
        } else if (!ParseDouble(f[0], &r.td) || !std::isfinite(r.td)) {
            throw fail(0, "not a number: '" + f[0] + "'");
        }
        double v[9];
        for (int k = 0; k < 9; ++k)
            if (!ParseDouble(f[sensorCol[k]], &v[k])) throw fail(sensorCol[k], "not a number: '" + f[sensorCol[k]] + "'");
        r.acc = {v[0], v[1], v[2]};
        r.gyr = {v[3], v[4], v[5]};
        r.mag = {v[6], v[7], v[8]};
        if (rec.truthColumns) {
            double q[4];
            bool finite = true;
            for (int k = 0; k < 4; ++k) {
                if (!ParseDouble(f[truthCol[k]], &q[k]))
                    throw fail(truthCol[k], "not a number: '" + f[truthCol[k]] + "'");
                finite = finite && std::isfinite(q[k]);
            }
            r.hasTruth = finite;
            r.truth = {q[0], q[1], q[2], q[3]};
        }
        r.moving = true;
        if (rec.movingColumn) {
            double m;
            if (!ParseDouble(f[movingCol], &m)) throw fail(movingCol, "not a number: '" + f[movingCol] + "'");
            r.moving = m != 0.0;
        }
        rec.rows.push_back(r);
    }
    if (in.bad()) throw Fatal(path + ": read error");
    return rec;
}

double MagDivisor(const Recording& raw, const Options& opt) {
    if (!opt.magAuto) return opt.magScale;
    // The median length over the rows whose readings, with the other unit
    // options applied, the library takes: one refused reading (1e200) would
    // make a mean infinite.
    Options undivided = opt;
    undivided.magAuto = false;
    undivided.magScale = 1.0;
    Recording fed = raw;
    ApplyUnits(fed, undivided, vec{0, 0, 0});
    std::vector<double> lengths;
    for (size_t i = 0; i < raw.rows.size(); ++i) {
        const Row& r = fed.rows[i];
        if (Accepted(r.acc) && Accepted(r.gyr) && Accepted(r.mag))
            lengths.push_back(Length3(Sub3(raw.rows[i].mag, opt.magOffset)));
    }
    std::sort(lengths.begin(), lengths.end());
    const size_t n = lengths.size(), middle = n / 2;
    const double median = n == 0 ? 0.0 : n % 2 ? lengths[middle] : 0.5 * (lengths[middle - 1] + lengths[middle]);
    if (!(median > 0)) throw Fatal(opt.input + ": --mag-scale auto: no usable magnetometer samples");
    return median;
}

void ApplyUnits(Recording& rec, const Options& opt, vec gyroBias) {
    const double gyroFactor = GyroFactor(opt.gyro, opt.fileTicks, opt.gapTicks);
    const double magScale = MagDivisor(rec, opt);
    const bool bias = gyroBias.x != 0 || gyroBias.y != 0 || gyroBias.z != 0;
    const bool gyroAxes = !IsIdentity(opt.gyroAxes), accAxes = !IsIdentity(opt.accAxes),
               magAxes = !IsIdentity(opt.magAxes);
    const bool offset = opt.magOffset.x != 0 || opt.magOffset.y != 0 || opt.magOffset.z != 0;
    // Offsets first, in the file's own columns and units; then axes; then
    // scale. The check's fixes are written for exactly this order.
    for (Row& r : rec.rows) {
        if (bias) r.gyr = Sub3(r.gyr, gyroBias);
        if (gyroAxes) r.gyr = ApplyAxes(opt.gyroAxes, r.gyr);
        if (gyroFactor != 1.0) r.gyr = Scale3(r.gyr, gyroFactor);
        if (accAxes) r.acc = ApplyAxes(opt.accAxes, r.acc);
        if (opt.accScale != 1.0) r.acc = Scale3(r.acc, opt.accScale);
        if (offset) r.mag = Sub3(r.mag, opt.magOffset);
        if (magAxes) r.mag = ApplyAxes(opt.magAxes, r.mag);
        if (magScale != 1.0) r.mag = Scale3(r.mag, 1.0 / magScale);
        if (opt.magNormalize) {
            const double l = Length3(r.mag);
            if (l > 0) r.mag = Scale3(r.mag, 1.0 / l);
        }
    }
}

void ApplyUnits(Recording& rec, const Options& opt) { ApplyUnits(rec, opt, ChooseGyroBias(rec, opt).bias); }

Recording ReadRecording(const Options& opt) {
    std::ifstream in(opt.input);
    if (!in) throw Fatal(opt.input + ": cannot open: " + std::strerror(errno));
    return ParseRecording(in, opt.input);
}

Recording LoadRecording(const Options& opt) {
    Recording rec = ReadRecording(opt);
    ApplyUnits(rec, opt);
    return rec;
}

}  // namespace replay
