#include "recording_check.hpp"

#include <cmath>
#include <cstdio>
#include <limits>

#include "check/no_field.hpp"
#include "replay/csv_reader.hpp"

namespace check {

namespace {

using replay::GyroUnit;

// The options the rows were read with, and the magnetometer divisor in effect.
struct Settings {
    const replay::Options& opt;
    double magDivisor;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kGravity = 9.8;

// Thresholds of the findings.
constexpr double kAccScaleTolerance = 0.15;
constexpr double kMagScaleTolerance = 0.25;
constexpr double kMagOffsetShare = 0.10;   // of the field's magnitude
constexpr double kMagSpreadShare = 0.10;   // RMS spread of the magnitude around the fit
constexpr double kGyroScaleTolerance = 0.10;
constexpr double kGapSpread = 0.25;        // standard deviation over the median
// A gyroscope bias is integrated wherever the references barely pull, above
// all at rest, where the variance is tiny: about 0.4 deg/s left in turned a
// still estimate by 4 to 31 degrees over ten minutes (more with more sensor
// noise), while in motion the references absorb even 10 deg/s. Factory
// calibrated parts read about 0.1-0.6 deg/s at rest (0.14-0.58 on the BROAD
// trials, whose medians move in steps of the sensor's resolution of about
// 0.2 deg/s), so the warning starts at 0.5 deg/s: a bias worth removing on
// the host, and a few steps of resolution above zero.
constexpr double kGyroBiasDegPerSecond = 0.5;
// The gyroscope fit decides only when the direction it follows turned through
// at least this much (radians, summed over the spans) and the best axes
// explain most of the observed turning, clearly better than the runner-up.
constexpr double kMinObservedTurn = 3.0;
constexpr double kMaxUnexplained = 0.5;
constexpr double kMinAxesMargin = 2.0;
constexpr long kMinStillRows = 50;

double norm(vec v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
vec sub(vec a, vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
vec add(vec a, vec b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
vec scale(vec v, double s) { return {v.x * s, v.y * s, v.z * s}; }

std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}
std::string num(double v) { return fmt("%.6g", v); }
std::string triple(vec v) { return num(v.x) + "," + num(v.y) + "," + num(v.z); }

const char* unit_name(GyroUnit u) {
    switch (u) {
        case GyroUnit::kDegPerUnit: return "deg/unit";
        case GyroUnit::kDegPerSecond: return "deg/s";
        case GyroUnit::kRadPerSecond: return "rad/s";
        case GyroUnit::kRadPerUnit: return "rad/unit";
    }
    return "";
}

std::string time_unit_name(double ticks) {
    if (ticks == 1e9) return "ns";
    if (ticks == 1e6) return "us";
    if (ticks == 1e3) return "ms";
    if (ticks == 1) return "s";
    return num(ticks);
}

// What a gyroscope scale factor most likely stands for: a power of 57.2958
// (radians against degrees) times a power of 1000 (one time unit against
// another), within the tolerance.
std::string scale_cause(double s) {
    const char* rad[3] = {"degrees read as radians", "", "radians read as degrees"};
    const char* time[7] = {"a rate per nanosecond read as per second",
                           "a rate per microsecond read as per second (or per nanosecond as per millisecond)",
                           "a rate per millisecond read as per second (or per microsecond as per millisecond)", "",
                           "a rate per second read as per millisecond (or per millisecond as per microsecond)",
                           "a rate per second read as per microsecond", "a rate per second read as per nanosecond"};
    for (int a = -1; a <= 1; ++a)
        for (int b = -3; b <= 3; ++b) {
            const double f = std::pow(kDegreesPerRadian, a) * std::pow(1e3, -b);
            if (std::fabs(s / f - 1) > kGyroScaleTolerance) continue;
            if (a == 0 && b == 0) return "";
            std::string c = rad[a + 1];
            if (b != 0) c += std::string(c.empty() ? "" : " and ") + time[b + 3];
            return "likely " + c + " (x" + num(f) + ")";
        }
    return "cause unknown";
}

// The replay options that turn the current gyroscope factor into one s times
// larger, or an empty string when no unit choice does: a --gyro-unit, or,
// while the gap unit follows the timestamps, a per-second unit together with
// the timestamps' true unit (the gaps stay the same numbers).
std::string gyro_unit_fix(double s, const Settings& set) {
    const replay::Options& o = set.opt;
    const double want = replay::GyroFactor(o.gyro, o.fileTicks, o.gapTicks) * s;
    auto matches = [&](double factor) { return std::fabs(factor / want - 1) <= kGyroScaleTolerance / 2; };
    const GyroUnit units[4] = {GyroUnit::kDegPerUnit, GyroUnit::kDegPerSecond, GyroUnit::kRadPerSecond,
                               GyroUnit::kRadPerUnit};
    for (GyroUnit u : units)
        if (matches(replay::GyroFactor(u, o.fileTicks, o.gapTicks))) return std::string("--gyro-unit ") + unit_name(u);
    if (o.haveGapUnit) return "";
    for (GyroUnit u : {GyroUnit::kDegPerSecond, GyroUnit::kRadPerSecond})
        for (double ticks : {1e9, 1e6, 1e3, 1.0})
            if (matches(replay::GyroFactor(u, ticks, ticks)))
                return "--time-unit " + time_unit_name(ticks) + " --gyro-unit " + unit_name(u);
    return "";
}

std::string axes_description(const replay::SignedAxes& p) {
    std::string d;
    bool swapped = false, negated = false;
    for (int i = 0; i < 3; ++i) swapped = swapped || p.from[i] != i, negated = negated || p.sign[i] < 0;
    if (swapped) d = "axes swapped";
    if (negated) {
        std::string axes;
        for (int i = 0; i < 3; ++i)
            if (p.sign[i] < 0) axes += std::string(axes.empty() ? "" : ", ") + static_cast<char>('x' + p.from[i]);
        d += std::string(d.empty() ? "" : " and ") + "fed " + axes + " negated";
    }
    if (replay::Determinant(p) < 0)
        d += "; the gyroscope's frame is mirrored against the accelerometer's and magnetometer's";
    return d;
}

void add_finding(CheckResult* r, const char* code, const char* severity, std::string message, std::string fix) {
    r->findings.push_back({code, severity, std::move(message), std::move(fix)});
}

void judge_time(const TimeEstimate& t, const Settings& set, CheckResult* r) {
    if (t.nonPositive > 0) {
        std::string msg = "rows that do not advance the time: " + std::to_string(t.nonPositive) + " (first at line " +
                          std::to_string(t.firstNonPositiveLine) + "); the library refuses a time gap of 0 or less";
        std::string fix = "sort the rows by time and drop repeated timestamps";
        if (t.roundedToZero == t.nonPositive) {
            msg = "time gaps that round to 0 whole gap units: " + std::to_string(t.nonPositive) + " (first at line " +
                  std::to_string(t.firstNonPositiveLine) + "); the library refuses them";
            fix = "--gap-unit " + time_unit_name(set.opt.gapTicks * 1e3);
        }
        add_finding(r, "time-order", "error", msg, fix);
    }
    if (t.longGaps > 0 || t.gapSpread > kGapSpread) {
        add_finding(r, "time-gaps", "warning",
                    "gaps of 1.9 times the median gap (" + num(t.gapMedian) + ") or more: " +
                        std::to_string(t.longGaps) +
                        (t.longGaps ? " (first at line " + std::to_string(t.firstLongGapLine) + ")" : "") +
                        "; the gaps spread by " + fmt("%.1f", 100 * t.gapSpread) + " % of the median",
                    "nothing to change in the options: each row is given its own gap; on the host, check for lost "
                    "samples and pass the measured time since the previous sample");
    }
}

void judge_magnitudes(const Estimates& e, const Settings& set, CheckResult* r) {
    if (std::fabs(e.accNorm / kGravity - 1) > kAccScaleTolerance) {
        const double s = set.opt.accScale * kGravity / e.accNorm;
        std::string why = std::fabs(e.accNorm - 1) < 0.15 ? " (it reads in g)" : "";
        add_finding(r, "acc-scale", "error",
                    "the accelerometer's median magnitude at rest is " + num(e.accNorm) + ", not 9.8" + why +
                        "; multiply it by " + fmt("%.5g", kGravity / e.accNorm),
                    "--acc-scale " + fmt("%.5g", s));
    }
    if (!set.opt.magNormalize && std::fabs(e.magNorm - 1) > kMagScaleTolerance) {
        const double s = set.magDivisor * e.magNorm;
        std::string why = e.magNorm > 20 && e.magNorm < 70 ? " (it looks like microtesla)" : "";
        add_finding(r, "mag-scale", "error",
                    "the magnetometer's median magnitude is " + num(e.magNorm) + ", not 1" + why + "; divide it by " +
                        fmt("%.5g", e.magNorm),
                    "--mag-scale " + fmt("%.5g", s));
    }
}

void judge_field(const Estimates& e, const SphereFit& fit, const Settings& set, CheckResult* r) {
    if (e.haveMagOffset && norm(e.magOffset) > kMagOffsetShare * fit.radius) {
        add_finding(r, "mag-offset", "error",
                    "the magnetometer's readings lie on a sphere of radius " + num(fit.radius) + " around (" +
                        triple(e.magOffset) + ") (file units; fit residual " + fmt("%.1f", 100 * e.magResidual) +
                        " %): a hard-iron offset of " + fmt("%.0f", 100 * norm(e.magOffset) / fit.radius) +
                        " % of the field; subtract it before any scaling",
                    "--mag-offset " + triple(add(set.opt.magOffset, e.magOffset)));
    }
    if (e.magResidual > kMagSpreadShare) {
        add_finding(r, "mag-disturbance", "warning",
                    "the magnetometer's magnitude spreads by " + fmt("%.1f", 100 * e.magResidual) +
                        " % (RMS) around its median: the field is disturbed (magnets, iron, currents nearby), or a "
                        "hard-iron offset shows that the turns cover too little to fit",
                    "record away from magnets, iron and motors");
    }
}

void judge_gyro(const Estimates& e, const Settings& set, CheckResult* r) {
    const GyroFit& f = e.gyroByField ? e.fieldFit : e.gravityFit;
    if (!e.haveGyro) {
        std::string why = "the turns do not tell the axes apart";
        std::string fix = "record a few seconds of turning about all three axes";
        if (e.gyroSensorsDisagree) {
            why = "gravity and the field disagree about it (one of them is disturbed)";
            fix = "record away from magnets, with little linear acceleration";
        } else if (f.observedTurn < kMinObservedTurn) {
            why = "the device turns too little (" + fmt("%.0f", f.observedTurn * kDegreesPerRadian) +
                  " degrees of observed turning)";
        }
        add_finding(r, "little-motion", "info", "the gyroscope's scale and axes are not checked: " + why, fix);
        return;
    }
    if (std::fabs(e.gyroScale - 1) > kGyroScaleTolerance) {
        const std::string fix = gyro_unit_fix(e.gyroScale, set);
        add_finding(r, "gyro-scale", "error",
                    "the gyroscope reads " + num(1 / e.gyroScale) + " times the rate the turns show; " +
                        scale_cause(e.gyroScale),
                    fix.empty() ? "multiply the rate by " + num(e.gyroScale) + " on the host (no replay unit matches)"
                                : fix);
    }
    if (!replay::IsIdentity(e.gyroAxes)) {
        add_finding(r, "gyro-axes", "error",
                    "the turns match the rate (" + replay::FormatAxes(e.gyroAxes) + ") of the fed components: " +
                        axes_description(e.gyroAxes),
                    "--gyro-axes " + replay::FormatAxes(replay::ComposeAxes(set.opt.gyroAxes, e.gyroAxes)));
    }
}

void judge_bias(const Estimates& e, const Settings& set, CheckResult* r) {
    if (!e.haveGyroBias) return;
    const double s = e.haveGyro ? e.gyroScale : 1.0;
    const double degPerSecond = norm(e.gyroBias) * s * set.opt.gapTicks;
    if (degPerSecond > kGyroBiasDegPerSecond)
        add_finding(r, "gyro-bias", "warning",
                    "at rest the gyroscope reads (" + triple(e.gyroBias) + "), about " + fmt("%.2g", degPerSecond) +
                        " deg/s" + (set.opt.timeUnitGiven ? "" : " if the time unit is " + time_unit_name(set.opt.gapTicks)),
                    "subtract (" + triple(e.gyroBias) + ") from the rate on the host (calibrate the gyroscope at rest)");
}

bool decides(const GyroFit& g) {
    return g.best.index >= 0 && g.observedTurn >= kMinObservedTurn && g.best.unexplained <= kMaxUnexplained &&
           g.runnerUp.unexplained >= kMinAxesMargin * g.best.unexplained;
}

// Fills the gyroscope's fit, scale and axes.
void fit_gyro(const std::vector<Sample>& s, const std::vector<bool>& still, const SphereFit& fit, double gapMedian,
              Estimates* est) {
    Estimates& e = *est;
    // Directions for the gyroscope fit, on rows in motion: gravity where the
    // accelerometer's magnitude is near its value at rest (little linear
    // acceleration), the field where its magnitude is near the field's. Each
    // is fitted on its own and the one that explains its turns better
    // decides: linear acceleration can swamp gravity, a magnet the field.
    std::vector<Direction> gravity(s.size()), field(s.size());
    std::vector<vec> rate;
    std::vector<int64_t> gaps;
    for (size_t i = 0; i < s.size(); ++i) {
        const double a = norm(s[i].acc);
        gravity[i] = {!still[i] && std::fabs(a / e.accNorm - 1) <= 0.03, scale(s[i].acc, 1 / a)};
        const vec m = fit.covered ? sub(s[i].magFile, fit.centre) : s[i].mag;
        const double ml = norm(m), expected = fit.covered ? fit.radius : e.magNorm;
        field[i] = {!still[i] && ml > 0 && std::fabs(ml / expected - 1) <= 0.15, scale(m, 1 / ml)};
        rate.push_back(e.haveGyroBias ? sub(s[i].gyr, e.gyroBias) : s[i].gyr);
        gaps.push_back(s[i].gap);
    }
    e.gravityFit = FitGyro(gravity, rate, gaps, gapMedian);
    e.fieldFit = FitGyro(field, rate, gaps, gapMedian);
    const GyroFit& byGravity = e.gravityFit;
    const GyroFit& byField = e.fieldFit;
    if (decides(byField) != decides(byGravity))
        e.gyroByField = decides(byField);
    else
        e.gyroByField = byField.best.unexplained < byGravity.best.unexplained;
    const GyroFit& chosen = e.gyroByField ? byField : byGravity;
    e.haveGyro = decides(chosen);
    // Two sensors that each decide but disagree: one of them is disturbed
    // (a magnet fixed to the device, sustained acceleration), and the data
    // cannot tell which.
    e.gyroSensorsDisagree = decides(byField) && decides(byGravity) &&
                            (byField.best.index != byGravity.best.index ||
                             std::fabs(byField.best.scale / byGravity.best.scale - 1) > kGyroScaleTolerance);
    if (e.gyroSensorsDisagree) e.haveGyro = false;
    if (e.haveGyro) {
        e.gyroScale = chosen.best.scale;
        e.gyroAxes = replay::AllSignedAxes()[chosen.best.index];
    }
}

}  // namespace

bool CheckResult::ok() const {
    for (const Finding& f : findings)
        if (f.severity == "error") return false;
    return true;
}

CheckResult CheckRecording(long rows, const std::vector<Sample>& s, const replay::Options& opt, double magDivisor) {
    const Settings set{opt, magDivisor};
    CheckResult r;
    r.rows = rows;
    for (const Sample& x : s) r.accepted += x.gap > 0;
    Estimates& e = r.estimates;
    const TimeEstimate t = EstimateTime(s);
    e.gapMedian = t.gapMedian;
    e.rateHz = set.opt.timeUnitGiven && t.gapMedian > 0 ? set.opt.gapTicks / t.gapMedian : kNaN;

    const std::vector<bool> still = FindStillRows(s);
    std::vector<double> accAll, accStill, mag;
    std::vector<double> gyroStill[3];
    std::vector<vec> magFile;
    for (size_t i = 0; i < s.size(); ++i) {
        accAll.push_back(norm(s[i].acc));
        // Rows without a field say nothing about the magnetometer's scale or offset.
        if (ReadsField(s[i])) {
            mag.push_back(norm(s[i].mag));
            magFile.push_back(s[i].magFile);
        }
        if (still[i]) {
            accStill.push_back(accAll.back());
            gyroStill[0].push_back(s[i].gyr.x), gyroStill[1].push_back(s[i].gyr.y), gyroStill[2].push_back(s[i].gyr.z);
        }
    }
    const bool enoughStill = static_cast<long>(accStill.size()) >= kMinStillRows;
    e.accNorm = Median(enoughStill ? accStill : accAll);
    e.magNorm = Median(mag);
    if (enoughStill) {
        e.haveGyroBias = true;
        e.gyroBias = {Median(gyroStill[0]), Median(gyroStill[1]), Median(gyroStill[2])};
    }

    const SphereFit fit = FitSphere(magFile);
    e.haveMagOffset = fit.covered;
    if (fit.covered) {
        e.magOffset = fit.centre;
        e.magResidual = fit.residual;
    } else {
        double sq = 0;
        for (double m : mag) sq += (m / e.magNorm - 1) * (m / e.magNorm - 1);
        e.magResidual = mag.empty() ? 0 : std::sqrt(sq / mag.size());
    }

    fit_gyro(s, still, fit, t.gapMedian, &e);

    judge_time(t, set, &r);
    judge_magnitudes(e, set, &r);
    judge_field(e, fit, set, &r);
    judge_gyro(e, set, &r);
    judge_bias(e, set, &r);
    if (const std::optional<Finding> noField = NoFieldFinding(s)) r.findings.push_back(*noField);
    return r;
}

}  // namespace check
