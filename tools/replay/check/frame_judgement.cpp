#include "frame_judgement.hpp"

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "check/wording.hpp"
#include "replay/vector_ops.hpp"

namespace check {

namespace {

using replay::ComposeAxes;
using replay::FormatAxes;
using replay::InverseAxes;
using replay::IsIdentity;
using replay::NegatedAxes;
using replay::SignedAxes;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr double kGravity = 9.8;
// Thresholds of the gyroscope fit (see Decides).
constexpr double kMaxUnexplained = 0.5;
constexpr double kMinAxesMargin = 2.0;
// A reading carried by the truth agrees with its reference within these many
// degrees (median over the rows), at rest and in motion: in motion the
// accelerometer also reads the turns' centripetal acceleration, and the
// magnetometer trails the truth by a few rows; iron nearby bends the field.
struct Tolerance {
    double atRest, inMotion;
};
constexpr Tolerance kAccAgrees{5, 15};
constexpr Tolerance kMagAgrees{10, 20};
// The truth pins a sensor's axes down when every other permutation leaves
// the readings at least this many times as far from the reference: turns
// about one axis only leave permutations of the other two alike.
constexpr double kVouchFactor = 3;
constexpr double kMinMisfit = 0.05;  // in tolerances: closer is noise
constexpr long kMinTruthRows = 50;
// Carried readings of a sensor spread at least this much (one minus the
// length of their mean unit vector) from noise alone.
constexpr double kMinSpread = 0.002;
// A trial replay decides between fixes when it comes at most this share of
// the other's error from the truth; the truth's own fixes, which its
// readings already point to, need only to improve on the options given.
constexpr double kDecisiveTrialShare = 0.5;
constexpr double kConfirmingTrialShare = 0.9;
// Gravity's angle to the field tells the two signs of a sensor's axes apart
// when one sign matches the references' angle within this many degrees and
// the other does not.
constexpr double kDipTolerance = 10;
// An accelerometer reference this close to +z, with the field's, is that of
// an east-north-up frame.
constexpr double kUpDegrees = 1;

// The axes of one sensor the truth finds: as fed when they agree, else the
// permutation that agrees; vouched when no other one comes close.
struct SensorVerdict {
    bool agrees = false, vouched = false;
    int axes = 0;
};

// How far the readings with the axes a lie from the reference, in
// tolerances: at most 1 where they agree.
double misfit(const AgainstTruth& t, int a, const Tolerance& tol) {
    double m = 0;
    if (std::isfinite(t.atRest[a])) m = std::fmax(m, t.atRest[a] / tol.atRest);
    if (std::isfinite(t.inMotion[a])) m = std::fmax(m, t.inMotion[a] / tol.inMotion);
    return m;
}

SensorVerdict verdict_of(const AgainstTruth& t, const Tolerance& tol) {
    SensorVerdict v;
    if (t.rows < kMinTruthRows) return v;
    double m[48];
    int best = 0;
    for (int a = 0; a < 48; ++a) {
        m[a] = misfit(t, a, tol);
        if (m[a] < m[best]) best = a;
    }
    const int axes = m[0] <= 1 ? 0 : best;
    if (m[axes] > 1) return v;
    double others = HUGE_VAL;
    for (int a = 0; a < 48; ++a)
        if (a != axes) others = std::fmin(others, m[a]);
    v.vouched = others >= kVouchFactor * std::fmax(m[axes], kMinMisfit);
    // Other axes only when no third permutation fits as well.
    v.agrees = axes == 0 || v.vouched;
    v.axes = v.agrees ? axes : 0;
    return v;
}

// The axes whose carried readings point most alike, whatever the reference
// (of a permutation and its negation, which point alike as much, the one
// with fewer negated axes); 0 unless every other permutation is clearly
// less alike.
int coherent_axes(const AgainstTruth& t) {
    const SignedAxes* all = replay::AllSignedAxes();
    auto negations = [all](int a) {
        return (all[a].sign[0] < 0) + (all[a].sign[1] < 0) + (all[a].sign[2] < 0);
    };
    int most = 0;
    for (int a = 1; a < 48; ++a)
        if (t.coherence[a] > t.coherence[most]) most = a;
    const int twin = replay::AxesIndex(NegatedAxes(all[most]));
    const double spread = std::fmax(1 - t.coherence[most], kMinSpread);
    for (int a = 0; a < 48; ++a)
        if (a != most && a != twin && 1 - t.coherence[a] < kVouchFactor * spread) return 0;
    return negations(twin) < negations(most) ? twin : most;
}

std::string fmt(const char* f, double v) {
    char b[64];
    std::snprintf(b, sizeof b, f, v);
    return b;
}

std::string vector_words(vec v) { return fmt("%.6g", v.x) + "," + fmt("%.6g", v.y) + "," + fmt("%.6g", v.z); }

std::string axes_words(const char* option, const SignedAxes& given, const SignedAxes& change) {
    return IsIdentity(change) ? "" : std::string(option) + " " + FormatAxes(ComposeAxes(given, change));
}

std::string joined(std::initializer_list<std::string> parts) {
    std::string o;
    for (const std::string& p : parts)
        if (!p.empty()) o += (o.empty() ? "" : " ") + p;
    return o;
}

// The references the truth implies, as options: those of an east-north-up
// frame when gravity points along +z there, else the two vectors; none when
// neither amends the options (--frame enu given, gravity not along +z).
struct ReferenceWords {
    std::string words;
    bool enu = false;
};

ReferenceWords reference_words(const FrameContext& c, const TruthVerdict& v) {
    ReferenceWords r;
    if (!v.accRefOff && !v.magRefOff) return r;
    const vec acc = v.accRefOff ? v.accRef : replay::scale(c.refs.acc, 1 / replay::norm(c.refs.acc));
    const vec mag = v.magRefOff ? v.magRef : replay::scale(c.refs.mag, 1 / replay::norm(c.refs.mag));
    r.enu = AngleBetween(acc, {0, 0, 1}) <= kUpDegrees && !c.opt.haveAccRef && !c.opt.haveMagRef;
    if (r.enu) {
        // Rounded as printed, so that the trial replays what the fix says.
        const double dip = std::round(100 * std::asin(-mag.z) * kDegreesPerRadian) / 100;
        const double east = std::round(100 * std::atan2(mag.x, mag.y) * kDegreesPerRadian) / 100;
        r.words = "--frame enu --inclination " + fmt("%.2f", dip) + " --declination " + fmt("%.2f", east);
    } else if (!c.opt.frameEnu) {
        r.words =
            "--acc-ref " + vector_words(replay::scale(acc, kGravity)) + " --mag-ref " + vector_words(mag);
    }
    return r;
}

// One explanation of a frame finding: its option words and the change of
// the fitted directions it makes.
struct Candidate {
    const char* code = "";  // gyro-axes, acc-axes or mag-axes
    std::string fix;
    SignedAxes accChange, magChange;
    double trial = kNaN;
};

// The axes in effect once the truth's changes are applied.
struct AxesNow {
    SignedAxes gyro, acc, mag;
};

Candidate gyro_candidate(const AxesNow& now, const SignedAxes& p) {
    Candidate k;
    k.code = "gyro-axes";
    k.fix = "--gyro-axes " + FormatAxes(ComposeAxes(now.gyro, p));
    return k;
}

// The accelerometer or the magnetometer read with the change x of its
// fitted directions.
Candidate sensor_candidate(const AxesNow& now, bool magnetometer, const SignedAxes& x) {
    Candidate k;
    k.code = magnetometer ? "mag-axes" : "acc-axes";
    k.fix = std::string(magnetometer ? "--mag-axes " : "--acc-axes ") +
            FormatAxes(ComposeAxes(magnetometer ? now.mag : now.acc, x));
    (magnetometer ? k.magChange : k.accChange) = x;
    return k;
}

// Replays each candidate against the truth; the index of the one at most
// half as far from it as every other, or -1.
int decided_by_trial(std::vector<Candidate>& ks, const FrameContext& c, const std::string& truthWords) {
    if (!c.trial) return -1;
    const replay::Options base = replay::Amended(c.trialBase, truthWords);
    for (Candidate& k : ks) k.trial = c.trial(replay::Amended(base, k.fix));
    int best = -1;
    for (int i = 0; i < static_cast<int>(ks.size()); ++i)
        if (std::isfinite(ks[i].trial) && (best < 0 || ks[i].trial < ks[best].trial)) best = i;
    if (best < 0) return -1;
    for (int i = 0; i < static_cast<int>(ks.size()); ++i)
        if (i != best && !(ks[best].trial < kDecisiveTrialShare * ks[i].trial)) return -1;
    return best;
}

// How far the angle between gravity and the field, read with a candidate's
// changes, is from the references' angle.
double dip_mismatch(const Candidate& k, const Directions& dirs, const FrameContext& c) {
    return std::fabs(GravityFieldAngle(dirs, k.accChange, k.magChange) -
                     AngleBetween(c.refs.acc, c.refs.mag));
}

// Orders a sensor's two signs: first the one whose gravity-field angle fits
// the references' angle; true when only that one fits, and the references
// are the options' (the library's own are of no place in particular).
bool order_by_dip(Candidate* first, Candidate* second, const Directions& dirs, const FrameContext& c) {
    double a = dip_mismatch(*first, dirs, c), b = dip_mismatch(*second, dirs, c);
    if (b < a) {
        std::swap(*first, *second);
        std::swap(a, b);
    }
    const bool given = c.opt.frameEnu || (c.opt.haveAccRef && c.opt.haveMagRef);
    return given && a <= kDipTolerance && b > kDipTolerance;
}

void add(std::vector<Finding>* out, const char* code, Text t) {
    out->push_back({code, "error", std::move(t.message), std::move(t.fix), std::move(t.alternative)});
}

const char* sensor_name(bool magnetometer) { return magnetometer ? "magnetometer" : "accelerometer"; }

// Gravity's and the field's turns decide on different axes: the sensor whose
// turns do not match the gyroscope as fed reads in axes of its own (the
// magnetometer, unless only the accelerometer's turns are off, or the truth
// vouches for the magnetometer).
void judge_sensors_against_each_other(const Estimates& e, const Directions& dirs, const TruthVerdict& truth,
                                      const AxesNow& now, const FrameContext& c,
                                      const std::string& truthWords, std::vector<Finding>* out) {
    const SignedAxes* all = replay::AllSignedAxes();
    const SignedAxes& pg = all[e.gravityFit.best.index];
    const SignedAxes& pf = all[e.fieldFit.best.index];
    if (truth.accVouched && truth.magVouched) {
        const Text t = LittleMotion(true, false, 0);
        out->push_back({"little-motion", "info", t.message, t.fix, ""});
        return;
    }
    bool magnetometer = !(IsIdentity(pf) && !IsIdentity(pg));
    if (truth.magVouched) magnetometer = false;
    if (truth.accVouched) magnetometer = true;
    // Reading a sensor with the change x turns its fit P into det(x) x P:
    // the change that brings it to the other's fit Q is +-Q P^-1.
    const SignedAxes x = magnetometer ? ComposeAxes(InverseAxes(pf), pg) : ComposeAxes(InverseAxes(pg), pf);
    std::vector<Candidate> ks = {sensor_candidate(now, magnetometer, x),
                                 sensor_candidate(now, magnetometer, NegatedAxes(x))};
    const int byTrial = decided_by_trial(ks, c, truthWords);
    if (byTrial == 1) std::swap(ks[0], ks[1]);
    const bool sure = byTrial >= 0 || order_by_dip(&ks[0], &ks[1], dirs, c);
    add(out, ks[0].code,
        SensorAxesByTurns(sensor_name(magnetometer), pg, pf, ks[0].fix, sure ? "" : ks[1].fix, ks[0].trial,
                          ks[1].trial));
}

void judge_gyro_axes(const Estimates& e, const Directions& dirs, const TruthVerdict& truth,
                     const AxesNow& now, const FrameContext& c, const std::string& truthWords,
                     std::vector<Finding>* out) {
    const SignedAxes& p = e.gyroAxes;
    const Candidate gyro = gyro_candidate(now, p);
    const bool both = Decides(e.gravityFit) && Decides(e.fieldFit);
    const SignedAxes gyroFix = ComposeAxes(now.gyro, p);
    // A mirrored P has no explanation in the other two sensors' axes: those
    // turn a sensor's fit into det(x) x P, never mirrored. Nor does a P the
    // truth rules out for the sensors it decides on.
    if (replay::Determinant(p) < 0 || (truth.accVouched && truth.magVouched) ||
        (!both && (e.gyroByField ? truth.magVouched : truth.accVouched))) {
        add(out, "gyro-axes", GyroAxes(p, gyroFix, both, false, {}, {}, kNaN, kNaN, false));
        return;
    }
    if (both) {
        // The accelerometer and the magnetometer in a mirrored frame of their
        // own: reading both with Q = -P^-1 fits the gyroscope as it is.
        const SignedAxes q = NegatedAxes(InverseAxes(p));
        const Candidate acc = sensor_candidate(now, false, q), mag = sensor_candidate(now, true, q);
        Candidate other;
        other.fix = acc.fix + " " + mag.fix;
        std::vector<Candidate> ks = {gyro, other};
        const int byTrial = decided_by_trial(ks, c, truthWords);
        if (byTrial == 1) {
            // Each sensor is named, with its part of the fix.
            for (const Candidate* k : {&acc, &mag})
                add(out, k->code, MirroredPair(sensor_name(k == &mag), p, k->fix, ks[1].trial, ks[0].trial));
            return;
        }
        add(out, "gyro-axes",
            GyroAxes(p, gyroFix, true, true, ComposeAxes(now.acc, q), ComposeAxes(now.mag, q), ks[0].trial,
                     ks[1].trial, byTrial == 0));
        return;
    }
    // One direction alone decides: its sensor's axes explain the turns as
    // well as the gyroscope's. Magnetometers are often a chip of their own,
    // with axes of their own; an accelerometer mostly shares the
    // gyroscope's. Reading the sensor with the change x turns P into
    // det(x) x P: x = +-P^-1 fits the gyroscope as it is.
    const bool magnetometer = e.gyroByField;
    const SignedAxes x = InverseAxes(p);
    std::vector<Candidate> ks = {sensor_candidate(now, magnetometer, x),
                                 sensor_candidate(now, magnetometer, NegatedAxes(x)), gyro};
    const int byTrial = decided_by_trial(ks, c, truthWords);
    if (byTrial == 2) {
        add(out, "gyro-axes", GyroAxes(p, gyroFix, false, false, {}, {}, kNaN, kNaN, false));
        return;
    }
    if (byTrial == 1) std::swap(ks[0], ks[1]);
    if (byTrial < 0) order_by_dip(&ks[0], &ks[1], dirs, c);
    const Candidate& sensor = ks[0];
    const bool sensorFirst = byTrial >= 0 || magnetometer;
    add(out, sensorFirst ? sensor.code : "gyro-axes",
        OneSensorTurns(magnetometer, p, sensorFirst ? sensor.fix : gyro.fix,
                       byTrial >= 0  ? ""
                       : sensorFirst ? gyro.fix
                                     : sensor.fix,
                       sensor.trial, ks[2].trial));
}

}  // namespace

bool Decides(const GyroFit& g) {
    return g.best.index >= 0 && g.observedTurn >= kMinObservedTurn && g.best.unexplained <= kMaxUnexplained &&
           g.runnerUp.unexplained >= kMinAxesMargin * g.best.unexplained;
}

bool TruthVerdict::Proposes() const {
    return !IsIdentity(accChange) || !IsIdentity(magChange) || accRefOff || magRefOff;
}

TruthVerdict ProposeFromTruth(const AgainstTruth& acc, const AgainstTruth& mag) {
    TruthVerdict v;
    const SensorVerdict a = verdict_of(acc, kAccAgrees), m = verdict_of(mag, kMagAgrees);
    const SignedAxes* all = replay::AllSignedAxes();
    v.accVouched = a.vouched;
    v.magVouched = m.vouched;
    v.accAxes = a.axes;
    v.magAxes = m.axes;
    v.accChange = all[a.axes];
    v.magChange = all[m.axes];
    v.accRefOff = acc.rows >= kMinTruthRows && !a.agrees;
    v.magRefOff = mag.rows >= kMinTruthRows && !m.agrees;
    // A reference no axes reach: the truth implies the one the readings point
    // along, read with the axes that make them point alike.
    if (v.accRefOff) v.accAxes = coherent_axes(acc);
    if (v.magRefOff) v.magAxes = coherent_axes(mag);
    v.accChange = all[v.accAxes];
    v.magChange = all[v.magAxes];
    v.accRef = acc.carried[v.accAxes];
    v.magRef = mag.carried[v.magAxes];
    return v;
}

std::string VerdictOptions(const FrameContext& c, const TruthVerdict& v) {
    return joined({axes_words("--acc-axes", c.opt.accAxes, v.accChange),
                   axes_words("--mag-axes", c.opt.magAxes, v.magChange), reference_words(c, v).words});
}

TruthVerdict JudgeTruth(const TruthVerdict& given, const Estimates& e, const FrameContext& c,
                        std::vector<Finding>* out) {
    TruthVerdict proposed = given;
    if (reference_words(c, proposed).words.empty()) proposed.accRefOff = proposed.magRefOff = false;
    if (!proposed.Proposes() || !c.trial) return proposed;
    const double before = c.trial(c.trialBase);
    const double after = c.trial(replay::Amended(c.trialBase, VerdictOptions(c, proposed)));
    if (!(after <= kConfirmingTrialShare * before)) {
        // Not confirmed: the truth vouches only for the sensors it found right as fed.
        TruthVerdict kept;
        kept.accVouched = proposed.accVouched && IsIdentity(proposed.accChange);
        kept.magVouched = proposed.magVouched && IsIdentity(proposed.magChange);
        return kept;
    }
    for (const bool magnetometer : {false, true}) {
        const SignedAxes& change = magnetometer ? proposed.magChange : proposed.accChange;
        if (IsIdentity(change)) continue;
        const AgainstTruth& t = magnetometer ? e.magTruth : e.accTruth;
        add(out, magnetometer ? "mag-axes" : "acc-axes",
            TruthAxes(sensor_name(magnetometer), t, magnetometer ? proposed.magAxes : proposed.accAxes,
                      magnetometer ? proposed.magRefOff : proposed.accRefOff,
                      axes_words(magnetometer ? "--mag-axes" : "--acc-axes",
                                 magnetometer ? c.opt.magAxes : c.opt.accAxes, change),
                      before, after));
    }
    if (proposed.accRefOff || proposed.magRefOff) {
        const ReferenceWords r = reference_words(c, proposed);
        add(out, "references",
            TruthReferences(proposed.accRefOff, proposed.magRefOff, proposed.accRef, proposed.magRef,
                            e.accTruth, e.magTruth, r.enu, r.words, before, after));
    }
    return proposed;
}

void JudgeAxes(const Estimates& e, const Directions& dirs, const TruthVerdict& truth, const FrameContext& c,
               std::vector<Finding>* out) {
    const AxesNow now{c.opt.gyroAxes, ComposeAxes(c.opt.accAxes, truth.accChange),
                      ComposeAxes(c.opt.magAxes, truth.magChange)};
    const std::string truthWords = VerdictOptions(c, truth);
    if (Decides(e.gravityFit) && Decides(e.fieldFit) && e.gravityFit.best.index != e.fieldFit.best.index)
        judge_sensors_against_each_other(e, dirs, truth, now, c, truthWords, out);
    else if (e.haveGyro && !IsIdentity(e.gyroAxes))
        judge_gyro_axes(e, dirs, truth, now, c, truthWords, out);
}

}  // namespace check
