#include "recording_check.hpp"

#include <cmath>
#include <limits>

#include "check/frame_judgement.hpp"
#include "check/no_field.hpp"
#include "check/sensor_frames.hpp"
#include "check/wording.hpp"
#include "replay/csv_reader.hpp"
#include "replay/vector_ops.hpp"

namespace check {

namespace {

using replay::GyroUnit;

// The options the rows were read with, the magnetometer divisor and the
// gyroscope offset in effect.
struct Settings {
    const replay::Options& opt;
    double magDivisor;
    vec gyroBias;
};

constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kGravity = 9.8;

// Thresholds of the findings.
constexpr double kAccScaleTolerance = 0.15;
constexpr double kMagScaleTolerance = 0.25;
constexpr double kMagOffsetShare = 0.10;  // of the field's magnitude
constexpr double kMagSpreadShare = 0.10;  // RMS spread of the magnitude around the fit
constexpr double kGyroScaleTolerance = 0.10;
constexpr double kGapSpread = 0.25;  // standard deviation over the median
// Sample rates of inertial sensors in use: a rate outside these is a time
// unit misread.
constexpr double kMinPlausibleHz = 1.0;
constexpr double kMaxPlausibleHz = 1e4;
// Gaps of at least this many gap units round by 0.05 % at most.
constexpr double kFineGap = 1000;
// A gyroscope bias is integrated wherever the references barely pull, above
// all at rest, where the variance is tiny: about 0.4 deg/s left in turned a
// still estimate by 4 to 31 degrees over ten minutes (more with more sensor
// noise), while in motion the references absorb even 10 deg/s. Factory
// calibrated parts read about 0.1-0.6 deg/s at rest (0.14-0.58 on the BROAD
// trials, whose medians move in steps of the sensor's resolution of about
// 0.2 deg/s), so the warning starts at 0.5 deg/s: a bias worth removing on
// the host, and a few steps of resolution above zero.
constexpr double kGyroBiasDegPerSecond = 0.5;
constexpr long kMinStillRows = 50;
// A rest rate this far above what MEMS gyroscopes read (a few deg/s before
// calibration, in degrees per second) that is plausible read in degrees
// instead of radians is a unit mistake, not a bias.
constexpr double kFarAboveMemsDegPerSecond = 10;
constexpr double kPlausibleRestDegPerSecond = 5;

using replay::add;
using replay::norm;
using replay::scale;
using replay::sub;

void add_finding(CheckResult* r, const char* code, const char* severity, Text t) {
    r->findings.push_back({code, severity, std::move(t.message), std::move(t.fix), std::move(t.alternative)});
}

// The turn a file's gyroscope number makes over one timestamp tick, in
// degrees, under a gyroscope unit and a time unit (ticks per second). The gap
// unit cancels: it scales the rate and the gap inversely.
double turn_per_tick(GyroUnit u, double timeTicks) {
    return replay::GyroFactor(u, timeTicks, 1.0) / timeTicks;
}

double rate_hz(const TimeEstimate& t, double timeTicks) {
    return t.stepMedian > 0 ? timeTicks / t.stepMedian : kNaN;
}

bool plausible(double hz) { return hz >= kMinPlausibleHz && hz <= kMaxPlausibleHz; }

// The time and gyroscope units the check settles on, as a change of the
// options: the explanation of the rate and of the turns that the data
// supports best.
struct UnitChoice {
    bool timeSettled = false;  // the sample rate is plausible with timeTicks
    double timeTicks = 0;
    GyroUnit gyroUnit = GyroUnit::kDegPerUnit;
    bool gyroMatched = false;  // the turns agree with these units
    UnitChange change;
};

// The gap unit to add to a time unit change: none while the gaps stay whole
// numbers of at least kFineGap units or the unchanged numbers of the file.
void add_gap_unit(const TimeEstimate& t, const replay::Options& opt, UnitChange* c) {
    const double timeTicks = c->time ? c->timeTicks : opt.fileTicks;
    const double gapTicks = opt.haveGapUnit ? opt.gapTicks : timeTicks;
    const double gap = t.stepMedian * gapTicks / timeTicks;
    if (gap >= kFineGap || (t.stepsWhole && gapTicks == timeTicks) || !(t.stepMedian > 0)) return;
    for (double g : {1e3, 1e6, 1e9})
        if (t.stepMedian * g / timeTicks >= kFineGap) {
            c->gap = true;
            c->gapTicks = g;
            return;
        }
}

// The time unit the sample rate alone points to: the one in effect if its
// rate is plausible, else the plausible one nearest to 100 Hz.
double time_unit_by_rate(const TimeEstimate& t, const replay::Options& opt) {
    double best = opt.fileTicks;
    auto distance = [&t](double T) { return std::fabs(std::log10(rate_hz(t, T) / 100)); };
    if (!plausible(rate_hz(t, best)))
        for (double T : {1.0, 1e3, 1e6, 1e9})
            if (plausible(rate_hz(t, T)) && (!plausible(rate_hz(t, best)) || distance(T) < distance(best)))
                best = T;
    return best;
}

// Candidates, best first: a plausible sample rate, then the fewest changed
// options. Without a gyroscope fit (or when no unit explains its scale) the
// rate alone picks the time unit.
UnitChoice choose_units(const Estimates& e, const TimeEstimate& t, const replay::Options& opt) {
    const double times[5] = {opt.fileTicks, 1.0, 1e3, 1e6, 1e9};
    UnitChoice best;
    int bestKey = 1 << 30;
    if (e.haveGyro) {
        const double want = e.gyroScale * turn_per_tick(opt.gyro, opt.fileTicks);
        for (double T : times)
            for (const replay::GyroUnitName& g : replay::kGyroUnits) {
                const GyroUnit u = g.unit;
                if (std::fabs(turn_per_tick(u, T) / want - 1) > kGyroScaleTolerance / 2) continue;
                const int changes = (T != opt.fileTicks) + (u != opt.gyro);
                const int key = (plausible(rate_hz(t, T)) ? 0 : 10) + changes;
                if (key >= bestKey) continue;
                bestKey = key;
                best.timeTicks = T;
                best.gyroUnit = u;
                best.gyroMatched = true;
            }
    }
    if (best.gyroMatched) {
        best.timeSettled = plausible(rate_hz(t, best.timeTicks));
    } else {
        best.gyroUnit = opt.gyro;
        best.timeTicks = time_unit_by_rate(t, opt);
        best.timeSettled = plausible(rate_hz(t, best.timeTicks));
    }
    best.change.time = best.timeTicks != opt.fileTicks;
    best.change.timeTicks = best.timeTicks;
    best.change.gyro = best.gyroUnit != opt.gyro;
    best.change.gyroUnit = best.gyroUnit;
    if (best.change.time) add_gap_unit(t, opt, &best.change);
    return best;
}

// Fills the gyroscope's fit, scale and axes, fitted on the directions given
// (rows at rest left out: they show no turn) over the gaps given; gapRescale
// turns a scale found with them into one for the fed gaps. Each direction is
// fitted on its own and the one that explains its turns better decides:
// linear acceleration can swamp gravity, a magnet the field.
void fit_gyro(const std::vector<Sample>& s, const std::vector<bool>& still, const Directions& dirs,
              const std::vector<int64_t>& gaps, double gapMedian, double gapRescale, Estimates* est) {
    Estimates& e = *est;
    std::vector<vec> rate;
    for (size_t i = 0; i < s.size(); ++i)
        rate.push_back(e.haveGyroBias ? sub(s[i].gyr, e.gyroBias) : s[i].gyr);
    e.gravityFit = FitGyro(dirs.gravity, rate, gaps, gapMedian, &still);
    e.fieldFit = FitGyro(dirs.field, rate, gaps, gapMedian, &still);
    for (GyroFit* g : {&e.gravityFit, &e.fieldFit})
        g->best.scale *= gapRescale, g->runnerUp.scale *= gapRescale;
    const GyroFit& byGravity = e.gravityFit;
    const GyroFit& byField = e.fieldFit;
    if (Decides(byField) != Decides(byGravity))
        e.gyroByField = Decides(byField);
    else
        e.gyroByField = byField.best.unexplained < byGravity.best.unexplained;
    const GyroFit& chosen = e.gyroByField ? byField : byGravity;
    e.haveGyro = Decides(chosen);
    // Two sensors that each decide but disagree: on the axes, one sensor
    // reads in axes of its own; on the scale alone, one of them is disturbed
    // (a magnet fixed to the device, sustained acceleration).
    e.gyroSensorsDisagree = Decides(byField) && Decides(byGravity) &&
                            (byField.best.index != byGravity.best.index ||
                             std::fabs(byField.best.scale / byGravity.best.scale - 1) > kGyroScaleTolerance);
    e.haveGyro = e.haveGyro && !e.gyroSensorsDisagree;
    e.gyroScale = 0;
    e.gyroAxes = replay::SignedAxes{};
    if (e.haveGyro) {
        e.gyroScale = chosen.best.scale;
        e.gyroAxes = replay::AllSignedAxes()[chosen.best.index];
    }
}

void judge_time(const TimeEstimate& t, const Settings& set, CheckResult* r) {
    if (t.nonPositive > 0) add_finding(r, "time-order", "error", RefusedGaps(t, set.opt));
    if (t.longGaps > 0 || t.gapSpread > kGapSpread) add_finding(r, "time-gaps", "warning", LongGaps(t));
}

void judge_rate(const TimeEstimate& t, const UnitChoice& u, const Settings& set, CheckResult* r) {
    const double hz = rate_hz(t, set.opt.fileTicks);
    if (!std::isfinite(hz) || plausible(hz)) return;
    UnitChange fix;
    if (u.timeSettled) {
        fix.time = true;
        fix.timeTicks = u.timeTicks;
        fix.gap = u.change.gap;
        fix.gapTicks = u.change.gapTicks;
    }
    add_finding(r, "rate", "error",
                ImplausibleRate(t.stepMedian, set.opt.fileTicks, !set.opt.timeUnitGiven, hz, fix,
                                rate_hz(t, u.timeTicks), u.gyroMatched));
}

// The accelerometer's and the magnetometer's columns exchanged: the
// magnetometer reads gravity's magnitude, the accelerometer another.
bool columns_exchanged(const Estimates& e) {
    return std::fabs(e.magNorm / kGravity - 1) <= kAccScaleTolerance &&
           std::fabs(e.accNorm / kGravity - 1) > kAccScaleTolerance;
}

void judge_magnitudes(const Estimates& e, const Settings& set, CheckResult* r) {
    if (columns_exchanged(e)) {
        add_finding(r, "exchanged-columns", "error",
                    ExchangedColumns(e.accNorm, e.magNorm,
                                     set.opt.exchangeAccMag ? "--exchange none" : "--exchange acc-mag"));
        return;
    }
    if (std::fabs(e.accNorm / kGravity - 1) > kAccScaleTolerance)
        add_finding(r, "acc-scale", "error", AccScale(e.accNorm, set.opt.accScale * kGravity / e.accNorm));
    if (!set.opt.magNormalize && std::fabs(e.magNorm - 1) > kMagScaleTolerance)
        add_finding(r, "mag-scale", "error", MagScale(e.magNorm, set.magDivisor * e.magNorm));
}

void judge_field(const Estimates& e, const SphereFit& fit, const Settings& set, CheckResult* r) {
    if (e.haveMagOffset && norm(e.magOffset) > kMagOffsetShare * fit.radius)
        add_finding(r, "mag-offset", "error",
                    MagOffset(fit, e.magOffset, add(set.opt.magOffset, e.magOffset)));
    if (e.magResidual > kMagSpreadShare)
        add_finding(r, "mag-disturbance", "warning", MagDisturbance(e.magResidual));
}

// The options of a trial replay: the settled units, then the axes.
replay::Options with_units(const replay::Options& opt, const UnitChoice& u) {
    replay::Options o = opt;
    o.quiet = true;
    if (u.change.time) o.fileTicks = u.change.timeTicks;
    if (u.change.gap)
        o.gapTicks = u.change.gapTicks, o.haveGapUnit = true;
    else if (!opt.haveGapUnit)
        o.gapTicks = o.fileTicks;
    o.gyro = u.gyroUnit;
    return o;
}

void judge_gyro(const Estimates& e, const UnitChoice& u, const Directions& dirs, const TruthVerdict& truth,
                const FrameContext& c, CheckResult* r) {
    const GyroFit& f = e.gyroByField ? e.fieldFit : e.gravityFit;
    const bool axesDisagree = e.gyroSensorsDisagree && e.gravityFit.best.index != e.fieldFit.best.index;
    if (!e.haveGyro && !axesDisagree) {
        add_finding(r, "little-motion", "info",
                    LittleMotion(e.gyroSensorsDisagree, f.observedTurn < kMinObservedTurn, f.observedTurn));
        return;
    }
    // A time unit alone that the rate finding names is not repeated here.
    const bool rateExplainsIt = u.gyroMatched && !u.change.gyro && u.timeSettled && !plausible(e.rateHz);
    if (e.haveGyro && std::fabs(e.gyroScale - 1) > kGyroScaleTolerance && !rateExplainsIt)
        add_finding(r, "gyro-scale", "error", GyroScale(e.gyroScale, u.change, u.gyroMatched));
    JudgeAxes(e, dirs, truth, c, &r->findings);
}

// The unit in degrees that a gyroscope unit in radians stands for.
bool in_degrees(GyroUnit u, GyroUnit* degrees) {
    if (u != GyroUnit::kRadPerSecond && u != GyroUnit::kRadPerUnit) return false;
    *degrees = u == GyroUnit::kRadPerSecond ? GyroUnit::kDegPerSecond : GyroUnit::kDegPerUnit;
    return true;
}

void judge_bias(const Estimates& e, const UnitChoice& u, const Settings& set, CheckResult* r) {
    // A bias is judged in deg/s only once the time unit is settled.
    if (!e.haveGyroBias || !u.timeSettled) return;
    const double perTick =
        u.gyroMatched ? turn_per_tick(u.gyroUnit, u.timeTicks)
                      : turn_per_tick(set.opt.gyro, set.opt.fileTicks) * (e.haveGyro ? e.gyroScale : 1.0);
    const double degPerSecond = norm(e.gyroBiasFile) * perTick * u.timeTicks;
    // Without turns to judge the unit by, a rest rate no MEMS gyroscope reads
    // that degrees make plausible is degrees labelled radians.
    GyroUnit degrees;
    if (!e.haveGyro && degPerSecond > kFarAboveMemsDegPerSecond &&
        degPerSecond / kDegreesPerRadian <= kPlausibleRestDegPerSecond &&
        in_degrees(set.opt.gyro, &degrees)) {
        UnitChange fix;
        fix.gyro = true;
        fix.gyroUnit = degrees;
        add_finding(r, "gyro-scale", "error",
                    GyroUnitAtRest(degPerSecond, kDegreesPerRadian, UnitOptions(fix)));
        return;
    }
    if (degPerSecond <= kGyroBiasDegPerSecond) return;
    add_finding(r, "gyro-bias", "warning",
                GyroBiasFound(e.gyroBiasFile, e.gyroBias, add(set.gyroBias, e.gyroBiasFile), degPerSecond,
                              u.timeTicks, u.change.time, !set.opt.timeUnitGiven));
}

}  // namespace

std::optional<Finding> RateFinding(const std::vector<double>& steps, const replay::Options& opt) {
    const TimeEstimate t = EstimateSteps(steps);
    CheckResult r;
    judge_rate(t, choose_units(Estimates{}, t, opt), Settings{opt, 1.0, vec{0, 0, 0}}, &r);
    if (r.findings.empty()) return std::nullopt;
    return r.findings.front();
}

bool CheckResult::ok() const {
    for (const Finding& f : findings)
        if (f.severity == "error") return false;
    return true;
}

CheckResult CheckRecording(long rows, const std::vector<Sample>& s, const replay::Options& opt,
                           double magDivisor, vec gyroBias, const References& refs,
                           const TrialReplay& trial) {
    const Settings set{opt, magDivisor, gyroBias};
    CheckResult r;
    r.rows = rows;
    for (const Sample& x : s) r.accepted += x.gap > 0;
    Estimates& e = r.estimates;
    const TimeEstimate t = EstimateTime(s);
    e.gapMedian = t.gapMedian;
    e.rateHz = rate_hz(t, opt.fileTicks);

    const std::vector<bool> still = FindStillRows(s);
    std::vector<double> accAll, accStill, mag;
    std::vector<double> gyroStill[3], gyroFileStill[3];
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
            gyroStill[0].push_back(s[i].gyr.x), gyroStill[1].push_back(s[i].gyr.y),
                gyroStill[2].push_back(s[i].gyr.z);
            gyroFileStill[0].push_back(s[i].gyrFile.x), gyroFileStill[1].push_back(s[i].gyrFile.y),
                gyroFileStill[2].push_back(s[i].gyrFile.z);
        }
    }
    const bool enoughStill = static_cast<long>(accStill.size()) >= kMinStillRows;
    e.accNorm = Median(enoughStill ? accStill : accAll);
    e.magNorm = Median(mag);
    if (enoughStill) {
        e.haveGyroBias = true;
        e.gyroBias = {Median(gyroStill[0]), Median(gyroStill[1]), Median(gyroStill[2])};
        e.gyroBiasFile = {Median(gyroFileStill[0]), Median(gyroFileStill[1]), Median(gyroFileStill[2])};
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

    // Gaps that all round to nothing leave the turns unmeasured: the fit then
    // takes the gaps the time unit of the rate would give, with a gap unit
    // fine enough for them.
    std::vector<int64_t> gaps;
    for (const Sample& x : s) gaps.push_back(x.gap);
    double gapMedian = t.gapMedian, gapRescale = 1;
    if (!(t.gapMedian > 0) && t.stepMedian > 0) {
        UnitChange c;
        c.timeTicks = time_unit_by_rate(t, opt);
        c.time = true;
        add_gap_unit(t, opt, &c);
        const double perTick = (c.gap             ? c.gapTicks
                                : opt.haveGapUnit ? opt.gapTicks
                                                  : c.timeTicks) /
                               c.timeTicks;
        for (size_t i = 1; i < s.size(); ++i) gaps[i] = std::llround(s[i].timeStep * perTick);
        gapMedian = t.stepMedian * perTick;
        gapRescale = perTick / (opt.gapTicks / opt.fileTicks);
    }
    // The sensors' frames against the truth first, so that the gyroscope is
    // judged against the frames they will be read in. A calibration replaces
    // the references part-way, and exchanged columns mislead every frame.
    const bool exchanged = columns_exchanged(e);
    Directions dirs = DirectionsOf(s, fit, e.accNorm, e.magNorm, opt.magAxes);
    TruthVerdict truth;
    if (trial && opt.calibrations == 0 && !exchanged) {
        e.accTruth = CompareWithTruth(dirs.gravity, still, s, refs.acc);
        e.magTruth = CompareWithTruth(dirs.field, still, s, refs.mag);
        truth = ProposeFromTruth(e.accTruth, e.magTruth);
    }
    Change(&dirs, truth.accChange, truth.magChange);
    fit_gyro(s, still, dirs, gaps, gapMedian, gapRescale, &e);
    UnitChoice units = choose_units(e, t, opt);
    FrameContext frames{opt, with_units(opt, units), refs, trial};
    std::vector<Finding> truthFindings;
    if (truth.Proposes()) {
        const TruthVerdict kept = JudgeTruth(truth, e, frames, &truthFindings);
        if (!kept.Proposes()) {
            Change(&dirs, replay::InverseAxes(truth.accChange), replay::InverseAxes(truth.magChange));
            fit_gyro(s, still, dirs, gaps, gapMedian, gapRescale, &e);
            units = choose_units(e, t, opt);
            frames.trialBase = with_units(opt, units);
        }
        truth = kept;
    }

    judge_time(t, set, &r);
    judge_rate(t, units, set, &r);
    judge_magnitudes(e, set, &r);
    if (!exchanged) {
        judge_field(e, fit, set, &r);
        r.findings.insert(r.findings.end(), truthFindings.begin(), truthFindings.end());
        judge_gyro(e, units, dirs, truth, frames, &r);
    }
    judge_bias(e, units, set, &r);
    if (const std::optional<Finding> noField = NoFieldFinding(s)) r.findings.push_back(*noField);
    return r;
}

}  // namespace check
